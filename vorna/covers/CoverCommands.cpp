#include "vorna/covers/CoverCommands.h"

#include "common/core/ChosenFile.h"
#include "common/desktop/Desktop.h"
#include "vorna/catalogue/controls/CommandContext.h"
#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/FailureStyle.h"
#include "vorna/covers/CoverBoxDrop.h"
#include "vorna/covers/CoverBoxInput.h"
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
#include <QScopeGuard>

#include <optional>

namespace vorna {

CoverCommands::CoverCommands(CommandContext &context, const Controls &controls)
    : m_context(context)
    , m_controls(controls)
{
    Oculto = new QMenu(QStringLiteral("Oculto"), &context.window);
    Oculto->setObjectName(QStringLiteral("Oculto"));
    auto item = [this](const char *name, const QString &text, void (CoverCommands::*handler)()) {
        QAction *action = Oculto->addAction(text);
        action->setObjectName(QLatin1String(name));
        if (handler)
            m_context.onTriggered(action, m_context.storeFirst([this, handler] { (this->*handler)(); }));
        else
            action->setEnabled(false);
    };
    item("MNU_Insertar", QStringLiteral("Insertar"), &CoverCommands::MNU_Insertar_Click);
    item("MNU_Ampliar", QStringLiteral("Ampliar"), &CoverCommands::MNU_Ampliar_Click);
    item("MNU_Imprimir_front", QStringLiteral("Imprimir"), nullptr);
    item("MNU_Salvar2", QStringLiteral("Salvar Imagen"), &CoverCommands::MNU_Salvar2_Click);
    Oculto->addSeparator();
    item("MNU_Quitar", QStringLiteral("Quitar"), &CoverCommands::MNU_Quitar_Click);

    new covers::CoverBoxInput(
        m_controls.Picture1, [this] { m_context.runCommand(m_context.storeFirst([this] { Picture1_Click(); })); },
        [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at) {
            Picture1_MouseDown(button, shift, at.x(), at.y());
        });
    new covers::CoverBoxInput(
        m_controls.Picture2, [this] { m_context.runCommand(m_context.storeFirst([this] { Picture2_Click(); })); },
        [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at) {
            Picture2_MouseDown(button, shift, at.x(), at.y());
        });
    for (int side : { 1, 2 })
        new covers::CoverBoxDrop(side == 1 ? m_controls.Picture1 : m_controls.Picture2,
            [this, side](const QString &file, const covers::OfferedPicture &picture) {
                m_context.runCommand(m_context.storeFirst([=, this] { dropCover(side, file, picture); }));
            });
    m_context.onTriggered(&m_controls.V_Frontal, m_context.storeFirst([this] { V_Frontal_Click(); }));
    m_context.onTriggered(&m_controls.V_Trasera, m_context.storeFirst([this] { V_Trasera_Click(); }));
}

void CoverCommands::GUARDA(const QString &fichero_1, int campo)
{
    m_context.window.setCursor(Qt::WaitCursor);
    const auto arrow = qScopeGuard([this] { m_context.window.unsetCursor(); });
    // A file that is no regular file of at most the cap, or that cannot be read whole, ends it
    // silently.
    std::optional<QByteArray> bytes;
    failure::skipStep([&] { bytes = readChosenFile(fichero_1, covers::MaxCoverFileBytes); });
    if (bytes)
        storeBytes(*bytes, campo);
}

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
    // As the insert command stores a chosen file; picture data is stored as a PNG. What cannot
    // be stored changes nothing and is not reported.
    failure::endsSilently([&] {
        if (!file.isEmpty()) {
            GUARDA(file, side);
        } else {
            m_context.window.setCursor(Qt::WaitCursor);
            const auto arrow = qScopeGuard([this] { m_context.window.unsetCursor(); });
            const std::optional<QByteArray> png = covers::pictureAsPng(picture);
            if (!png)
                return;
            storeBytes(*png, side);
        }
        LEE(side, 0);
    });
}

void CoverCommands::LEE(int valor, int ampliado)
{
    Recordset *recordset = m_context.Data1.Recordset();
    if (!recordset)
        throw RuntimeError::of(err::ObjectNotSet);
    const QByteArray cover = covers::readCover(*recordset, valor);
    Basico::fichero_caratula = covers::coverTempPath();

    // From here on a failing step is skipped: a temp file that cannot be written leaves no
    // file, and bytes that are no picture leave the box as it was.
    failure::skipStep([&] { covers::writeCoverTempFile(Basico::fichero_caratula, cover); });
    if (ampliado == 1)
        return;
    QLabel &box = covers::isFront(valor) ? m_controls.Picture1 : m_controls.Picture2;
    QImage &holder = covers::isFront(valor) ? Image1 : Image2;
    holder = covers::loadCover(Basico::fichero_caratula, covers::innerPixels(box));
    covers::drawStretched(box, holder);
    holder = QImage();
    m_context.desktop.doEvents();
    m_context.window.unsetCursor();
}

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
        dialog.CancelError = true;
        dialog.DialogTitle = QStringLiteral("Seleccionar Caratula...");
        dialog.DefaultExt = QStringLiteral("jpg");
        dialog.Filter = QStringLiteral("Fichero jpg|*.jpg|Todos los Archivos (*.*)|*.*");
        dialog.ShowOpen();
        GUARDA(dialog.FileName, side);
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

void CoverCommands::popUpCoverMenu(QLabel &box, int side, QPoint at)
{
    lado = side;
    Oculto->popup(box.mapToGlobal(at));
}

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

void CoverCommands::V_Frontal_Click()
{
    enlargeCover(1);
}

void CoverCommands::V_Trasera_Click()
{
    enlargeCover(2);
}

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
        dialog.DialogTitle = QString();
        dialog.DefaultExt = QStringLiteral("jpg");
        dialog.Filter = QStringLiteral("Archivos de Imagen bmp|*.bmp");
        dialog.FileName = proposed;
        dialog.InitDir = m_context.desktop.programFolder();
        dialog.ShowSave();
        const QString path = dialog.FileName;
        LEE(front ? 1 : 2, 1);
        covers::copyCoverFile(Basico::fichero_caratula, path);
    });
}

void CoverCommands::MNU_Quitar_Click()
{
    const int side = covers::isFront(lado) ? 1 : 2;
    const auto answer = m_context.desktop.message({ QStringLiteral("¿Quitar esta carátula?"),
        CommandContext::applicationTitle(), QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No, QMessageBox::No });
    if (answer != QMessageBox::Yes)
        return;
    Recordset *recordset = m_context.Data1.Recordset();
    if (!recordset)
        throw RuntimeError::of(err::ObjectNotSet);
    covers::removeCover(*recordset, side);
    (side == 1 ? m_controls.Picture1 : m_controls.Picture2).clear();
}

} // namespace vorna
