#include "vorna/catalogue/backup/BackupCommands.h"

#include "common/core/LongWork.h"
#include "common/desktop/Desktop.h"
#include "vorna/catalogue/controls/CommandContext.h"
#include "vorna/catalogue/controls/GridController.h"
#include "vorna/catalogue/controls/WaitCursor.h"
#include "vorna/catalogue/engine/CatalogueBackup.h"
#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/FailureStyle.h"
#include "vorna/exchange/core/ReceivedCatalogue.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>

#include <optional>

namespace vorna {

namespace {

const QString RestoreTitle = QStringLiteral("Restaurar Copia");

// The file dialog set up for a backup file; cancelling raises the cancel error.
CommonDialog &backupDialog(CommandContext &context, const QString &title)
{
    CommonDialog &dialog = context.CommonDialog1;
    dialog.CancelError = true;
    dialog.DialogTitle = title;
    dialog.DefaultExt = QStringLiteral("mdb");
    dialog.Filter = QStringLiteral("Copias de Seguridad mdb|*.mdb|Todos los Archivos (*.*)|*.*");
    dialog.InitDir = context.desktop.documentsFolder();
    return dialog;
}

bool sameFile(const QString &a, const QString &b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace

BackupCommands::BackupCommands(CommandContext &context)
    : m_context(context)
{ }

void BackupCommands::Copia_Seguridad_Click()
{
    // What the user changed in the current row goes into the copy; a refused change keeps the
    // command from running.
    if (!m_context.grid().commitRow())
        return;
    CommonDialog &dialog = backupDialog(m_context, QStringLiteral("Guardar Copia de Seguridad..."));
    dialog.FileName = backup::backupFileName(QDate::currentDate());
    if (!failure::unless(err::CancelSelected, [&] { dialog.ShowSave(); }))
        return;
    const QString target = QFileInfo(dialog.FileName).absoluteFilePath();
    const QString catalogue = m_context.catalogueFile();
    // The open catalogue is never replaced under its bindings.
    if (sameFile(target, catalogue)) {
        m_context.desktop.message(
            { QStringLiteral("La copia de seguridad no puede guardarse sobre el catálogo\r") + target,
                CommandContext::applicationTitle(), QMessageBox::Critical, QMessageBox::Ok });
        return;
    }
    {
        const WaitCursor wait(m_context);
        backup::writeBackup(catalogue, target);
    }
    m_context.desktop.message(
        { target, QStringLiteral("Copia de seguridad creada en..."), QMessageBox::Information, QMessageBox::Ok });
}

void BackupCommands::Restaurar_Copia_Click()
{
    if (!m_context.grid().commitRow())
        return;
    CommonDialog &dialog = backupDialog(m_context, QStringLiteral("Seleccionar Copia de Seguridad..."));
    if (!failure::unless(err::CancelSelected, [&] { dialog.ShowOpen(); }))
        return;
    const QString chosen = dialog.FileName;
    const QString catalogue = m_context.catalogueFile();

    // The copy is checked and its films built into a new catalogue while window events run; a
    // cancel leaves everything as it was and is answer enough.
    std::optional<backup::RestoredCatalogue> restored;
    const bool built = failure::unless(err::CancelSelected, [&] {
        const WaitCursor busy(m_context, WaitCursor::Commands::Refused);
        const std::unique_ptr<ProgressBox> progress
            = m_context.desktop.showProgress(QStringLiteral("Comprobando la copia de seguridad..."), RestoreTitle);
        LongWork work([&progress] { return progress->keepGoing(); });
        const exchange::ReceivedCatalogue checked(chosen, catalogue, work);
        restored.emplace(
            catalogue, chosen, [&](sqlite3 *db) { checked.copyFilmsInto(db, work); }, work);
    });
    if (!built)
        return;
    const auto answer = m_context.desktop.message(
        { QStringLiteral("El catálogo se sustituirá por la copia\r") + chosen + QStringLiteral("\r¿Desea continuar?"),
            RestoreTitle, QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No, QMessageBox::No });
    if (answer != QMessageBox::Yes)
        return;

    const QString kept = backup::keptCataloguePath(m_context.desktop.programFolder(), QDate::currentDate());
    // The catalogue's content is replaced while window events run; a cancel leaves it as it was.
    const bool replaced = failure::unless(err::CancelSelected, [&] {
        const WaitCursor busy(m_context, WaitCursor::Commands::Refused);
        backup::writeBackup(catalogue, kept);
        const std::unique_ptr<ProgressBox> progress
            = m_context.desktop.showProgress(QStringLiteral("Restaurando la copia de seguridad..."), RestoreTitle);
        LongWork work([&progress] { return progress->keepGoing(); });
        // The bindings let go of the file while its content is replaced, and read it afresh after.
        try {
            m_context.detachCatalogue();
            restored->replace(work);
        } catch (...) {
            // The catalogue is as it was: the copy kept of it is no longer needed.
            QFile::remove(kept);
            m_context.attachCatalogue();
            throw;
        }
        m_context.attachCatalogue();
    });
    if (!replaced)
        return;
    m_context.showAllFilms();
    m_context.desktop.message({ QStringLiteral("Copia restaurada. El catálogo anterior se guardó en\r") + kept,
        RestoreTitle, QMessageBox::Information, QMessageBox::Ok });
    emit m_context.catalogueReplaced();
}

} // namespace vorna
