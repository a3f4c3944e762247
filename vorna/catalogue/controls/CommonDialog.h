#pragma once

#include <QString>

namespace vorna {

class Desktop;

// The window's one file dialog. Its properties stay as the last use left them, so that a command
// that does not set one (the folder, the file name, the chosen filter) finds the previous value.
class CommonDialog
{
public:
    explicit CommonDialog(Desktop &desktop)
        : m_desktop(desktop)
    { }

    // When set, cancelling raises the cancel error; otherwise it returns the empty text.
    bool CancelError = false;
    QString DialogTitle;
    QString InitDir;
    // Appended, after a dot, to a chosen name that has no extension.
    QString DefaultExt;
    // "description|patterns" pairs joined by "|"; FilterIndex counts its entries from 1.
    QString Filter;
    int FilterIndex = 1;
    // The proposed name before a dialog, the chosen path after it.
    QString FileName;

    // Shows the dialog for opening or for saving a file; the chosen path, also left in FileName.
    QString ShowOpen();
    QString ShowSave();

private:
    QString show(bool save);

    Desktop &m_desktop;
};

} // namespace vorna
