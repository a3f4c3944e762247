// Choosing the main window's skin.
#include "vorna/catalogue/Form1.h"

#include "ui_Form1.h"

#include "common/ProgramFolder.h"
#include "vorna/catalogue/SettingsFile.h"

#include <QDir>

namespace vorna {

void Form1::Seleccionar_Click()
{
    CommonDialog1.DialogTitle = QStringLiteral("Seleccionar Skin...");
    CommonDialog1.InitDir = programFile(QStringLiteral("Skins")) + QDir::separator();
    CommonDialog1.DefaultExt = QStringLiteral("skn");
    CommonDialog1.Filter = QStringLiteral("Skin|*.skn|Todos los Archivos (*.*)|*.*");
    QString path;
    try {
        path = CommonDialog1.ShowOpen();
    } catch (const RuntimeError &error) {
        // An earlier command may have left the dialog raising on cancel; cancel still just stops.
        if (error.number() != err::CancelSelected)
            throw;
    }
    if (path.isEmpty())
        return;
    // The choice is remembered only once the skin has loaded, and the skin is loaded only when
    // the settings file can remember it, so that the next start finds the same one.
    settings_file::checkCanHold(path);
    CARGA_SKIN(path);
    settings_file::write(programFile(QStringLiteral("PELICULAS.INI")), path);
}

} // namespace vorna
