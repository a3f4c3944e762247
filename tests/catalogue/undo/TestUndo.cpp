/*
 * Drives the catalogue window as a user does and compares what the database files hold after each
 * undo and redo. A test builds a Catalogue with a few films, changes them by typing, keys or menu
 * commands, then triggers "Deshacer" and "Rehacer" and reads the rows back with SQL from the
 * catalogue or from the trash file. Answers to dialogs are set before the command that asks for
 * them. Film keys count up from 1 in the order the films are given, and a film brought back gets a
 * new key, so several checks turn on which key a film has at each step.
 */
#include "tests/support/Catalogue.h"
#include "tests/support/CoverPictures.h"
#include "tests/support/FormControls.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/SqliteFile.h"
#include "ui_Form1.h"
#include "vorna/catalogue/controls/GridController.h"
#include "vorna/catalogue/engine/UndoHistory.h"
#include "vorna/catalogue/undo/DeletedFilmsWindow.h"
#include "vorna/catalogue/undo/UndoCommands.h"
#include "vorna/covers/CoverCommands.h"
#include "vorna/covers/core/CoverStore.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace vorna;
using namespace vorna::test;

// Undo and redo of the stored changes, through the window, and the deleted films kept in the
// trash file beside the catalogue.
class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests, in this order, and takes one ending in _data as the
    // table of rows for its namesake.
    void menuPlace();
    void storedEdit_data();
    void storedEdit();
    void undoneFilmIsTheGridsCurrentRow();
    void typingIsStoredBeforeTheUndo();
    void deletedFilm();
    void cover_data();
    void cover();
    void import();
    void importedFilmDeletedAndBroughtBack();
    void exchangeFile();
    void addedFilmEditedThenBothUndoneAndRedone();
    void ctrlZInATextBoxAndOutside();
    void deletedFilmBroughtBackAfterARestart();
    void deletedFilmsKeptForTheirDays();
    void historyOfAnEndedProgramIsForgotten();
    void restoreClearsTheHistory();
    void historyIsBounded();
    void filmGoneElsewhere();
    void trashFileThatIsNoDatabase();

private:
    // Reads the column through the folder fixture and not through the form, so a value that is
    // merely shown in a control does not pass for a stored one.
    static QVariantList stored(const Catalogue &c, const QString &sql) { return c.folder.column(sql); }
    static QString trash(const Catalogue &c) { return UndoHistory::trashFile(c.folder.catalogue()); }
    static void deleteRow(Catalogue &c, int row);
    // Imports a CSV file of these bytes, its summary answered.
    static void importCsv(Catalogue &c, const QTemporaryDir &files, const QByteArray &bytes)
    {
        // Both answers are set before the trigger, since the command asks for the file and shows
        // its summary while it runs.
        const QString csv = files.filePath("pelis.csv");
        writeAll(csv, bytes);
        c.desktop.answerFile(csv);
        c.desktop.answerMessage(QMessageBox::Ok);
        c.trigger("Importar_CSV");
    }
    // Loads a received exchange file of the film "Alien" with these notes.
    static void loadExchangeFile(Catalogue &c, const QTemporaryDir &files, const QString &notes)
    {
        // The copy starts from the folder's own exchange file, which brings the Peliculas table
        // along. QFile::copy does not overwrite, so one temporary directory serves for one call. A
        // QVERIFY that fails in a helper leaves the helper alone: the test that called it goes on.
        const QString received = files.filePath("Alien.int");
        QVERIFY(QFile::copy(c.folder.file("Peliculas Temporal.mdb"), received));
        execOn(received, "INSERT INTO Peliculas (titulo, Observaciones) VALUES ('Alien', ?)", { notes });
        c.desktop.answerFile(received);
        c.trigger("Carga_Intercambio");
    }
    // Types a borrower over the current film's, as the user does, and stores it.
    static void lend(Catalogue &c, const QString &borrower, bool store = true)
    {
        // The selection makes the typing replace the old borrower instead of adding to it. With
        // store false the text stays in the box, not yet committed, which is the state
        // typingIsStoredBeforeTheUndo() needs.
        c.form.ui().Text1->selectAll();
        QTest::keyClicks(c.form.ui().Text1, borrower);
        if (store)
            QVERIFY(c.form.context().grid().commitRow());
    }
    // The films without their keys, sorted by title. A film brought back has a new Clave, so lists
    // taken before and after an undo can be equal only if the key is left out.
    static QList<QVariantList> films(const Catalogue &c)
    {
        return rowsOf(c.folder.catalogue(),
            "SELECT titulo, Caratula, Vista, Prestamo, Observaciones, Oslendo, Front, back FROM Peliculas ORDER BY "
            "titulo");
    }
};

void TestUndo::deleteRow(Catalogue &c, int row)
{
    // The grid takes the Delete key while it has the focus.
    c.form.show();
    // Key events depend on the focus, and a window takes the focus only once it is active.
    QVERIFY(QTest::qWaitForWindowActive(&c.form));
    c.grid()->setFocus();
    c.selectRow(row);
    c.grid()->selectRow(row); // as its record selector does
    // Set before the key is sent, because the question comes up while the key is handled.
    c.desktop.answerMessage(QMessageBox::Yes);
    QTest::keyClick(c.grid(), Qt::Key_Delete);
}

void TestUndo::menuPlace()
{
    Catalogue c;
    const QList<QAction *> menus = c.form.menuBar()->actions();
    // After "Opciones", the last of the window's own menus.
    qsizetype opciones = -1;
    // The place is looked up by the menu's text, so menus added before "Opciones" do not disturb
    // the test.
    for (qsizetype i = 0; i < menus.size(); ++i)
        if (menus[i]->text() == QStringLiteral("Opciones"))
            opciones = i;
    // Also guards the index opciones + 1 used below: with "Opciones" missing or last the test
    // stops here.
    QVERIFY(opciones >= 0 && opciones + 1 < menus.size());
    QCOMPARE(menus[opciones + 1]->text(), QStringLiteral("Edición"));
    const QList<QAction *> items = menus[opciones + 1]->menu()->actions();
    // The separator counts as an action, so three commands make four items.
    QCOMPARE(items.size(), 4);
    QCOMPARE(items[0]->text(), QStringLiteral("Deshacer"));
    QCOMPARE(items[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(items[1]->text(), QStringLiteral("Rehacer"));
    QCOMPARE(items[1]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Y")));
    QVERIFY(items[2]->isSeparator());
    QCOMPARE(items[3]->text(), QStringLiteral("Películas borradas"));
    // The trash is a file of its own: the catalogue keeps its one table.
    QVERIFY(QFile::exists(trash(c)));
    QCOMPARE(
        rowsOf(c.folder.catalogue(), "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%'"),
        QList<QVariantList> { { "Peliculas" } });
}

// Each row names a control, the column it edits and the value before and after. The values before
// must match the film built in storedEdit(): "cover mark" goes from 1 to 0 because that film
// starts with Caratula set, while "seen" starts from a Vista that was not given and reads 0.
void TestUndo::storedEdit_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("after");
    QTest::newRow("lent to") << "Text1"
                             << "Prestamo" << QVariant("Ana") << QVariant("Ana Perez");
    QTest::newRow("notes") << "Text2"
                           << "Observaciones" << QVariant("una") << QVariant("una, dos");
    QTest::newRow("seen") << "Check1"
                          << "Vista" << QVariant(0) << QVariant(1);
    QTest::newRow("cover mark") << "Check2"
                                << "Caratula" << QVariant(1) << QVariant(0);
    QTest::newRow("title") << "DBGrid1"
                           << "titulo" << QVariant("Alien") << QVariant("Aliens");
}

void TestUndo::storedEdit()
{
    QFETCH(QString, control);
    QFETCH(QString, column);
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);
    // The second film is there to be moved to: leaving the first row is what stores the edit.
    Catalogue c({ { { "titulo", "Alien" }, { "Prestamo", "Ana" }, { "Observaciones", "una" }, { "Caratula", true } },
        { { "titulo", "Brazil" } } });
    const QString query = "SELECT " + column + " FROM Peliculas WHERE Clave = 1";
    c.selectRow(0);
    // The title is edited in the grid and has no box of its own. A null widget makes the three
    // casts below fail, so that row reaches the last branch, which sets the cell through the
    // model.
    QWidget *widget = control == "DBGrid1" ? nullptr : c.form.findChild<QWidget *>(control);
    if (auto *line = qobject_cast<QLineEdit *>(widget)) {
        line->selectAll();
        QTest::keyClicks(line, after.toString());
    } else if (auto *notes = qobject_cast<QPlainTextEdit *>(widget)) {
        notes->selectAll();
        QTest::keyClicks(notes, after.toString());
    } else if (auto *check = qobject_cast<QCheckBox *>(widget))
        check->click();
    else
        c.grid()->model()->setData(c.grid()->model()->index(0, 0), after);
    c.selectRow(1); // stored as the row is left
    QCOMPARE(stored(c, query), QVariantList { after });

    c.trigger("Deshacer");
    QCOMPARE(stored(c, query), QVariantList { before });
    // The film undone is the current one, showing what it holds again.
    QCOMPARE(c.form.Data1.Recordset()->keyAt(c.form.Data1.Recordset()->AbsolutePosition()), 1);
    if (control == "Text1")
        QCOMPARE(c.form.ui().Text1->text(), before.toString());
    // One edit is one change. A second undo finds none and must neither alter the film nor show a
    // message, and the same goes for the second redo below.
    c.trigger("Deshacer"); // nothing more to undo
    QCOMPARE(stored(c, query), QVariantList { before });

    c.trigger("Rehacer");
    QCOMPARE(stored(c, query), QVariantList { after });
    c.trigger("Rehacer");
    QCOMPARE(stored(c, query), QVariantList { after });
    QVERIFY(c.desktop.problems().isEmpty());
    QVERIFY(c.desktop.messages().isEmpty());
}

void TestUndo::undoneFilmIsTheGridsCurrentRow()
{
    Catalogue c({ { { "titulo", "Alien" } }, { { "titulo", "Brazil" }, { "Prestamo", "Ana" } } });
    c.selectRow(1);
    lend(c, "Eva");
    // Away from the edited film, so that the undo has to move all three back to it.
    c.selectRow(0);
    c.trigger("Deshacer");
    // The grid, the record set and the details all stand on the film undone.
    QCOMPARE(c.grid()->currentIndex().row(), 1);
    QCOMPARE(c.form.Data1.Recordset()->AbsolutePosition(), 1);
    QCOMPARE(c.form.ui().Text1->text(), QStringLiteral("Ana"));
    // So what is typed next goes to that film.
    lend(c, "Luis");
    // Alien's borrower is still NULL. Had only the details moved and not the record set, "Luis"
    // could have landed there.
    QCOMPARE(stored(c, "SELECT Prestamo FROM Peliculas ORDER BY Clave"), (QVariantList { QVariant(), "Luis" }));
}

void TestUndo::typingIsStoredBeforeTheUndo()
{
    Catalogue c({ { { "titulo", "Alien" }, { "Prestamo", "Ana" } } });
    lend(c, "Eva");
    lend(c, "Luis", false); // typed, not stored
    // The changes are Ana to Eva, then Eva to Luis, the second stored by the undo command itself
    // before it takes it back. Without that step the undo would work on the first change and give
    // "Ana", and "Luis" would be no change to redo.
    c.trigger("Deshacer");
    // The typing was stored as a change of its own and is the one undone: nothing is lost.
    QCOMPARE(stored(c, "SELECT Prestamo FROM Peliculas"), QVariantList { "Eva" });
    c.trigger("Rehacer");
    QCOMPARE(stored(c, "SELECT Prestamo FROM Peliculas"), QVariantList { "Luis" });
    QCOMPARE(c.form.ui().Text1->text(), QStringLiteral("Luis"));
}

void TestUndo::deletedFilm()
{
    const QByteArray front = quartersPicture({ 40, 30 }, "PNG");
    Catalogue c({ { { "titulo", "Alien" }, { "Front", front }, { "Prestamo", "Ana" } }, { { "titulo", "Brazil" } } });
    // Holds the values of both films, pictures included, to compare with after each undo.
    const QList<QVariantList> before = films(c);
    deleteRow(c, 0);
    QCOMPARE(stored(c, "SELECT titulo FROM Peliculas"), QVariantList { "Brazil" });
    // Kept, covers and all, in the trash file.
    QCOMPARE(rowsOf(trash(c), "SELECT titulo, Front, Cambio FROM Borradas"),
        (QList<QVariantList> { { "Alien", front, QVariant() } }));

    c.trigger("Deshacer");
    QCOMPARE(films(c), before);
    // Back with a new key from the table, the current film.
    QCOMPARE(stored(c, "SELECT Clave FROM Peliculas WHERE titulo = 'Alien'"), QVariantList { 3 });
    QCOMPARE(c.form.ui().Text1->text(), QStringLiteral("Ana"));
    // The undo moves the film out of the trash, it does not leave a second copy there.
    QCOMPARE(rowsOf(trash(c), "SELECT count(*) FROM Borradas"), QList<QVariantList> { { 0 } });

    c.trigger("Rehacer");
    QCOMPARE(stored(c, "SELECT titulo FROM Peliculas"), QVariantList { "Brazil" });
    QCOMPARE(c.gridTitles(), QStringList { "Brazil" });
    // The redo has to delete the film under the key it has now, 3, and not under the 1 it had when
    // the change was recorded.
    QCOMPARE(rowsOf(trash(c), "SELECT titulo, Clave FROM Borradas"), (QList<QVariantList> { { "Alien", 3 } }));
    c.trigger("Deshacer");
    QCOMPARE(films(c), before);
    QCOMPARE(c.form.context().panel(1)->text(), QStringLiteral("Total Registros = 2"));
    QVERIFY(c.desktop.problems().isEmpty());
}

void TestUndo::cover_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("inserted") << "Insertar";
    QTest::newRow("removed") << "Quitar";
    // As any other way of storing a cover, such as a drop on the box, does.
    QTest::newRow("stored by the cover store") << "store";
}

// Stores, replaces or removes the front cover in one of three ways, then runs the same undo and
// redo checks on the column. The pictures are compared byte for byte, so a cover encoded anew on
// its way in or back would not pass.
void TestUndo::cover()
{
    QFETCH(QString, how);
    const bool removing = how == "Quitar";
    const QByteArray old = quartersPicture({ 40, 30 }, "PNG");
    const QByteArray picked = quartersPicture({ 50, 20 }, "JPG");
    Catalogue c({ { { "titulo", "Alien" }, { "Front", old } } });
    QTemporaryDir files;
    const QString file = files.filePath("nueva.jpg");
    writeAll(file, picked);
    if (removing) {
        c.desktop.answerMessage(QMessageBox::Yes);
        // The right button brings up the cover menu. Its action is then triggered directly, and
        // the menu hidden by hand, since no click has closed it.
        QTest::mousePress(c.form.ui().Picture1, Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(c.form.covers().Oculto->isVisible());
        c.form.covers().Oculto->findChild<QAction *>("MNU_Quitar")->trigger();
        c.form.covers().Oculto->hide();
    } else if (how == "Insertar") {
        c.desktop.answerFile(file);
        QTest::mouseClick(c.form.ui().Picture1, Qt::LeftButton);
    } else
        covers::storeCover(*c.form.Data1.Recordset(), 1, picked);
    // A removed cover is stored as NULL, which an invalid QVariant stands for.
    const QVariant after = removing ? QVariant() : QVariant(picked);
    QCOMPARE(stored(c, "SELECT Front FROM Peliculas"), QVariantList { after });
    c.trigger("Deshacer");
    QCOMPARE(stored(c, "SELECT Front FROM Peliculas"), QVariantList { old });
    // The box shows the cover the film has again.
    QVERIFY(!c.form.ui().Picture1->pixmap().isNull());
    c.trigger("Rehacer");
    QCOMPARE(stored(c, "SELECT Front FROM Peliculas"), QVariantList { after });
    QVERIFY(c.desktop.problems().isEmpty());
}

void TestUndo::import()
{
    Catalogue c({ { { "titulo", "Zelig" } } });
    QTemporaryDir files;
    importCsv(c, files, "titulo;prestamo\r\nAlien;Ana\r\nBrazil;\r\nCasablanca;Luis\r\n");
    QCOMPARE(c.gridTitles(), (QStringList { "Alien", "Brazil", "Casablanca", "Zelig" }));
    const QList<QVariantList> imported = films(c);
    // One change, whatever the number of films, and no copy of them.
    QCOMPARE(rowsOf(trash(c), "SELECT Clase, Desde, Hasta FROM Cambios"), (QList<QVariantList> { { 2, 2, 4 } }));

    c.trigger("Deshacer");
    QCOMPARE(stored(c, "SELECT titulo FROM Peliculas"), QVariantList { "Zelig" });
    QCOMPARE(c.gridTitles(), QStringList { "Zelig" });
    QCOMPARE(c.form.context().panel(1)->text(), QStringLiteral("Total Registros = 1"));
    // Kept for the redo, not listed among the deleted films.
    c.trigger("Peliculas_Borradas");
    QCOMPARE(c.form.undo().deletedFilmsWindow()->list()->rowCount(), 0);
    c.form.undo().deletedFilmsWindow()->close();

    c.trigger("Rehacer");
    QCOMPARE(films(c), imported);
    // The redo gives the films new keys, 5 to 7: the freed 2 to 4 are not handed out again.
    QCOMPARE(stored(c, "SELECT Clave FROM Peliculas ORDER BY Clave"), (QVariantList { 1, 5, 6, 7 }));
    // This second undo must find the films under 5 to 7, although the import was recorded as 2 to
    // 4.
    c.trigger("Deshacer");
    QCOMPARE(stored(c, "SELECT titulo FROM Peliculas"), QVariantList { "Zelig" });
    QCOMPARE(rowsOf(trash(c), "SELECT count(*) FROM Borradas"), QList<QVariantList> { { 3 } });
    // The one message is the summary of the import. The undos and redos add none.
    QCOMPARE(c.desktop.messages().size(), 1);
    QVERIFY(c.desktop.problems().isEmpty());
}

void TestUndo::importedFilmDeletedAndBroughtBack()
{
    // A film of the import, back under a key outside the import's range, still goes with it.
    Catalogue c({ { { "titulo", "Zelig" } } });
    QTemporaryDir files;
    // Zelig is 1, so Alien, Brazil and Casablanca get the keys 2, 3 and 4.
    importCsv(c, files, "titulo\r\nAlien\r\nBrazil\r\nCasablanca\r\n");
    deleteRow(c, 1); // Brazil
    // Takes back the deletion, the newer of the two changes. Brazil returns under 5, which the
    // range 2 to 4 does not cover.
    c.trigger("Deshacer");
    QCOMPARE(stored(c, "SELECT Clave FROM Peliculas WHERE titulo = 'Brazil'"), QVariantList { 5 });
    // Takes back the import. Going by the range alone would leave Brazil in the catalogue.
    c.trigger("Deshacer");
    QCOMPARE(stored(c, "SELECT titulo FROM Peliculas"), QVariantList { "Zelig" });
    // The redos run in the order of the changes: first the import, with its three films, then the
    // deletion of Brazil.
    c.trigger("Rehacer");
    QCOMPARE(c.gridTitles(), (QStringList { "Alien", "Brazil", "Casablanca", "Zelig" }));
    c.trigger("Rehacer");
    QCOMPARE(c.gridTitles(), (QStringList { "Alien", "Casablanca", "Zelig" }));
    // The deletion made again leaves a NULL Cambio, as the user's own deletion did, so Brazil
    // counts as a deleted film and not as one held for a redo.
    QCOMPARE(
        rowsOf(trash(c), "SELECT titulo FROM Borradas WHERE Cambio IS NULL"), QList<QVariantList> { { "Brazil" } });
    QVERIFY(c.desktop.problems().isEmpty());
}

void TestUndo::exchangeFile()
{
    Catalogue c({ { { "titulo", "Zelig" } } });
    QTemporaryDir files;
    loadExchangeFile(c, files, "de Ridley Scott");
    QCOMPARE(c.gridTitles(), (QStringList { "Alien", "Zelig" }));
    // Taken after the load, so that the redo is held to what the load stored, notes included.
    const QList<QVariantList> loaded = films(c);
    c.trigger("Deshacer");
    QCOMPARE(c.gridTitles(), QStringList { "Zelig" });
    c.trigger("Rehacer");
    QCOMPARE(films(c), loaded);
    QCOMPARE(c.gridTitles(), (QStringList { "Alien", "Zelig" }));
    QVERIFY(c.desktop.problems().isEmpty());
}

void TestUndo::addedFilmEditedThenBothUndoneAndRedone()
{
    // A change of a film follows it when the film gets a new key.
    Catalogue c({ { { "titulo", "Zelig" } } });
    QTemporaryDir files;
    loadExchangeFile(c, files, "");
    // Titles sort the grid, so the loaded Alien stands in row 0, before Zelig.
    c.selectRow(0);
    lend(c, "Ana");
    // First the borrower goes, then the film. The redos come the other way round, the film before
    // the edit that needs it.
    c.trigger("Deshacer");
    c.trigger("Deshacer");
    QCOMPARE(stored(c, "SELECT titulo FROM Peliculas"), QVariantList { "Zelig" });
    c.trigger("Rehacer");
    c.trigger("Rehacer");
    // Alien was loaded as 2 and comes back as 3. The edit was recorded for 2, so its redo reaches
    // the film only if the recorded key was changed along with the film's.
    QCOMPARE(rowsOf(c.folder.catalogue(), "SELECT Clave, Prestamo FROM Peliculas WHERE titulo = 'Alien'"),
        (QList<QVariantList> { { 3, "Ana" } }));
    QVERIFY(c.desktop.problems().isEmpty());
    QVERIFY(c.desktop.messages().isEmpty());
}

void TestUndo::ctrlZInATextBoxAndOutside()
{
    Catalogue c({ { { "titulo", "Alien" }, { "Prestamo", "Ana" } }, { { "titulo", "Brazil" } } });
    c.form.show();
    // The shortcuts of the menu work only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(&c.form));
    c.selectRow(0);
    lend(c, "Eva");
    c.selectRow(1);
    QCOMPARE(stored(c, "SELECT Prestamo FROM Peliculas WHERE Clave = 1"), QVariantList { "Eva" });

    // In the focused box Ctrl+Z takes back the box's own typing, and nothing stored.
    c.form.ui().Text2->setFocus();
    QTest::keyClicks(c.form.ui().Text2, "hola");
    // A Qt text box claims Ctrl+Z for itself while it has the focus, ahead of the menu's shortcut.
    // The four letters typed in a row are a single step for the box, so one press empties it.
    QTest::keyClick(c.form.ui().Text2, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(c.form.ui().Text2->toPlainText(), QString());
    QCOMPARE(stored(c, "SELECT Prestamo FROM Peliculas WHERE Clave = 1"), QVariantList { "Eva" });

    // Elsewhere it undoes the last stored change.
    c.grid()->setFocus();
    QTest::keyClick(c.grid(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(stored(c, "SELECT Prestamo FROM Peliculas WHERE Clave = 1"), QVariantList { "Ana" });
    QTest::keyClick(c.grid(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(stored(c, "SELECT Prestamo FROM Peliculas WHERE Clave = 1"), QVariantList { "Eva" });
    QVERIFY(c.desktop.problems().isEmpty());
}

void TestUndo::deletedFilmBroughtBackAfterARestart()
{
    const QByteArray front = quartersPicture({ 40, 30 }, "PNG");
    const QByteArray back = quartersPicture({ 30, 40 }, "BMP");
    auto c = std::make_unique<Catalogue>(QList<QVariantMap> {
        { { "titulo", "Alien" }, { "Front", front }, { "back", back }, { "Observaciones", "nota" } },
        { { "titulo", "Brazil" } } });
    const QList<QVariantList> before = films(*c);
    deleteRow(*c, 0);
    const QString folder = c->folder.path();
    // The program ends and starts again on the same folder.
    auto again = std::make_unique<WatchedDesktop>(folder);
    auto form = std::make_unique<Form1>(*again);
    // The start of the program runs from the first paint, so calling it directly starts the form
    // without waiting for one.
    form->Form_Paint();
    QVERIFY(form->startupDone());
    // The changes of the program before are not this one's to undo.
    form->ui().Deshacer->trigger();
    QCOMPARE(c->folder.column("SELECT titulo FROM Peliculas"), QVariantList { "Brazil" });

    form->ui().Peliculas_Borradas->trigger();
    DeletedFilmsWindow *window = form->undo().deletedFilmsWindow();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Películas borradas"));
    QCOMPARE(window->list()->rowCount(), 1);
    QCOMPARE(window->list()->item(0, 0)->text(), QStringLiteral("Alien"));
    QCOMPARE(window->recoverButton()->text(), QStringLiteral("Recuperar"));
    QTest::mouseClick(window->recoverButton(), Qt::LeftButton);

    QCOMPARE(films(*c), before);
    // A new key, the newest film's.
    QCOMPARE(c->folder.column("SELECT Clave FROM Peliculas WHERE titulo = 'Alien'"), QVariantList { 3 });
    QCOMPARE(form->ui().Text2->toPlainText(), QStringLiteral("nota"));
    // The window stays open from here on, and its list has to follow each recovery, undo and redo
    // without being opened again.
    QCOMPARE(window->list()->rowCount(), 0);
    // The recovery is a change of its own.
    form->ui().Deshacer->trigger();
    QCOMPARE(c->folder.column("SELECT titulo FROM Peliculas"), QVariantList { "Brazil" });
    QCOMPARE(window->list()->rowCount(), 1);
    form->ui().Rehacer->trigger();
    QCOMPARE(films(*c), before);
    QVERIFY(again->problems().isEmpty());
    QVERIFY(again->messages().isEmpty());
    form.reset();
}

// Films stay in the trash for UndoHistory::KeptDays and are cleared out when the program starts.
// The test moves the deletion times back instead of waiting, then starts a second form on the same
// folder.
void TestUndo::deletedFilmsKeptForTheirDays()
{
    auto c = std::make_unique<Catalogue>(
        QList<QVariantMap> { { { "titulo", "Alien" } }, { { "titulo", "Brazil" } }, { { "titulo", "Casablanca" } } });
    deleteRow(*c, 0);
    // Row 0 again: with Alien gone, Brazil has moved up into it.
    deleteRow(*c, 0);
    const qint64 day = qint64(24) * 60 * 60;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Alien is a minute past its days and must go. Brazil below has an hour left, enough for the
    // seconds the test itself takes.
    execOn(trash(*c), "UPDATE Borradas SET Borrada = ? WHERE titulo = 'Alien'",
        { now - UndoHistory::KeptDays * day - 60 });
    execOn(trash(*c), "UPDATE Borradas SET Borrada = ? WHERE titulo = 'Brazil'",
        { now - UndoHistory::KeptDays * day + 3600 });
    WatchedDesktop again(c->folder.path());
    Form1 form(again);
    form.Form_Paint();
    QVERIFY(form.startupDone());
    QCOMPARE(rowsOf(trash(*c), "SELECT titulo FROM Borradas"), QList<QVariantList> { { "Brazil" } });
}

void TestUndo::historyOfAnEndedProgramIsForgotten()
{
    Catalogue c({ { { "titulo", "Alien" } } });
    lend(c, "Eva");
    lend(c, "Ana");
    // Leaves one change to undo and one to redo, so that both kinds must be cleared.
    c.trigger("Deshacer");
    // A program that ended without a trace: its changes are there, its process is not.
    execOn(trash(c), "UPDATE Sesiones SET Proceso = 2147483647");
    // Makes sure that there was something to clear, or the zero below would prove nothing.
    QVERIFY(rowsOf(trash(c), "SELECT count(*) FROM Cambios").first().first().toInt() > 0);
    WatchedDesktop again(c.folder.path());
    Form1 form(again);
    form.Form_Paint();
    QCOMPARE(rowsOf(trash(c), "SELECT count(*) FROM Cambios"), QList<QVariantList> { { 0 } });
    // The values belong to the changes and must go with them.
    QCOMPARE(rowsOf(trash(c), "SELECT count(*) FROM Valores"), QList<QVariantList> { { 0 } });
    // The one session left is that of the program just started.
    QCOMPARE(rowsOf(trash(c), "SELECT count(*) FROM Sesiones"), QList<QVariantList> { { 1 } });
}

void TestUndo::restoreClearsTheHistory()
{
    Catalogue c({ { { "titulo", "Alien" } } });
    // A copy to restore, made as the program makes them.
    const QString copy = c.folder.file("copia.mdb");
    c.desktop.answerFile(copy);
    c.desktop.answerMessage(QMessageBox::Ok);
    // Copied before the loan is typed, so the restored film has no borrower.
    c.trigger("Copia_Seguridad");
    lend(c, "Eva");
    // Drops what the copy has shown, so that the count below covers the restore alone.
    c.desktop.clear();

    // The restore takes its answers in this order: the file, Yes to the question, then Ok to two
    // notices, the last of them about the history.
    c.desktop.answerFile(copy);
    c.desktop.answerMessage(QMessageBox::Yes);
    c.desktop.answerMessage(QMessageBox::Ok);
    c.desktop.answerMessage(QMessageBox::Ok);
    c.trigger("Restaurar_Copia");
    const QList<MessageBox> shown = c.desktop.messages();
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[2].text,
        QStringLiteral("El catálogo se ha sustituido por una copia: los cambios hechos antes ya no se pueden "
                       "deshacer ni rehacer."));
    QCOMPARE(shown[2].title, QStringLiteral("Vorna"));
    QCOMPARE(shown[2].icon, QMessageBox::Information);
    QCOMPARE(shown[2].buttons, QMessageBox::Ok);
    QVERIFY(!c.form.context().history().canUndo());
    c.trigger("Deshacer");
    QCOMPARE(stored(c, "SELECT Prestamo FROM Peliculas"), QVariantList { QVariant() });
    // The restored catalogue's changes are undone as any.
    lend(c, "Luis");
    c.trigger("Deshacer");
    QCOMPARE(stored(c, "SELECT Prestamo FROM Peliculas"), QVariantList { QVariant() });
    // Still three: neither the undo with nothing to take back nor the one that worked has shown a
    // message.
    QCOMPARE(c.desktop.messages().size(), 3);
    QVERIFY(c.desktop.problems().isEmpty());
}

void TestUndo::historyIsBounded()
{
    Catalogue c({ { { "titulo", "Alien" } } });
    // Runs from 0 to MaxChanges + 5, which makes MaxChanges + 6 changes, 6 more than are kept.
    for (int i = 0; i <= UndoHistory::MaxChanges + 5; ++i)
        lend(c, QString::number(i));
    QCOMPARE(rowsOf(trash(c), "SELECT count(*) FROM Cambios"), QList<QVariantList> { { UndoHistory::MaxChanges } });
    // Five undos more than there are changes kept. Those at the end find nothing and leave the
    // film alone.
    for (int i = 0; i < UndoHistory::MaxChanges + 5; ++i)
        c.trigger("Deshacer");
    // The oldest changes were forgotten: the undo stops at the oldest one kept.
    QCOMPARE(stored(c, "SELECT Prestamo FROM Peliculas"), QVariantList { "5" });
}

void TestUndo::filmGoneElsewhere()
{
    Catalogue c({ { { "titulo", "Alien" } }, { { "titulo", "Brazil" } } });
    lend(c, "Eva");
    // Leaves the film, so that the current row is not the one about to vanish.
    c.selectRow(1);
    // Another program deletes the film.
    c.folder.exec("DELETE FROM Peliculas WHERE Clave = 1");
    c.desktop.answerMessage(QMessageBox::Ok);
    c.trigger("Deshacer");
    QCOMPARE(c.desktop.messages().size(), 1);
    QCOMPARE(c.desktop.messages()[0].text,
        QStringLiteral("El cambio no se puede deshacer ni rehacer: su película ya no está."));
    QCOMPARE(c.desktop.messages()[0].icon, QMessageBox::Critical);
    // The change is forgotten; the ones before it are still there to undo.
    QVERIFY(!c.form.context().history().canUndo());
    QVERIFY(c.desktop.problems().isEmpty());
}

void TestUndo::trashFileThatIsNoDatabase()
{
    // The file is left as it is, and the catalogue works without a history.
    ProgramFolderFixture folder;
    folder.addFilm({ { "titulo", "Alien" } });
    const QString file = UndoHistory::trashFile(folder.catalogue());
    writeAll(file, QByteArray(4096, 'x'));
    WatchedDesktop desktop(folder.path());
    Form1 form(desktop);
    form.Form_Paint();
    QVERIFY(form.startupDone());
    // The start goes through to its end, with the history turned off.
    QVERIFY(!form.context().history().isOn());
    form.ui().Text1->selectAll();
    QTest::keyClicks(form.ui().Text1, "Eva");
    QVERIFY(form.context().grid().commitRow());
    form.ui().Deshacer->trigger();
    // The edit is stored as usual and "Deshacer" does nothing, so "Eva" stays.
    QCOMPARE(folder.column("SELECT Prestamo FROM Peliculas"), QVariantList { "Eva" });
    QCOMPARE(readAll(file), QByteArray(4096, 'x'));
    QVERIFY(desktop.problems().isEmpty());
    // The user is told nothing either: a history that is off shows no message.
    QVERIFY(desktop.messages().isEmpty());
}

// The class has Q_OBJECT and stands in a .cpp file, so the code moc makes for it has to be
// included here, after the class.
QTEST_MAIN(TestUndo)
#include "TestUndo.moc"
