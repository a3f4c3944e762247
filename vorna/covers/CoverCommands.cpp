#include "vorna/covers/CoverCommands.h"

#include "common/core/ChosenFile.h"
#include "common/desktop/Desktop.h"
#include "vorna/catalogue/controls/CommandContext.h"
#include "vorna/catalogue/controls/WaitCursor.h"
#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/FailureStyle.h"
#include "vorna/covers/CoverPicture.h"
#include "vorna/covers/Form2.h"
#include "vorna/covers/OfferedPicture.h"
#include "vorna/covers/core/Basico.h"
#include "vorna/covers/core/CoverSide.h"
#include "vorna/covers/core/CoverStore.h"
#include "vorna/covers/core/CoverTempFile.h"
#include "vorna/covers/core/SavedCoverName.h"
#include "vorna/covers/decoder/CoverDecoder.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>

#include <optional>

namespace vorna {

CoverCommands::CoverCommands(CommandContext &context, const Controls &controls)
    : m_context(context)
    , m_controls(controls)
{
    Oculto = new QMenu(QStringLiteral("Oculto"), &context.window);
    Oculto->setObjectName(QStringLiteral("Oculto"));
    auto item = [this](const char *name, const QString &text) {
        QAction *action = Oculto->addAction(text);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    MNU_Insertar = item("MNU_Insertar", QStringLiteral("Insertar"));
    MNU_Ampliar = item("MNU_Ampliar", QStringLiteral("Ampliar"));
    item("MNU_Imprimir_front", QStringLiteral("Imprimir"))->setEnabled(false);
    MNU_Salvar2 = item("MNU_Salvar2", QStringLiteral("Salvar Imagen"));
    Oculto->addSeparator();
    MNU_Quitar = item("MNU_Quitar", QStringLiteral("Quitar"));
}

void CoverCommands::GUARDA(const QString &fichero_1, int campo)
{
    const WaitCursor wait(m_context);
    // A file that is no regular file of at most the cap, or that cannot be read whole, ends it
    // silently.
    std::optional<QByteArray> bytes;
    failure::skipStep([&] { bytes = readChosenFile(fichero_1, covers::MaxCoverFileBytes); });
    if (bytes)
        storeBytes(*bytes, campo);
}

// Shared by chosen files and dropped pictures. The missing recordset is raised inside the silent
// block, so it ends the store like its other failures.
void CoverCommands::storeBytes(const QByteArray &bytes, int campo)
{
    // Any failure of the store ends it as if it had succeeded, but a full or failing disk is
    // reported.
    failure::endsSilently([&] {
        Recordset *recordset = m_context.Data1.Recordset();
        if (!recordset)
            throw RuntimeError::of(err::ObjectNotSet);
        covers::storeCover(*recordset, campo, bytes);
    });
}

void CoverCommands::dropCover(int side, const QString &file, const covers::OfferedPicture &picture)
{
    // As the insert command stores a chosen file; picture data as it comes, or as a PNG. What
    // cannot be stored changes nothing and is not reported, but a pasted picture refused is told.
    failure::endsSilently([&] {
        if (!file.isEmpty()) {
            GUARDA(file, side);
        } else {
            std::optional<covers::PictureToStore> stored;
            {
                const WaitCursor wait(m_context);
                stored = covers::pictureToStore(picture);
                if (!stored->refusal)
                    storeBytes(stored->bytes, side);
            }
            if (stored->refusal) {
                if (picture.pasted)
                    m_context.desktop.message(
                        { QStringLiteral("La carátula pegada %1; no se guarda.").arg(stored->refusal->reason),
                            CommandContext::applicationTitle(), QMessageBox::Information, QMessageBox::Ok });
                return;
            }
        }
        LEE(side, 0);
    });
}

void CoverCommands::LEE(int valor, int ampliado)
{
    Recordset *recordset = m_context.Data1.Recordset();
    if (!recordset)
        throw RuntimeError::of(err::ObjectNotSet);
    {
        // The bytes go once written, before the file is read again to be drawn.
        const QByteArray cover = covers::readCover(*recordset, valor);
        Basico::fichero_caratula = covers::coverTempPath();

        // From here on a failing step is skipped: a temp file that cannot be written leaves no
        // file, and bytes that are no picture leave the box as it was.
        failure::skipStep([&] { covers::writeCoverTempFile(Basico::fichero_caratula, cover); });
    }
    if (ampliado == 1)
        return;
    // The pointer is the default again once the cover is drawn.
    const WaitCursor wait(m_context);
    QLabel &box = covers::isFront(valor) ? m_controls.Picture1 : m_controls.Picture2;
    QImage &holder = covers::isFront(valor) ? Image1 : Image2;
    holder = covers::loadCover(Basico::fichero_caratula, covers::innerPixels(box));
    covers::drawStretched(box, holder);
    holder = QImage();
    m_context.desktop.doEvents();
}

// Clears only what is shown; the record and the temp file keep their covers.
void CoverCommands::clearBoxes()
{
    m_controls.Picture1.clear();
    m_controls.Picture2.clear();
}

void CoverCommands::insertCover(int side)
{
    // Cancelling, or a side still without cover, ends the command silently.
    failure::endsSilently([&] {
        CommonDialog &dialog = m_context.CommonDialog1;
        // Makes cancelling raise an error, which skips GUARDA and LEE. Without it the code would
        // go on with whatever FileName holds.
        dialog.CancelError = true;
        dialog.DialogTitle = QStringLiteral("Seleccionar Caratula...");
        dialog.DefaultExt = QStringLiteral("jpg");
        dialog.Filter = QStringLiteral("Fichero jpg|*.jpg|Todos los Archivos (*.*)|*.*");
        dialog.ShowOpen();
        GUARDA(dialog.FileName, side);
        // Runs even when GUARDA refused the file, and then shows the cover the side already had.
        LEE(side, 0);
    });
}

void CoverCommands::Picture1_Click()
{
    insertCover(1);
}

void CoverCommands::Picture2_Click()
{
    insertCover(2);
}

// popup returns at once and the chosen command runs later, so the side has to be in lado before
// the menu opens. It keeps its value after the menu closes.
void CoverCommands::popUpCoverMenu(QLabel &box, int side, QPoint at)
{
    lado = side;
    Oculto->popup(box.mapToGlobal(at));
}

// Only the right button acts here; the left one arrives separately as a click.
void CoverCommands::Picture1_MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    if (Button == Qt::RightButton)
        popUpCoverMenu(m_controls.Picture1, 1, QPoint(X, Y));
}

void CoverCommands::Picture2_MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    if (Button == Qt::RightButton)
        popUpCoverMenu(m_controls.Picture2, 2, QPoint(X, Y));
}

void CoverCommands::MNU_Insertar_Click()
{
    if (covers::isFront(lado))
        Picture1_Click();
    else
        Picture2_Click();
}

// LEE is called with 1, so the main window's box is not redrawn. The path goes to the form only if
// LEE found a cover; exec then blocks until the form closes.
void CoverCommands::enlargeCover(int side)
{
    // A side without cover opens the window empty rather than with the previous film's cover.
    QString picture;
    if (failure::unless(err::InvalidUseOfNull, [&] { LEE(side, 1); }))
        picture = Basico::fichero_caratula;
    Form2 form(&m_context.window);
    form.setPictureFile(picture);
    form.setUpFor(side);
    form.exec();
}

void CoverCommands::MNU_Ampliar_Click()
{
    enlargeCover(covers::isFront(lado) ? 1 : 2);
}

// Names its side itself, so it neither needs the pop-up nor changes lado.
void CoverCommands::V_Frontal_Click()
{
    enlargeCover(1);
}

void CoverCommands::V_Trasera_Click()
{
    enlargeCover(2);
}

// Proposes a file name made from the film's title and the side's word, then copies the cover to
// the chosen path. A missing recordset is raised outside the silent block and so reaches the
// caller.
void CoverCommands::MNU_Salvar2_Click()
{
    const bool front = covers::isFront(lado);
    Recordset *recordset = m_context.Data1.Recordset();
    if (!recordset)
        throw RuntimeError::of(err::ObjectNotSet);
    // Before the pop-up has been opened no side is named.
    const QString proposed = covers::savedCoverName(
        recordset->Fields(QStringLiteral("titulo")).Value(), lado == 0 ? QString() : covers::sideWord(lado));
    // Cancelling, a side without cover or a failed copy ends the command silently; a full or
    // failing disk is reported.
    failure::endsSilently([&] {
        CommonDialog &dialog = m_context.CommonDialog1;
        dialog.CancelError = true;
        // The dialog is shared with insertCover, whose title would otherwise still be set.
        dialog.DialogTitle = QString();
        dialog.DefaultExt = QStringLiteral("jpg");
        dialog.Filter = QStringLiteral("Archivos de Imagen bmp|*.bmp");
        dialog.FileName = proposed;
        dialog.InitDir = m_context.desktop.programFolder();
        dialog.ShowSave();
        const QString path = dialog.FileName;
        // Rewrites the temp file, which may hold another film's or side's cover. For a side
        // without cover it raises before the copy, so no stale picture is saved. Coming after the
        // dialog, it is not reached on cancel.
        LEE(front ? 1 : 2, 1);
        covers::copyCoverFile(Basico::fichero_caratula, path);
    });
}

// No silent block surrounds this command: a failed removal reaches the caller.
void CoverCommands::MNU_Quitar_Click()
{
    const int side = covers::isFront(lado) ? 1 : 2;
    // No is the default button, so a stray Enter removes nothing.
    const auto answer = m_context.desktop.message({ QStringLiteral("¿Quitar esta carátula?"),
        CommandContext::applicationTitle(), QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No, QMessageBox::No });
    if (answer != QMessageBox::Yes)
        return;
    Recordset *recordset = m_context.Data1.Recordset();
    if (!recordset)
        throw RuntimeError::of(err::ObjectNotSet);
    // The box is cleared only after the removal, so an error here leaves the picture on show.
    covers::removeCover(*recordset, side);
    (side == 1 ? m_controls.Picture1 : m_controls.Picture2).clear();
}

} // namespace vorna
