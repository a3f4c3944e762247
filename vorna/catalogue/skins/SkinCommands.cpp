#include "vorna/catalogue/skins/SkinCommands.h"

#include "vorna/catalogue/controls/CommandContext.h"
#include "vorna/catalogue/engine/FailureStyle.h"
#include "vorna/catalogue/engine/SettingsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>

namespace vorna {

SkinCommands::SkinCommands(CommandContext &context, QList<QLabel *> skinLabels)
    : m_context(context)
    , m_skinLabels(std::move(skinLabels))
{ }

void SkinCommands::CARGA_SKIN(const QString &filename)
{
    if (filename.isEmpty())
        return;
    Skin1.LoadSkinFile(filename);
    Skin1.ApplySkin(m_context.window, m_skinLabels);
}

QString SkinCommands::startupSkin(const QString &remembered) const
{
    const QFileInfo skin(remembered);
    if (remembered.isEmpty() || (skin.isFile() && skin.isReadable()))
        return remembered;
    const QFileInfo own(m_context.programFile(QStringLiteral("Skins")) + QDir::separator() + skin.fileName());
    return own.isFile() ? own.filePath() : remembered;
}

void SkinCommands::Seleccionar_Click()
{
    CommonDialog &dialog = m_context.CommonDialog1;
    dialog.DialogTitle = QStringLiteral("Seleccionar Skin...");
    dialog.InitDir = m_context.programFile(QStringLiteral("Skins")) + QDir::separator();
    dialog.DefaultExt = QStringLiteral("skn");
    dialog.Filter = QStringLiteral("Skin|*.skn|Todos los Archivos (*.*)|*.*");
    QString path;
    // An earlier command may have left the dialog raising on cancel; cancel still just stops.
    failure::unless(err::CancelSelected, [&] { path = dialog.ShowOpen(); });
    if (path.isEmpty())
        return;
    // The choice is remembered only once the skin has loaded, and the skin is loaded only when
    // the settings file can remember it, so that the next start finds the same one.
    settings_file::checkCanHold(path);
    CARGA_SKIN(path);
    settings_file::write(m_context.programFile(QStringLiteral("PELICULAS.INI")), path);
}

} // namespace vorna
