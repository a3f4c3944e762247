#pragma once

#include <QImage>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QPoint;

namespace vorna {

namespace covers {
struct OfferedPicture;
}

class CommandContext;

// The main window's cover procedures and commands: storing and reading covers,
// the cover boxes' clicks and pop-up menu, the enlarged view and saving a cover to a file.
class CoverCommands
{
public:
    // The cover boxes, owned by the window.
    struct Controls
    {
        QLabel &Picture1;
        QLabel &Picture2;
    };

    CoverCommands(CommandContext &context, const Controls &controls);

    // Stores an image file's bytes as a cover of the current film (side 1 front, any other
    // back). A file that is no regular file of at most covers::MaxCoverFileBytes is refused, and
    // that and any other failure end it silently.
    void GUARDA(const QString &fichero_1, int campo);
    // Writes a cover of the current film to the cover temp file and, unless ampliado is 1,
    // draws it stretched into its box. A cover without value raises the no-value error.
    void LEE(int valor, int ampliado);

    // A file or picture data dropped on a box or pasted into it, for side 1 or 2: a file is
    // stored as the insert command stores a chosen one, a JPEG's or PNG's bytes unchanged, other
    // picture data as a PNG; then it is shown. A pasted picture that is refused is told why.
    void dropCover(int side, const QString &file, const covers::OfferedPicture &picture);

    // Empties both cover boxes, as a row change does before reading the new film's covers.
    void clearBoxes();

    void Picture1_Click();
    void Picture2_Click();
    // Button as Qt numbers it (1 left, 2 right, 4 middle); X and Y in pixels of the box.
    void Picture1_MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Picture2_MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void MNU_Insertar_Click();
    void MNU_Ampliar_Click();
    void MNU_Salvar2_Click();
    // Asks, then empties the pop-up's cover of the current film; the other cover and the
    // has-cover mark stay as they are.
    void MNU_Quitar_Click();
    void V_Frontal_Click();
    void V_Trasera_Click();

    // The hidden holders of the front and back covers, empty outside LEE.
    QImage Image1;
    QImage Image2;
    // The cover boxes' pop-up menu, owned by the window, its items, and the side it was opened
    // for.
    QMenu *Oculto = nullptr;
    QAction *MNU_Insertar = nullptr;
    QAction *MNU_Ampliar = nullptr;
    QAction *MNU_Salvar2 = nullptr;
    QAction *MNU_Quitar = nullptr;
    int lado = 0; // 0 until the pop-up has been opened

private:
    void storeBytes(const QByteArray &bytes, int campo);
    void insertCover(int side);
    void enlargeCover(int side);
    void popUpCoverMenu(QLabel &box, int side, QPoint at);

    CommandContext &m_context;
    Controls m_controls;
};

} // namespace vorna
