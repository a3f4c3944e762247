// The main window's cover procedures and commands: storing and reading covers, the cover
// boxes' clicks and pop-up menu, the enlarged view and saving a cover to a file.
#include "vorna/catalogue/Form1.h"

#include "ui_Form1.h"

#include "common/Desktop.h"
#include "vorna/covers/Basico.h"
#include "vorna/covers/CoverBoxInput.h"
#include "vorna/covers/CoverPicture.h"
#include "vorna/covers/CoverSide.h"
#include "vorna/covers/CoverStore.h"
#include "vorna/covers/CoverTempFile.h"
#include "vorna/covers/Form2.h"
#include "vorna/covers/SavedCoverName.h"

#include <QMenu>

namespace vorna {

void Form1::setUpCovers()
{
    Oculto = new QMenu(QStringLiteral("Oculto"), this);
    Oculto->setObjectName(QStringLiteral("Oculto"));
    auto item = [this](const char *name, const QString &text, void (Form1::*handler)()) {
        QAction *action = Oculto->addAction(text);
        action->setObjectName(QLatin1String(name));
        if (handler)
            connect(action, &QAction::triggered, this, [this, handler] { runCommand([&] { (this->*handler)(); }); });
        else
            action->setEnabled(false);
    };
    item("MNU_Insertar", QStringLiteral("Insertar"), &Form1::MNU_Insertar_Click);
    item("MNU_Ampliar", QStringLiteral("Ampliar"), &Form1::MNU_Ampliar_Click);
    item("MNU_Imprimir_front", QStringLiteral("Imprimir"), nullptr);
    item("MNU_Salvar2", QStringLiteral("Salvar Imagen"), &Form1::MNU_Salvar2_Click);

    new covers::CoverBoxInput(
        *m_ui->Picture1, [this] { runCommand([this] { Picture1_Click(); }); },
        [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at) {
            Picture1_MouseDown(button, shift, at.x(), at.y());
        });
    new covers::CoverBoxInput(
        *m_ui->Picture2, [this] { runCommand([this] { Picture2_Click(); }); },
        [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at) {
            Picture2_MouseDown(button, shift, at.x(), at.y());
        });
    connect(m_ui->V_Frontal, &QAction::triggered, this, [this] { runCommand([this] { V_Frontal_Click(); }); });
    connect(m_ui->V_Trasera, &QAction::triggered, this, [this] { runCommand([this] { V_Trasera_Click(); }); });
}

void Form1::GUARDA(const QString &fichero_1, int campo)
{
    try {
        setCursor(Qt::WaitCursor);
        const QByteArray bytes = covers::readWholeFile(fichero_1);
        Recordset *recordset = Data1.Recordset();
        if (!recordset)
            throw RuntimeError::of(err::ObjectNotSet);
        covers::storeCover(*recordset, campo, bytes);
    } catch (const RuntimeError &error) {
        // any failure ends it as if it had succeeded, but a full or failing disk is reported
        unsetCursor();
        if (error.isStorageFailure())
            throw;
    }
    unsetCursor();
}

void Form1::LEE(int valor, int ampliado)
{
    Recordset *recordset = Data1.Recordset();
    if (!recordset)
        throw RuntimeError::of(err::ObjectNotSet);
    const QByteArray cover = covers::readCover(*recordset, valor);
    Basico::fichero_caratula = covers::coverTempPath();

    // From here on a failing step is skipped: a temp file that cannot be written leaves no
    // file, and bytes that are no picture leave the box as it was.
    try {
        covers::writeCoverTempFile(Basico::fichero_caratula, cover);
    } catch (const RuntimeError &) {
    }
    if (ampliado == 1)
        return;
    QLabel &box = covers::isFront(valor) ? *m_ui->Picture1 : *m_ui->Picture2;
    QImage &holder = covers::isFront(valor) ? Image1 : Image2;
    holder = covers::loadPicture(Basico::fichero_caratula, covers::innerPixels(box));
    covers::drawStretched(box, holder);
    holder = QImage();
    m_desktop.doEvents();
    unsetCursor();
}

void Form1::insertCover(int side)
{
    try {
        CommonDialog1.CancelError = true;
        CommonDialog1.DialogTitle = QStringLiteral("Seleccionar Caratula...");
        CommonDialog1.DefaultExt = QStringLiteral("jpg");
        CommonDialog1.Filter = QStringLiteral("Fichero jpg|*.jpg|Todos los Archivos (*.*)|*.*");
        CommonDialog1.ShowOpen();
        GUARDA(CommonDialog1.FileName, side);
        LEE(side, 0);
    } catch (const RuntimeError &error) {
        // cancelling, or a side still without cover, ends the command silently
        if (error.isStorageFailure())
            throw;
    }
}

void Form1::Picture1_Click()
{
    insertCover(1);
}

void Form1::Picture2_Click()
{
    insertCover(2);
}

void Form1::popUpCoverMenu(QLabel &box, const QString &side, QPoint at)
{
    lado = side;
    Oculto->popup(box.mapToGlobal(at));
}

void Form1::Picture1_MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    if (Button == Qt::RightButton)
        popUpCoverMenu(*m_ui->Picture1, QStringLiteral("Front"), QPoint(X, Y));
}

void Form1::Picture2_MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    if (Button == Qt::RightButton)
        popUpCoverMenu(*m_ui->Picture2, QStringLiteral("Back"), QPoint(X, Y));
}

void Form1::MNU_Insertar_Click()
{
    if (lado == QLatin1String("Front"))
        Picture1_Click();
    else
        Picture2_Click();
}

void Form1::enlargeCover(int side)
{
    // A side without cover opens the window empty rather than with the previous film's cover.
    QString picture = Basico::fichero_caratula;
    try {
        LEE(side, 1);
        picture = Basico::fichero_caratula;
    } catch (const RuntimeError &error) {
        if (error.number() != err::InvalidUseOfNull)
            throw;
        picture.clear();
    }
    Form2 form(this);
    form.setPictureFile(picture);
    form.setUpFor(side);
    form.exec();
}

void Form1::MNU_Ampliar_Click()
{
    enlargeCover(lado == QLatin1String("Front") ? 1 : 2);
}

void Form1::V_Frontal_Click()
{
    enlargeCover(1);
}

void Form1::V_Trasera_Click()
{
    enlargeCover(2);
}

void Form1::MNU_Salvar2_Click()
{
    const bool front = lado == QLatin1String("Front");
    Recordset *recordset = Data1.Recordset();
    if (!recordset)
        throw RuntimeError::of(err::ObjectNotSet);
    const QString proposed = covers::savedCoverName(recordset->Fields(QStringLiteral("titulo")).Value(), lado);
    try {
        CommonDialog1.CancelError = true;
        CommonDialog1.DialogTitle = QString();
        CommonDialog1.DefaultExt = QStringLiteral("jpg");
        CommonDialog1.Filter = QStringLiteral("Archivos de Imagen bmp|*.bmp");
        CommonDialog1.FileName = proposed;
        CommonDialog1.InitDir = m_desktop.programFolder();
        CommonDialog1.ShowSave();
        const QString path = CommonDialog1.FileName;
        LEE(front ? 1 : 2, 1);
        covers::copyCoverFile(Basico::fichero_caratula, path);
    } catch (const RuntimeError &error) {
        // cancelling, a side without cover or a failed copy ends the command silently; a full or
        // failing disk is reported
        if (error.isStorageFailure())
            throw;
    }
}

} // namespace vorna
