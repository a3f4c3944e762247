/*
 * Carries the dialog's properties into a FileDialog request, has the desktop show it and writes
 * the chosen filter and path back, so that the next call starts from them; a cancel leaves them
 * unchanged.
 */
#include "vorna/catalogue/controls/CommonDialog.h"

#include "common/core/RuntimeError.h"
#include "common/desktop/Desktop.h"

#include <QFileInfo>

namespace vorna {

QString CommonDialog::ShowOpen()
{
    return show(false);
}

QString CommonDialog::ShowSave()
{
    return show(true);
}

QString CommonDialog::show(bool save)
{
    FileDialog dialog;
    dialog.mode = save ? FileDialog::Mode::Save : FileDialog::Mode::Open;
    dialog.title = DialogTitle;
    dialog.initDir = InitDir;
    dialog.defaultExt = DefaultExt;
    dialog.filter = Filter;
    dialog.filterIndex = FilterIndex;
    dialog.fileName = FileName;
    const std::optional<QString> chosen = m_desktop.chooseFile(dialog);
    if (!chosen) {
        if (CancelError)
            throw RuntimeError::of(err::CancelSelected);
        return {};
    }
    FilterIndex = dialog.filterIndex;
    QString path = *chosen;
    // With "mdb" as default, "copia" becomes "copia.mdb", while "copia.bak" keeps its own
    // extension.
    if (!DefaultExt.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + DefaultExt;
    FileName = path;
    return path;
}

} // namespace vorna
