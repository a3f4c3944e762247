#pragma once

#include "vorna/catalogue/engine/Recordset.h"

namespace vorna {

// An edit of the current row, or a row being added, that is stored by update() and cancelled when
// it goes out of scope without it: a failure while the values are assigned or stored leaves the
// record set with nothing pending.
class RecordEdit
{
public:
    explicit RecordEdit(Recordset &recordset, Recordset::EditMode mode = Recordset::EditMode::Edit)
        : m_recordset(recordset)
    {
        if (mode == Recordset::EditMode::AddNew)
            recordset.AddNew();
        else
            recordset.Edit();
    }
    ~RecordEdit()
    {
        // A store that failed after it was done has nothing left to cancel.
        if (m_recordset.editMode() != Recordset::EditMode::None)
            m_recordset.CancelUpdate();
    }
    RecordEdit(const RecordEdit &) = delete;
    RecordEdit &operator=(const RecordEdit &) = delete;

    void update() { m_recordset.Update(); }

private:
    Recordset &m_recordset;
};

} // namespace vorna
