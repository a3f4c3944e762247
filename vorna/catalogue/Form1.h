#pragma once

#include "vorna/catalogue/BoundControls.h"
#include "vorna/catalogue/CommonDialog.h"
#include "vorna/catalogue/Data.h"
#include "vorna/catalogue/RecordsetModel.h"
#include "vorna/catalogue/SkinEngine.h"

#include <QImage>
#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>

class QLabel;
class QMenu;

namespace Ui {
class Form1;
}

namespace vorna {

class Desktop;
class GridController;

// The catalogue's main window. It wires the menus, the grid and the detail controls to the
// commands below it; each subsystem keeps its commands in files of its own.
class Form1 : public QMainWindow
{
    Q_OBJECT

public:
    // The title of boxes that carry no title of their own.
    static QString applicationTitle();

    explicit Form1(Desktop &desktop, QWidget *parent = nullptr);
    ~Form1() override;

    // Runs the start-up sequence on the first call; later calls do nothing.
    void Form_Paint();
    bool startupDone() const { return m_startupDone; }

    // Loads a skin file and applies it to this window; an empty path loads nothing.
    void CARGA_SKIN(const QString &FILENAME);

    // Panel 1: the number of rows of Data1's view.
    void totaliza();

    // Stores the current row's changes, then ends the program; a refused change keeps it open.
    void Salir_Click();

    // Views and searches: each replaces Data1's view and shows its count.
    void Todas_Click();
    void Prestadas_Click();
    void Sin_Caratula_Click();
    void Si_Click();
    void No_Click();
    void titulo_Click();
    void Ficha_Click();

    // Lets the user choose a skin, applies it and remembers it in the settings file.
    void Seleccionar_Click();
    // Online update (vorna/update/Form1Update.cpp): checks the update location for another
    // version and hands over to the updater.
    void Actualiza_Internet_Click();
    // Listings (vorna/listings/Form1Listings.cpp): the text listing file and the report on screen.
    void FicheroI_Click();
    void Pantalla_Click();
    // Exchange files (vorna/exchange/Form1Exchange.cpp): the writer of the current film and the
    // three commands of the "Intercambio" menu.
    void Crea_Registro_de_Intercambio();
    void Crea_Intercambio_Click();
    void Carga_Intercambio_Click();
    void Genera_Todos_INT_Click();

    // The catalogue view, the private cursor of the listing and the export, the exchange binding.
    Data Data1;
    Data Data2;
    Data Data3;
    SkinEngine Skin1;

    Desktop &desktop() const { return m_desktop; }
    Ui::Form1 &ui() const { return *m_ui; }
    BoundControls &boundControls() { return m_bound; }
    // A status bar panel, numbered from 1.
    QLabel *panel(int number) const;
    // A file of the program folder.
    QString programFile(const QString &name) const;

    // Runs a command; a failure it does not handle itself is shown with its description.
    void runCommand(const std::function<void()> &command);
    // Runs a handler through runCommand each time the action is triggered.
    void onTriggered(QAction *action, void (Form1::*handler)());

    // The window's file dialog, shared by every command that asks for a file.
    CommonDialog CommonDialog1;

    // ---- Record grid (Form1Grid.cpp) and covers (vorna/covers/Form1Covers.cpp) ----
    GridController &grid() const { return *m_grid; }
    void DBGrid1_BeforeDelete(bool &Cancel);
    void DBGrid1_Error(int DataError, int &Response);
    void DBGrid1_HeadClick(int ColIndex);
    void DBGrid1_RowColChange();
    void DBGrid1_OnAddNew();

    // Stores an image file's bytes as a cover of the current film (side 1 front, any other
    // back). Any failure ends it silently.
    void GUARDA(const QString &fichero_1, int campo);
    // Writes a cover of the current film to the cover temp file and, unless ampliado is 1,
    // draws it stretched into its box. A cover without value raises the no-value error.
    void LEE(int valor, int ampliado);

    void Picture1_Click();
    void Picture2_Click();
    // Button as Qt numbers it (1 left, 2 right, 4 middle); X and Y in pixels of the box.
    void Picture1_MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Picture2_MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void MNU_Insertar_Click();
    void MNU_Ampliar_Click();
    void MNU_Salvar2_Click();
    void V_Frontal_Click();
    void V_Trasera_Click();

    // The hidden holders of the front and back covers, empty outside LEE.
    QImage Image1;
    QImage Image2;
    // The cover boxes' pop-up menu, and the side ("Front" or "Back") it was opened for.
    QMenu *Oculto = nullptr;
    QString lado;
    // ---- end of record grid and covers ----

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpStatusBar();
    void setUpGrid();
    void setUpFonts();
    void setUpNotesKeys();
    bool storeBeforeClosing();
    void startUp();
    void connectViews();
    void showView(const QString &statement, const QVariantList &parameters = {});
    void search(const QString &prompt, const QString &column);
    void setUpGridEvents();
    void setUpCovers();
    void insertCover(int side);
    void enlargeCover(int side);
    void popUpCoverMenu(QLabel &box, const QString &side, QPoint at);

    Desktop &m_desktop;
    std::unique_ptr<Ui::Form1> m_ui;
    RecordsetModel m_gridModel;
    BoundControls m_bound;
    GridController *m_grid = nullptr; // owned by the grid widget
    QList<QLabel *> m_panels;
    QTimer m_dateTimer;
    bool m_startupDone = false;
    bool m_startupQueued = false;
};

} // namespace vorna
