/*
 * Adds the help menu to the main window and carries out its two commands. The manual's window is
 * made on first use and then reused; the details appear in a message box whose answer decides
 * whether the catalogue's folder is opened.
 */
#include "vorna/help/HelpCommands.h"

#include "common/core/VersionText.h"
#include "common/desktop/Desktop.h"
#include "vorna/catalogue/controls/CommandContext.h"
#include "vorna/help/ManualWindow.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace vorna {

namespace {

QString licenceText()
{
    // The macro has to expand to a string literal, as QStringLiteral takes nothing else. Only the
    // proprietary identifier is put into words; any other is shown as it stands.
    QString licence = QStringLiteral(VORNA_PROJECT_LICENSE);
    if (licence == QLatin1String("LicenseRef-proprietary"))
        return QStringLiteral("privativa; © 2026 los autores de Vorna, todos los derechos reservados");
    return licence;
}

} // namespace

HelpCommands::HelpCommands(CommandContext &context)
    : m_context(context)
{
    Ayuda = context.window.menuBar()->addMenu(QStringLiteral("Ayuda"));
    Ayuda->setObjectName(QStringLiteral("Ayuda"));
    Manual_Vorna = Ayuda->addAction(QStringLiteral("Manual de Vorna"));
    Manual_Vorna->setObjectName(QStringLiteral("Manual_Vorna"));
    Manual_Vorna->setShortcut(QKeySequence(Qt::Key_F1));
    // The application-wide context lets F1 work from the program's other windows too, not just the
    // one that holds the menu.
    Manual_Vorna->setShortcutContext(Qt::ApplicationShortcut);
    Acerca_de = Ayuda->addAction(QStringLiteral("Acerca de Vorna"));
    Acerca_de->setObjectName(QStringLiteral("Acerca_de"));
}

// Nothing is deleted here: the menu belongs to the menu bar, and m_manual is a guarded pointer
// that owns nothing.
HelpCommands::~HelpCommands() = default;

void HelpCommands::Manual_Vorna_Click()
{
    // The pointer turns null by itself when the manual's window is destroyed, so the next call
    // makes a new one.
    if (!m_manual)
        m_manual = new ManualWindow(&m_context.window);
    m_manual->show();
    m_manual->raise();
    m_manual->activateWindow();
}

QString HelpCommands::aboutText(const QString &catalogue)
{
    // One arg() call fills the three places in a single pass, so a "%1" inside the catalogue's
    // path is left as it is; chained calls could replace it.
    return QStringLiteral("Vorna v.%1\r\rCatálogo de una colección de películas.\rLicencia: %2\r\r"
                          "El catálogo está en:\r%3")
        .arg(versionText(), licenceText(), QDir::toNativeSeparators(QFileInfo(catalogue).absoluteFilePath()));
}

void HelpCommands::Acerca_de_Click()
{
    // The path is taken once, so the folder opened is that of the catalogue the message named.
    const QString catalogue = m_context.catalogueFile();
    MessageBox box { aboutText(catalogue), QStringLiteral("Acerca de Vorna"), QMessageBox::Information,
        QMessageBox::Close | QMessageBox::Open, QMessageBox::Close };
    box.buttonTexts[QMessageBox::Open] = QStringLiteral("Abrir la carpeta");
    // Any answer but Open, Close being the default, ends the command here.
    if (m_context.desktop.message(box) != QMessageBox::Open)
        return;
    const QString folder = QDir::toNativeSeparators(QFileInfo(catalogue).absolutePath());
    if (!m_context.desktop.openFolder(folder))
        m_context.desktop.message({ QStringLiteral("No se ha podido abrir la carpeta %1.").arg(folder),
            QStringLiteral("Acerca de Vorna"), QMessageBox::Warning, QMessageBox::Ok });
}

} // namespace vorna
