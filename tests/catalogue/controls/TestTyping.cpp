/*
 * Drives the catalogue window with synthetic key presses and mouse clicks and then compares the
 * database table with what was typed. A test first adds the films it needs, then calls openForm,
 * acts through the press, clickCell, typeIntoNewCell, chooseMenu and runFilmCommand helpers, and
 * reads the result back with stored, past the grid and its model. Dialogs do not wait for a
 * person: the scripted desktop hands out answers that have to be queued before the action that
 * asks for them, and records what was shown. After a test, cleanup fails it if an answer was left
 * over or the desktop noted a problem.
 */
#include "tests/support/BoxComparison.h"
#include "tests/support/CoverPictures.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ScriptedDesktop.h"
#include "ui_Form1.h"
#include "vorna/catalogue/window/Form1.h"
#include "vorna/covers/CoverCommands.h"
#include "vorna/covers/Form2.h"
#include "vorna/listings/ReportPreview.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QtTest>

using namespace vorna;
using namespace vorna::test;

// Nothing the user types is lost, whichever way the row, the window or a command takes over,
// and the keyboard reaches every control: driven with real key presses and mouse clicks.
class TestTyping : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void filmsTypedIntoAnEmptyCatalogue_data();
    void filmsTypedIntoAnEmptyCatalogue();
    void tabPastTheLastCellStoresTheFilmAndGoesToItsDetails();
    void closingStoresWhatWasTyped_data();
    void closingStoresWhatWasTyped();
    void aRefusedChangeKeepsTheWindowOpen();
    void menuCommandsKeepTheOpenEditorsText();
    void filmCommandsReadWhatWasJustTyped_data();
    void filmCommandsReadWhatWasJustTyped();
    void aRefusedStoreKeepsAFilmCommandFromRunning_data();
    void aRefusedStoreKeepsAFilmCommandFromRunning();
    void answeringNoToDeleteKeepsTheTyping();
    void noFilmWithoutATitle();
    void tabOrderReachesEveryControl();

private:
    void openForm();
    // Valid only after openForm, as m_form is null until then.
    QTableView *grid() const { return m_form->ui().DBGrid1; }
    // Asked of the grid at each call, so a model the form puts in place later is picked up.
    QAbstractItemModel *model() const { return grid()->model(); }
    // Reads the table itself in key order, which is the order the films were added in, whatever
    // view or sort the grid shows. The column name is pasted into the statement because an SQL
    // parameter cannot stand for a column, so it has to be a fixed name from the test.
    QVariantList stored(const QString &column) const
    {
        return m_folder->column(QStringLiteral("SELECT %1 FROM Peliculas ORDER BY Clave").arg(column));
    }
    // Column 0 holds the title and column 1 the key. The row equal to the number of films shown is
    // the new-row line.
    void clickCell(int row, int column = 0);
    // Starts the editor on the current cell with the text's first key and types the rest;
    // the editor stays open.
    void typeIntoNewCell(const QString &text);
    // The captions form a path from the menu bar down, compared exactly with the actions' texts.
    void chooseMenu(const QStringList &captions);
    // Runs one of the commands that read the current film the way the user does; an enlarged
    // view it opens is closed at once and counted in m_enlarged.
    void runFilmCommand(const QString &command);
    // The commands that read the current film.
    static QStringList filmCommands();
    // Goes to whatever widget has the focus at that moment, so the same call reaches an open cell
    // editor, the grid or a detail control.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    QWidget *focused() const { return QApplication::focusWidget(); }

    // The order of these four matters: members are destroyed from the last to the first, so the
    // form goes before the desktop it was built with, and the desktop before the folder whose path
    // it was given.
    std::unique_ptr<PrivateCacheFolder> m_cache;
    std::unique_ptr<ProgramFolderFixture> m_folder;
    std::unique_ptr<ScriptedDesktop> m_desktop;
    std::unique_ptr<Form1> m_form;
    // Set back to 0 at the start of runFilmCommand, so it tells about the last command alone.
    int m_enlarged = 0;
};

// Runs before each test function and each data row. The folder has to exist before the desktop,
// which takes its path. The form is left for openForm, so that a test can still put films into the
// catalogue before the window reads it.
void TestTyping::init()
{
    m_cache = std::make_unique<PrivateCacheFolder>();
    m_folder = std::make_unique<ProgramFolderFixture>();
    m_desktop = std::make_unique<ScriptedDesktop>(m_folder->path());
}

// The form is destroyed first, so that what it does on its way out still counts in the two checks.
// A pending answer means that a dialog the test expected did not come up, and fails the test even
// when its own comparisons passed.
void TestTyping::cleanup()
{
    m_form.reset();
    QVERIFY2(m_desktop->problems().isEmpty(), qPrintable(m_desktop->problems().join('\n')));
    QCOMPARE(m_desktop->pendingAnswers(), 0);
    m_cache.reset();
}

// Calls the form's paint handler directly and checks that startup is done before the window is
// shown. The wait for activation is needed because Qt gives the keyboard focus within the active
// window: without it focused() could return null and press would have nothing to send its key to.
void TestTyping::openForm()
{
    m_form = std::make_unique<Form1>(*m_desktop);
    m_form->Form_Paint();
    QVERIFY(m_form->startupDone());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    grid()->setFocus();
}

// visualRect gives coordinates of the viewport, so the click goes there; sent to the grid itself
// it would be off by the size of the headers. Pending events are then handled, so that queued work
// after the change of row is done before the test looks.
void TestTyping::clickCell(int row, int column)
{
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(model()->index(row, column)).center());
    QCoreApplication::processEvents();
}

// For "Segunda" the grid gets "S" and the line edit gets "egunda". The wait between them keeps the
// rest from reaching the grid before the editor has the focus. The text must not be empty, since
// without a first key no editor opens and the wait runs out.
void TestTyping::typeIntoNewCell(const QString &text)
{
    QTest::keyClicks(grid(), text.left(1));
    QTRY_VERIFY(qobject_cast<QLineEdit *>(focused()));
    QTest::keyClicks(focused(), text.mid(1));
}

void TestTyping::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(focused(), key, modifiers);
    QCoreApplication::processEvents(); // an editor commits once its key has been handled
}

// Walks the menus by clicking, one caption at a time. With Fichero, Salir it clicks Fichero on the
// bar, waits for its menu and clicks Salir in it. With Opciones, Intercambio and a third caption
// the loop runs twice, the second time in the submenu of Intercambio. The list needs at least the
// caption on the bar. An open cell editor is left as it is, so what happens to its text is up to
// the form.
void TestTyping::chooseMenu(const QStringList &captions)
{
    auto find = [](const QList<QAction *> &actions, const QString &caption) -> QAction * {
        for (QAction *action : actions)
            if (action->text() == caption)
                return action;
        // A caption that is not found ends in a failed QVERIFY at the caller instead of a null
        // action being used.
        return nullptr;
    };
    QMenuBar *bar = m_form->menuBar();
    QAction *item = find(bar->actions(), captions[0]);
    QVERIFY(item);
    // actionGeometry is relative to the bar or menu that holds the action, so the click is sent to
    // that same widget.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(item).center());
    QMenu *menu = item->menu();
    for (qsizetype i = 1; i < captions.size(); ++i) {
        QTRY_VERIFY(menu->isVisible());
        item = find(menu->actions(), captions[i]);
        QVERIFY(item);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        // Goes down a level only where the clicked item opens a submenu; the last item of a path
        // has none and leaves menu as it is.
        if (item->menu())
            menu = item->menu();
    }
    QCoreApplication::processEvents();
    // The window system gives the window back its activation once the menu has closed.
    m_form->activateWindow();
    // The key helpers work through the focus widget, so the next press would have no target until
    // the window is active again. This also holds after Salir, where the form still has to be
    // there and become active.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

// The strings serve as data tags, as keys of the two maps in runFilmCommand and in the comparisons
// of the tests, so a changed spelling has to be changed in all those places. The first six are
// reached through the menu bar, the next two and the last two through the pop-up of the front
// cover, and the remaining one by a left click on that cover.
QStringList TestTyping::filmCommands()
{
    return { "en Fichero", "en Pantalla", "Crear Fichero de Intercambio",
        "Convertir la Base de Datos en Ficheros de Intercambio", "Frontal", "Trasera", "Ampliar", "Insertar",
        "click on the front box", "Salvar Imagen", "Quitar" };
}

// Finds the way to the command by looking it up: in menus for the menu bar, in popUpItems for the
// cover's pop-up, otherwise it has to be the click on the front box. Answers for the dialogs the
// command opens must already be queued.
void TestTyping::runFilmCommand(const QString &command)
{
    m_enlarged = 0;
    // A timer also fires inside an event loop that the command itself runs, so an enlarged view is
    // closed even if it holds up its caller. The timer is local and stops when this method
    // returns.
    QTimer closer;
    connect(&closer, &QTimer::timeout, m_form.get(), [this] {
        // The visibility check keeps a view that has been closed but is still a child of the form
        // from being counted again 10 ms later.
        if (auto *view = m_form->findChild<Form2 *>(); view && view->isVisible()) {
            ++m_enlarged;
            view->close();
        }
    });
    closer.start(10);
    const QMap<QString, QStringList> menus {
        { "en Fichero", { "Imprimir", "en Fichero" } },
        { "en Pantalla", { "Imprimir", "en Pantalla" } },
        { "Crear Fichero de Intercambio", { "Opciones", "Intercambio", "Crear Fichero de Intercambio" } },
        { "Convertir la Base de Datos en Ficheros de Intercambio",
            { "Opciones", "Intercambio", "Convertir la Base de Datos en Ficheros de Intercambio" } },
        { "Frontal", { "Vistas", "Ampliar Caratula", "Frontal" } },
        { "Trasera", { "Vistas", "Ampliar Caratula", "Trasera" } },
    };
    // The pop-up's actions are looked up by object name, while chooseMenu goes by caption.
    const QMap<QString, QString> popUpItems { { "Ampliar", "MNU_Ampliar" }, { "Insertar", "MNU_Insertar" },
        { "Salvar Imagen", "MNU_Salvar2" }, { "Quitar", "MNU_Quitar" } };
    QLabel *front = m_form->ui().Picture1;
    if (menus.contains(command)) {
        chooseMenu(menus[command]);
    } else if (popUpItems.contains(command)) {
        QMenu *popUp = m_form->covers().Oculto;
        QTest::mousePress(front, Qt::RightButton, {}, QPoint(5, 5));
        QTest::mouseRelease(front, Qt::RightButton, {}, QPoint(5, 5));
        // The pop-up has to open in the refused-store test too, where the row under it cannot be
        // stored. The message names the command, since the helper serves many data rows.
        QTRY_VERIFY2(popUp->isVisible(), qPrintable(command));
        QAction *item = popUp->findChild<QAction *>(popUpItems[command]);
        QTest::mouseClick(popUp, Qt::LeftButton, {}, popUp->actionGeometry(item).center());
        QCoreApplication::processEvents();
    } else {
        // Catches a command that is in neither map and is not the click either, such as a misspelt
        // one, which would otherwise pass as a click.
        QVERIFY2(command == QLatin1String("click on the front box"), qPrintable(command));
        QTest::mouseClick(front, Qt::LeftButton, {}, QPoint(10, 10));
    }
}

// Three ways of leaving the new-row line. They must end in the same state, so the test has no
// branch for them.
void TestTyping::filmsTypedIntoAnEmptyCatalogue_data()
{
    QTest::addColumn<QList<Qt::Key>>("keys"); // pressed after each title, its editor still open

    QTest::newRow("Down") << QList<Qt::Key> { Qt::Key_Down };
    QTest::newRow("Return, then Return past the last cell") << QList<Qt::Key> { Qt::Key_Return, Qt::Key_Return };
    QTest::newRow("Return, then Down") << QList<Qt::Key> { Qt::Key_Return, Qt::Key_Down };
}

// Types three titles one after another without touching the mouse. In the pass with film = 1 the
// cursor starts on row 1, "Segunda" is typed, and afterwards the table holds two titles, the grid
// has 3 rows with the new line, the key cell shows 2 and the cursor stands on row 2.
void TestTyping::filmsTypedIntoAnEmptyCatalogue()
{
    QFETCH(QList<Qt::Key>, keys);
    openForm();
    QCOMPARE(model()->rowCount(), 1); // the new-row line alone
    const QStringList titles { "Primera", "Segunda", "Tercera" };
    for (int film = 0; film < titles.size(); ++film) {
        QCOMPARE(grid()->currentIndex().row(), film);
        QCOMPARE(grid()->currentIndex().column(), 0);
        typeIntoNewCell(titles[film]);
        for (Qt::Key key : keys)
            press(key);
        // Stored, and a fresh new-row line below it holds the cursor.
        QCOMPARE(stored("titulo"), QVariantList(titles.begin(), titles.begin() + film + 1));
        QCOMPARE(model()->rowCount(), film + 2);
        QCOMPARE(model()->index(film, 0).data().toString(), titles[film]);
        // The key is given by the database when the film is stored. It equals film + 1 because the
        // catalogue started empty and nothing was deleted.
        QCOMPARE(model()->index(film, 1).data().toInt(), film + 1);
        QCOMPARE(grid()->currentIndex().row(), film + 1);
        // The focus has to be back on the grid, as typeIntoNewCell sends the next title's first
        // key there.
        QCOMPARE(focused(), grid());
    }
    Ui::Form1 &ui = m_form->ui();
    // The frames are enabled once there are films, even with the cursor on the new-row line; the
    // controls inside depend on the current row.
    QVERIFY(ui.Frame1->isEnabled() && ui.Frame2->isEnabled());
    QVERIFY(!ui.Text1->isEnabled()); // nothing to edit on the new-row line
    clickCell(1);
    // The click must move the record set along with the grid's cursor, so that the details belong
    // to the film that is highlighted.
    QCOMPARE(m_form->Data1.Recordset()->Fields("titulo").Value().toString(), QStringLiteral("Segunda"));
    QVERIFY(ui.Text1->isEnabled());
    QVERIFY(m_desktop->shown.isEmpty());
}

// Tab inside the row keeps the film pending, and Tab past its last cell stores it. The grid then
// stays on row 0 instead of going to the new line, so the details that get the focus are those of
// the film just typed.
void TestTyping::tabPastTheLastCellStoresTheFilmAndGoesToItsDetails()
{
    openForm();
    Ui::Form1 &ui = m_form->ui();
    typeIntoNewCell("Primera");
    press(Qt::Key_Tab); // out of the editor to the next cell
    QCOMPARE(focused(), grid());
    QCOMPARE(grid()->currentIndex(), model()->index(0, 1));
    // Going from one cell to the next within a row stores nothing yet.
    QVERIFY(stored("titulo").isEmpty());

    press(Qt::Key_Tab); // past the last cell
    QCOMPARE(stored("titulo"), QVariantList { "Primera" });
    QCOMPARE(focused(), ui.Check1);
    QCOMPARE(grid()->currentIndex().row(), 0);
    QCOMPARE(model()->rowCount(), 2);
    QVERIFY(ui.Frame1->isEnabled() && ui.Frame2->isEnabled());

    // Space ticks Check1, whose value goes to the column Vista. The two Tabs then pass over Check2
    // to Text1.
    press(Qt::Key_Space); // Vista
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    QCOMPARE(focused(), ui.Text1);
    QTest::keyClicks(focused(), "Pepe");
    // Text1 still has the focus and the row is still current, so closing is the event that has to
    // store both the tick and the name.
    m_form->close();
    QCOMPARE(stored("Prestamo"), QVariantList { "Pepe" });
    QCOMPARE(stored("Vista"), QVariantList { 1 });
    QVERIFY(m_desktop->shown.isEmpty());
}

// Four places to type in, each with two ways to close, gives eight rows. The open cell expects
// "AlienPepe" because the text is added behind the title that was there, while the other controls
// start out empty.
void TestTyping::closingStoresWhatWasTyped_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("closeBox"); // or Fichero > Salir
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");

    for (bool closeBox : { false, true }) {
        const char *how = closeBox ? "close box" : "Salir";
        QTest::addRow("Prestada a..., %s", how) << "Text1" << closeBox << "Prestamo" << QVariant("Pepe");
        QTest::addRow("Ficha, %s", how) << "Text2" << closeBox << "Observaciones" << QVariant("Pepe");
        QTest::addRow("open cell editor, %s", how) << "cell" << closeBox << "titulo" << QVariant("AlienPepe");
        QTest::addRow("new-row line, %s", how) << "new" << closeBox << "titulo" << QVariant("Pepe");
    }
}

void TestTyping::closingStoresWhatWasTyped()
{
    QFETCH(QString, control);
    // Without this check a misspelt control would fall into the last branch and quietly test
    // Text2.
    QVERIFY2(QStringList({ "cell", "new", "Text1", "Text2" }).contains(control), "unknown control");
    QFETCH(bool, closeBox);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    m_folder->addFilm({ { "titulo", "Alien" } });
    openForm();
    Ui::Form1 &ui = m_form->ui();
    if (control == QLatin1String("cell")) {
        press(Qt::Key_F2);
        // Moves the caret behind the title and drops a selection, so that "Pepe" is added to
        // "Alien" instead of typed over it.
        press(Qt::Key_End);
        QTest::keyClicks(focused(), "Pepe");
    } else if (control == QLatin1String("new")) {
        clickCell(1);
        typeIntoNewCell("Pepe");
    } else {
        QWidget *edit = control == QLatin1String("Text1") ? static_cast<QWidget *>(ui.Text1) : ui.Text2;
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClicks(edit, "Pepe");
    }

    if (closeBox) {
        // Closing the window has to succeed but does not end the program by itself; the Salir
        // command in the other branch does.
        QVERIFY(m_form->close());
        QVERIFY(!m_desktop->ended());
    } else {
        chooseMenu({ "Fichero", "Salir" });
        QVERIFY(m_desktop->ended());
    }
    // The last value in key order is the film typed into: the second one for the new-row line,
    // otherwise the single film of the catalogue.
    QCOMPARE(stored(column).last(), value);
    QVERIFY(m_desktop->messages().isEmpty());
}

// Leaves two changes pending on one row, a borrower that would be accepted and a title of 101
// characters where 100 are allowed, and then tries to leave by both ways. The refusal has to keep
// the window, the program and both texts, and show one error box per try.
void TestTyping::aRefusedChangeKeepsTheWindowOpen()
{
    m_folder->addFilm({ { "titulo", "Alien" }, { "Prestamo", "Ana" } });
    openForm();
    const QString tooLong(101, QLatin1Char('x'));
    QTest::mouseClick(m_form->ui().Text1, Qt::LeftButton);
    QTest::keyClicks(m_form->ui().Text1, "Pepe");
    grid()->setFocus();
    press(Qt::Key_F2);
    // Selects the whole title so that the long text replaces it.
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused(), tooLong);

    // The second way is tried on the same window with the same pending row, so the first refusal
    // must not have used up or dropped what was typed.
    for (bool closeBox : { true, false }) {
        m_desktop->answerMessage(QMessageBox::Ok);
        if (closeBox)
            QVERIFY(!m_form->close());
        else
            chooseMenu({ "Fichero", "Salir" });
        const QList<MessageBox> boxes = m_desktop->messages();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, RuntimeError::of(err::FieldTooSmall, "titulo").description());
        QCOMPARE(boxes[0].title, CommandContext::applicationTitle());
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(m_form->isVisible());
        QVERIFY(!m_desktop->ended());
        QCOMPARE(model()->index(0, 0).data().toString(), tooLong);
        // "Pepe" was typed behind the stored "Ana". The borrower stays in its control although it
        // was the title that was refused.
        QCOMPARE(m_form->ui().Text1->text(), QStringLiteral("AnaPepe"));
        QCOMPARE(stored("titulo"), QVariantList { "Alien" });
        // Empties the record of dialogs, so that the second pass again finds exactly one box.
        m_desktop->clear();
    }
}

// Picks menu commands that change the shown rows while a cell editor is still open. The text has
// to be stored before the rows are read again, otherwise the new view would come without it.
void TestTyping::menuCommandsKeepTheOpenEditorsText()
{
    m_folder->addFilm({ { "titulo", "Casablanca" }, { "Prestamo", "Ana" } });
    m_folder->addFilm({ { "titulo", "Alien" } });
    openForm();
    press(Qt::Key_F2);
    press(Qt::Key_End);
    QTest::keyClicks(focused(), " EDITADO");
    chooseMenu({ "Vistas", "Prestadas" });
    QCOMPARE(stored("titulo"), (QVariantList { "Casablanca EDITADO", "Alien" }));
    // Casablanca alone has a borrower, so the view of lent films counts 1.
    QCOMPARE(m_form->context().panel(1)->text(), QStringLiteral("Total Registros = 1"));

    chooseMenu({ "Vistas", "Todas" });
    // With two films shown, row 2 is the new-row line.
    clickCell(2);
    typeIntoNewCell("Nueva");
    chooseMenu({ "Vistas", "Sin Caratula" });
    QCOMPARE(stored("titulo"), (QVariantList { "Casablanca EDITADO", "Alien", "Nueva" }));
    // None of the three films has a cover, and "Nueva" is counted because it was stored before the
    // view was read.
    QCOMPARE(m_form->context().panel(1)->text(), QStringLiteral("Total Registros = 3"));

    // A header click sorts only once the editor's text is stored too.
    clickCell(0);
    // Row 0 is Alien here, although it was added second: this view lists by title. That is why
    // "Zelig" takes the second place in the key order checked below.
    press(Qt::Key_F2);
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused(), "Zelig");
    QHeaderView *header = grid()->horizontalHeader();
    // Five pixels in from the start of section 0 and half way down, so the click falls on the
    // title's header.
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    QCOMPARE(stored("titulo"), (QVariantList { "Casablanca EDITADO", "Zelig", "Nueva" }));
    // Sorted on the stored text the order is Casablanca EDITADO, Nueva, Zelig. Sorted on the old
    // title, the film would have stayed in row 0.
    QCOMPARE(model()->index(2, 0).data().toString(), QStringLiteral("Zelig"));
    QVERIFY(m_desktop->shown.isEmpty());
}

// All eleven commands run on a retitled film, and the six that do not go through the cover box
// also on a new one: 17 rows.
void TestTyping::filmCommandsReadWhatWasJustTyped_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("newFilm"); // typed on the new-row line, or over an existing title

    // The cover boxes, and so their pop-up, wait until a film typed on the new-row line is left.
    const QStringList coverBoxes { "Ampliar", "Insertar", "click on the front box", "Salvar Imagen", "Quitar" };
    for (bool newFilm : { false, true })
        for (const QString &command : filmCommands())
            if (!newFilm || !coverBoxes.contains(command))
                QTest::addRow("%s, %s", qPrintable(command), newFilm ? "new film" : "retitled film")
                    << command << newFilm;
}

// Puts the film into a state where its title has left the editor but is not yet in the table, runs
// one command, and checks that the command worked with the stored "Brazil". With newFilm the title
// is a second film next to Alien; without it, it replaces Alien.
void TestTyping::filmCommandsReadWhatWasJustTyped()
{
    QFETCH(QString, command);
    QFETCH(bool, newFilm);
    const QByteArray cover = quartersPicture({ 40, 30 }, "PNG");
    m_folder->addFilm({ { "titulo", "Alien" }, { "Front", cover }, { "back", cover } });
    // Differs in size from the cover in the catalogue, so finding its bytes in the table proves
    // that the insertion took place.
    writeAll(m_folder->file("nueva.png"), quartersPicture({ 50, 20 }, "PNG"));
    openForm();
    if (newFilm) {
        clickCell(1);
        typeIntoNewCell("Brazil");
    } else {
        press(Qt::Key_F2);
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused(), "Brazil");
    }
    press(Qt::Key_Return); // the cell closes, the row stays current
    QCOMPARE(grid()->currentIndex().row(), newFilm ? 1 : 0);
    // The table still lacks "Brazil" here. Without this check the test could pass because Return
    // had stored the row, not the command.
    QCOMPARE(stored("titulo"), QVariantList { "Alien" });

    // Answers are queued in the order the boxes come up, so the conversion gets Yes for its
    // question and then Ok for its closing report. Commands without a branch here must show no
    // message.
    QList<MessageBox> boxes; // what the command shows
    const QString exchangeFile = m_folder->file("Brazil.int");
    if (command == QLatin1String("en Fichero")) {
        m_desktop->answerMessage(QMessageBox::Ok);
        boxes << MessageBox { "Se genero el Fichero <PELICULAS.TXT>", "Generación Terminada", QMessageBox::Information,
            QMessageBox::Ok };
    } else if (command == QLatin1String("Crear Fichero de Intercambio")) {
        m_desktop->answerMessage(QMessageBox::Ok);
        boxes << MessageBox { exchangeFile, "Creado Registro de Intercambio en...", QMessageBox::Information,
            QMessageBox::Ok };
    } else if (command.startsWith(QLatin1String("Convertir"))) {
        m_desktop->answerMessage(QMessageBox::Yes);
        m_desktop->answerMessage(QMessageBox::Ok);
        boxes << MessageBox { "Esta ópcion puede llevar varios minutos\rDesea Continuar.. ?", "Atención...",
            QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No }
              << MessageBox { "Base de datos convertida a archivos de Intercambio\rSe crearon los archivos INT en "
                         + m_folder->path(),
                     "Terminado", QMessageBox::Information, QMessageBox::Ok };
    } else if (command == QLatin1String("Insertar") || command == QLatin1String("click on the front box")) {
        m_desktop->answerFile(m_folder->file("nueva.png"));
    } else if (command == QLatin1String("Salvar Imagen")) {
        // No file is chosen: the point is the name offered in the dialog, which is checked further
        // down.
        m_desktop->answerFile(std::nullopt);
    } else if (command == QLatin1String("Quitar")) {
        m_desktop->answerMessage(QMessageBox::Yes);
        boxes << MessageBox { "¿Quitar esta carátula?", CommandContext::applicationTitle(), QMessageBox::NoIcon,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No };
    }
    runFilmCommand(command);

    // Stored before the command ran, and the film stays current.
    QCOMPARE(stored("titulo"), (newFilm ? QVariantList { "Alien", "Brazil" } : QVariantList { "Brazil" }));
    QCOMPARE(m_form->Data1.Recordset()->Fields("titulo").Value().toString(), QStringLiteral("Brazil"));
    QCOMPARE(m_desktop->messages(), boxes);
    // The enlarged view is expected once for these three commands, also for the new film, which
    // has no cover of its own.
    QCOMPARE(m_enlarged, int(QStringList({ "Frontal", "Trasera", "Ampliar" }).contains(command)));
    const QVariantList frontOfBrazil = m_folder->column("SELECT Front FROM Peliculas WHERE titulo = 'Brazil'");
    if (command == QLatin1String("en Fichero")) {
        // The message spells the name in capitals, but on a file system that tells case apart the
        // file has to be called as it is here.
        const QByteArray listing = readAll(m_folder->file("Peliculas.TXT"));
        QVERIFY(listing.contains("Brazil"));
        // The listing holds the films of the view. Alien is among them when Brazil was added, and
        // gone when Brazil took its place.
        QCOMPARE(listing.contains("Alien"), newFilm);
    } else if (command == QLatin1String("en Pantalla")) {
        const QList<ReportPreview *> previews = m_form->findChildren<ReportPreview *>();
        QCOMPARE(previews.size(), 1);
        QStringList shownTitles;
        // The pages have to be counted before the preview's rows are read.
        QVERIFY(previews[0]->pagesCounted());
        for (const QStringList &row : previews[0]->pages().rowsOf(1))
            shownTitles << row.filter("Brazil") << row.filter("Alien");
        QCOMPARE(shownTitles, (newFilm ? QStringList { "Alien", "Brazil" } : QStringList { "Brazil" }));
        previews[0]->close();
    } else if (command == QLatin1String("Crear Fichero de Intercambio") || command.startsWith("Convertir")) {
        QVERIFY(QFile::exists(exchangeFile));
        // The single export writes the current film alone, the conversion every film. Alien.int
        // therefore appears only from the conversion, and only while a film of that title still
        // exists.
        QCOMPARE(QFile::exists(m_folder->file("Alien.int")), newFilm && command.startsWith("Convertir"));
    } else if (command == QLatin1String("Insertar") || command == QLatin1String("click on the front box")) {
        QCOMPARE(frontOfBrazil, QVariantList { readAll(m_folder->file("nueva.png")) });
    } else if (command == QLatin1String("Salvar Imagen")) {
        QCOMPARE(m_desktop->shown.size(), 1);
        QCOMPARE(m_desktop->shown[0].file.fileName, QStringLiteral("Brazil_Front"));
    } else if (command == QLatin1String("Quitar")) {
        // The cover is gone altogether: a column without a value, not an empty picture.
        QCOMPARE(frontOfBrazil, QVariantList { QVariant() });
    }
    // The stored row is the one the grid goes on with.
    QCOMPARE(model()->index(newFilm ? 1 : 0, 0).data().toString(), QStringLiteral("Brazil"));
    // One row more than there are films, for the new-row line.
    QCOMPARE(model()->rowCount(), newFilm ? 3 : 2);
}

void TestTyping::aRefusedStoreKeepsAFilmCommandFromRunning_data()
{
    QTest::addColumn<QString>("command");
    for (const QString &command : filmCommands())
        QTest::newRow(qPrintable(command)) << command;
}

// The counterpart of the test above: the pending title is too long, so storing fails and the
// command must not start. One answer is queued, for the error box; a command that ran on would
// leave a further dialog, a file, a preview or a changed cover behind.
void TestTyping::aRefusedStoreKeepsAFilmCommandFromRunning()
{
    QFETCH(QString, command);
    const QByteArray cover = quartersPicture({ 40, 30 }, "PNG");
    m_folder->addFilm({ { "titulo", "Alien" }, { "Front", cover }, { "back", cover } });
    openForm();
    const QString tooLong(101, QLatin1Char('x'));
    press(Qt::Key_F2);
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused(), tooLong);
    press(Qt::Key_Return);
    // Taken just before the command, so that a listing or exchange file it wrote would show up as
    // a new name.
    const QStringList before = QDir(m_folder->path()).entryList(QDir::Files);

    m_desktop->answerMessage(QMessageBox::Ok);
    runFilmCommand(command);
    QCOMPARE(m_enlarged, 0);

    QCOMPARE(m_desktop->shown.size(), 1); // no dialog, no other box
    const MessageBox refused { RuntimeError::of(err::FieldTooSmall, "titulo").description(),
        CommandContext::applicationTitle(), QMessageBox::Critical, QMessageBox::Ok };
    QCOMPARE(m_desktop->messages(), QList<MessageBox> { refused });
    QVERIFY(m_form->findChildren<ReportPreview *>().isEmpty());
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), before);
    QCOMPARE(stored("titulo"), QVariantList { "Alien" });
    QCOMPARE(stored("Front"), QVariantList { cover });
    // What was typed is still there to be corrected.
    QCOMPARE(model()->index(0, 0).data().toString(), tooLong);
}

// Builds up a pending title and a pending borrower on one row, asks to delete the film and answers
// No. Both changes have to outlive the question and still be stored when the row is left.
void TestTyping::answeringNoToDeleteKeepsTheTyping()
{
    m_folder->addFilm({ { "titulo", "Alien" }, { "Prestamo", "Ana" } });
    m_folder->addFilm({ { "titulo", "Brazil" } });
    openForm();
    press(Qt::Key_F2);
    press(Qt::Key_End);
    QTest::keyClicks(focused(), " 2");
    press(Qt::Key_Return);
    QTest::keyClicks(m_form->ui().Text1, "Pepe");
    QHeaderView *selectors = grid()->verticalHeader();
    // A click on the row's selector marks the whole row, so that Delete is meant for the film.
    // Five pixels down lies in the first row.
    QTest::mouseClick(selectors->viewport(), Qt::LeftButton, {}, QPoint(selectors->width() / 2, 5));
    m_desktop->answerMessage(QMessageBox::No);
    QTest::keyClick(grid(), Qt::Key_Delete);

    QCOMPARE(m_desktop->messages().size(), 1);
    QCOMPARE(model()->index(0, 0).data().toString(), QStringLiteral("Alien 2"));
    QCOMPARE(m_form->ui().Text1->text(), QStringLiteral("AnaPepe"));
    // Going to another row stores the pending film; the title and the borrower arrive together.
    clickCell(1);
    QCOMPARE(stored("titulo"), (QVariantList { "Alien 2", "Brazil" }));
    QCOMPARE(stored("Prestamo").first(), QVariant("AnaPepe"));
}

// Tries to enter details where there is no film to hold them. A disabled control ignores clicks
// and keys, so nothing becomes pending, and leaving the line must not create a film without a
// title.
void TestTyping::noFilmWithoutATitle()
{
    m_folder->addFilm({ { "titulo", "Alien" } });
    openForm();
    Ui::Form1 &ui = m_form->ui();
    clickCell(1); // the new-row line
    for (QWidget *detail : QList<QWidget *> { ui.Check1, ui.Check2, ui.Text1, ui.Text2 })
        QVERIFY2(!detail->isEnabled(), qPrintable(detail->objectName()));
    QTest::mouseClick(ui.Check1, Qt::LeftButton);
    QTest::mouseClick(ui.Text1, Qt::LeftButton);
    QTest::keyClicks(ui.Text1, "Pepe");
    clickCell(0);
    QCOMPARE(stored("titulo"), QVariantList { "Alien" });

    // A search without hits leaves nothing to edit either.
    m_desktop->answerInput(QStringLiteral("ninguna"));
    chooseMenu({ "Buscar", "en Titulo" });
    QCOMPARE(m_form->context().panel(1)->text(), QStringLiteral("Total Registros = 0"));
    QVERIFY(!ui.Check1->isEnabled() && !ui.Text1->isEnabled() && !ui.Text2->isEnabled());
    QTest::keyClicks(ui.Text1, "Pepe");
    chooseMenu({ "Vistas", "Todas" });
    // Going back to the full view would show a film made by mistake from the keys above; the count
    // stays at 1.
    QCOMPARE(stored("titulo"), QVariantList { "Alien" });
    QCOMPARE(m_form->context().panel(1)->text(), QStringLiteral("Total Registros = 1"));
}

// Goes through the seven controls with Tab and back with Shift+Tab. Each step checks the focus, so
// a control that swallows the key is caught at its own place.
void TestTyping::tabOrderReachesEveryControl()
{
    m_folder->addFilm({ { "titulo", "Alien" } });
    openForm();
    Ui::Form1 &ui = m_form->ui();
    const QList<QWidget *> order { ui.DBGrid1, ui.Check1, ui.Check2, ui.Text1, ui.Text2, ui.Picture1, ui.Picture2 };
    QCOMPARE(focused(), order[0]);
    for (qsizetype i = 1; i < order.size(); ++i) {
        // The notes are typed while passing through. Had Tab been taken as text there, the later
        // comparison with "Notas" would fail.
        if (order[i - 1] == ui.Text2)
            QTest::keyClicks(focused(), "Notas");
        press(Qt::Key_Tab);
        QCOMPARE(focused(), order[i]);
    }
    // The focus is on the last control, index 6, so the way back starts by expecting index 5 and
    // ends at the grid, index 0.
    for (qsizetype i = order.size() - 2; i >= 0; --i) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focused(), order[i]);
    }
    QCOMPARE(ui.Text2->toPlainText(), QStringLiteral("Notas"));
    // Ctrl+Tab types a tab into the notes.
    ui.Text2->setFocus();
    // The caret goes to the front so that the place of the typed tab is known.
    ui.Text2->moveCursor(QTextCursor::Start);
    press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(focused(), ui.Text2);
    QCOMPARE(ui.Text2->toPlainText(), QStringLiteral("\tNotas"));
}

// Creates a QApplication, which widgets need. The moc output is included below because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestTyping)
#include "TestTyping.moc"
