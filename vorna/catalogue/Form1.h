#pragma once

#include "vorna/catalogue/BoundControls.h"
#include "vorna/catalogue/Data.h"
#include "vorna/catalogue/RecordsetModel.h"
#include "vorna/catalogue/SkinEngine.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>

class QLabel;

namespace Ui {
class Form1;
}

namespace vorna {

class Desktop;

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

    void Salir_Click();

    // Views and searches: each replaces Data1's view and shows its count.
    void Todas_Click();
    void Prestadas_Click();
    void Sin_Caratula_Click();
    void Si_Click();
    void No_Click();
    void titulo_Click();
    void Ficha_Click();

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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setUpStatusBar();
    void setUpGrid();
    void setUpFonts();
    void startUp();
    void DBGrid1_RowColChange();
    void connectViews();
    void showView(const QString &statement, const QVariantList &parameters = {});
    void search(const QString &prompt, const QString &column);

    Desktop &m_desktop;
    std::unique_ptr<Ui::Form1> m_ui;
    RecordsetModel m_gridModel;
    BoundControls m_bound;
    QList<QLabel *> m_panels;
    QTimer m_dateTimer;
    bool m_startupDone = false;
    bool m_startupQueued = false;
};

} // namespace vorna
