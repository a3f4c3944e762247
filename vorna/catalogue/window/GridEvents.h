#pragma once

class QWidget;

namespace vorna {

class CommandContext;
class CoverCommands;

// The record grid's events: delete confirmation, data errors, sorting by a header,
// the row change that loads the covers, and the start of a new row.
class GridEvents
{
public:
    // The detail frames, owned by the window, enabled on a film and disabled on a new row.
    struct Controls
    {
        QWidget &Frame1;
        QWidget &Frame2;
    };

    GridEvents(CommandContext &context, CoverCommands &covers, const Controls &controls);

    void DBGrid1_BeforeDelete(bool &Cancel);
    void DBGrid1_Error(int DataError, int &Response);
    void DBGrid1_HeadClick(int ColIndex);
    void DBGrid1_RowColChange();
    void DBGrid1_OnAddNew();

private:
    CommandContext &m_context;
    CoverCommands &m_covers;
    Controls m_controls;
};

} // namespace vorna
