/*
 * These tests work the record grid of a real Form1 with mouse clicks and key presses, over a film
 * table that init fills anew for each test. A test opens the form, queues the answers to the
 * message boxes it expects, acts, and compares up to four views of the same film: the grid's
 * model, the recordset of Data1, the boxes and pictures beside the grid, and the table itself as
 * read through the fixture. Edits stay pending in the current row until it is left, so many checks
 * come in pairs, before and after a move to another row.
 */
#include "tests/support/CoverPictures.h"
#include "tests/support/GridTitles.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ScriptedDesktop.h"
#include "ui_Form1.h"
#include "vorna/catalogue/controls/GridController.h"
#include "vorna/catalogue/window/Form1.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>

#include <sqlite3.h>

using namespace vorna;
using namespace vorna::test;

// The record grid: moving between films, editing and adding them in place, deleting after
// confirmation, sorting by a header, and what a row change does to the rest of the window.
class TestGrid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowChangeShowsTheFilmsCovers();
    void deleteAnswered_data();
    void deleteAnswered();
    void deleteNeedsARowSelectedByItsRecordSelector();
    void headerSortDropsAFilterAndKeepsTheCount();
    void newRowLineAddsAFilm();
    void editsAreStoredWhenLeavingTheRow();
    void refusedValueIsReportedAndNothingIsLost();
    void escapeDropsTheRowsChanges();
    void editOfAFilmDeletedElsewhereIsDropped();
    void scrollingReadsOnlyVisibleTitlesAndNoCover();

private:
    void openForm();
    QTableView *grid() const { return m_form->ui().DBGrid1; }
    QAbstractItemModel *model() const { return grid()->model(); }
    QStringList gridTitles() const;
    QVariantList stored(const QString &column) const
    {
        // Sorted by key whatever order the grid shows, so a film added last is also last in this
        // list.
        return m_folder->column(QStringLiteral("SELECT %1 FROM Peliculas ORDER BY Clave").arg(column));
    }
    void clickCell(int row, int column = 0);
    void clickRecordSelector(int row);
    void clickHeader(int column);
    // Opens the editor on the current cell with a first key, types the rest, and commits it.
    void typeIntoCell(const QString &text, bool replace);
    void typeIntoText1(const QString &text);

    std::unique_ptr<PrivateCacheFolder> m_cache;
    std::unique_ptr<ProgramFolderFixture> m_folder;
    std::unique_ptr<ScriptedDesktop> m_desktop;
    std::unique_ptr<Form1> m_form;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// The films get their keys in this order, which is neither alphabetical nor reverse, so a sort by
// title can be told from one by key. Only Casablanca has covers, and only Casablanca and Zelig
// have a borrower.
void TestGrid::init()
{
    m_cache = std::make_unique<PrivateCacheFolder>();
    m_folder = std::make_unique<ProgramFolderFixture>();
    m_desktop = std::make_unique<ScriptedDesktop>(m_folder->path());
    m_folder->addFilm({ { "titulo", "Casablanca" }, { "Prestamo", "Ana" },
        { "Front", quartersPicture({ 60, 40 }, "PNG") }, { "back", quartersPicture({ 40, 60 }, "PNG") } });
    m_folder->addFilm({ { "titulo", "Alien" } });
    m_folder->addFilm({ { "titulo", "Zelig" }, { "Prestamo", "Luis" } });
    m_folder->addFilm({ { "titulo", "Brazil" } });
}

void TestGrid::cleanup()
{
    // The order matters: the tester watches the form's model and the form holds a reference to the
    // desktop, so each goes before what it uses. The desktop stays alive for the two checks below.
    m_tester.reset();
    m_form.reset();
    QVERIFY2(m_desktop->problems().isEmpty(), qPrintable(m_desktop->problems().join('\n')));
    // An answer left in the queue means that a message box the test counted on never appeared.
    QCOMPARE(m_desktop->pendingAnswers(), 0);
    m_cache.reset();
}

// Called by each test instead of init, so that a test can change the table before the form reads
// it, as the scrolling test does with its 3000 extra films.
void TestGrid::openForm()
{
    m_form = std::make_unique<Form1>(*m_desktop);
    m_form->Form_Paint();
    m_form->show();
    // The helpers find the cell editor through QApplication::focusWidget(), which is null while no
    // window of the program has the focus.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // From here on a breach of the model's contract, such as a row count that changes without its
    // signals, fails the test during which it happens.
    m_tester
        = std::make_unique<QAbstractItemModelTester>(model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid()->setFocus();
}

QStringList TestGrid::gridTitles() const
{
    return test::gridTitles(*model());
}

// The click goes to the middle of the cell in viewport coordinates, so the row has to be scrolled
// into view. Pending events are handled before returning, so that work queued by the row change is
// done when the caller compares.
void TestGrid::clickCell(int row, int column)
{
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(model()->index(row, column)).center());
    QCoreApplication::processEvents();
}

// Clicks in the vertical header, which selects the whole row; clickCell only makes a cell current.
// Deleting depends on that difference.
void TestGrid::clickRecordSelector(int row)
{
    QHeaderView *selectors = grid()->verticalHeader();
    QTest::mouseClick(selectors->viewport(), Qt::LeftButton, {},
        QPoint(selectors->width() / 2, selectors->sectionViewportPosition(row) + selectors->sectionSize(row) / 2));
}

void TestGrid::clickHeader(int column)
{
    QHeaderView *header = grid()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
}

void TestGrid::typeIntoCell(const QString &text, bool replace)
{
    if (replace) {
        // F2 opens the editor with the cell's present text, and selecting all of it makes the
        // first typed key replace it.
        QTest::keyClick(grid(), Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
    } else {
        // The first key goes to the grid, which opens the editor with it. The editor then has the
        // focus, and the rest must be sent there.
        QTest::keyClicks(grid(), text.left(1));
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
    }
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits once its key has been handled
}

void TestGrid::typeIntoText1(const QString &text)
{
    // Selecting everything first makes the typed text replace the borrower instead of being
    // inserted into it.
    m_form->ui().Text1->selectAll();
    QTest::keyClicks(m_form->ui().Text1, text);
}

void TestGrid::rowChangeShowsTheFilmsCovers()
{
    openForm();
    Ui::Form1 &ui = m_form->ui();
    QVERIFY(!ui.Picture1->pixmap().isNull() && !ui.Picture2->pixmap().isNull());
    clickCell(1);
    QVERIFY(ui.Picture1->pixmap().isNull() && ui.Picture2->pixmap().isNull());
    QCOMPARE(m_form->Data1.Recordset()->Fields("titulo").Value().toString(), QStringLiteral("Alien"));
    QCOMPARE(m_form->cursor().shape(), Qt::ArrowCursor);
    // A move to the other column of a row runs the row change too.
    clickCell(0, 0);
    // The picture is emptied by hand, so it can only be filled again if the move from column 0 to
    // column 1 runs the row change, although the film stays the same.
    ui.Picture1->clear();
    clickCell(0, 1);
    QVERIFY(!ui.Picture1->pixmap().isNull());
    QVERIFY(ui.Frame1->isEnabled() && ui.Frame2->isEnabled());
    QVERIFY(m_desktop->shown.isEmpty());
}

void TestGrid::deleteAnswered_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<QString>("lentTo"); // the current film's Prestamo, shown in Text1

    const QStringList all { "Casablanca", "Alien", "Zelig", "Brazil" };
    QTest::newRow("No keeps the row") << QMessageBox::No << 1 << all << 1 << "";
    // With row 1 (Alien) gone, Zelig moves up into row 1, so the row number stays while the film
    // changes, and Text1 goes to "Luis".
    QTest::newRow("Yes deletes it; the next film becomes current")
        << QMessageBox::Yes << 1 << QStringList { "Casablanca", "Zelig", "Brazil" } << 1 << "Luis";
    // Row 3 has no film after it, so the current row falls back to 2, which is Zelig again.
    QTest::newRow("Yes on the last film; the one before becomes current")
        << QMessageBox::Yes << 3 << QStringList { "Casablanca", "Alien", "Zelig" } << 2 << "Luis";
}

void TestGrid::deleteAnswered()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, row);
    QFETCH(QStringList, titles);
    QFETCH(int, currentRow);
    QFETCH(QString, lentTo);
    openForm();
    // Writes the count into the status panel before the delete. The panel still has to say 4
    // afterwards, even when a film is gone, because deleting does not count again.
    m_form->context().totaliza();
    m_desktop->answerMessage(answer);

    clickRecordSelector(row);
    // The Delete key asks its question only for a row selected as a whole, so this condition is
    // checked before the key is sent.
    QCOMPARE(grid()->selectionModel()->selectedRows().size(), 1);
    QTest::keyClick(grid(), Qt::Key_Delete);

    QCOMPARE(m_desktop->shown.size(), 1); // the question only: no report of a cancelled delete
    const MessageBox box = m_desktop->shown[0].box;
    QCOMPARE(box.text, QStringLiteral("Seguro que desea borrar este registro?"));
    QCOMPARE(box.title, QStringLiteral("Atención"));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.defaultButton, QMessageBox::Yes);
    QCOMPARE(m_form->context().panel(1)->text(), QStringLiteral("Total Registros = 4"));
    QCOMPARE(gridTitles(), titles);
    QCOMPARE(stored("titulo"), QVariantList(titles.begin(), titles.end()));
    // The current film is the same everywhere.
    QCOMPARE(grid()->currentIndex().row(), currentRow);
    QCOMPARE(m_form->Data1.Recordset()->Fields("titulo").Value().toString(), titles[currentRow]);
    QCOMPARE(m_form->ui().Text1->text(), lentTo);
}

// Two cases in which Delete must do nothing: a film whose cell is merely current, and the new-row
// line, which holds no film even when its selector is clicked. No answer is queued, and the empty
// list of shown dialogs proves that no question was asked.
void TestGrid::deleteNeedsARowSelectedByItsRecordSelector()
{
    openForm();
    clickCell(1);
    QTest::keyClick(grid(), Qt::Key_Delete);
    clickCell(4); // the new-row line
    clickRecordSelector(4);
    QTest::keyClick(grid(), Qt::Key_Delete);
    QVERIFY(m_desktop->shown.isEmpty());
    QCOMPARE(stored("titulo").size(), 4);
}

void TestGrid::headerSortDropsAFilterAndKeepsTheCount()
{
    openForm();
    // The condition drops Alien and Brazil whether their borrower is null or empty, since a
    // comparison of null with '' is not true either.
    m_form->Data1.setRecordSource(QStringLiteral("SELECT * from peliculas where Prestamo <> '' ORDER BY Titulo"));
    m_form->Data1.Refresh();
    m_form->context().totaliza();
    QCOMPARE(gridTitles(), (QStringList { "Casablanca", "Zelig" }));
    // Leaves the first row, so that the later checks for row 0 show that sorting moved back to the
    // first film.
    clickCell(1);

    clickHeader(1);
    QCOMPARE(m_form->Data1.RecordSource(), QStringLiteral("SELECT * from peliculas ORDER BY Clave"));
    QCOMPARE(gridTitles(), (QStringList { "Casablanca", "Alien", "Zelig", "Brazil" }));
    // The grid lists four films again, but the panel keeps the 2 counted under the filter: sorting
    // does not count.
    QCOMPARE(m_form->context().panel(1)->text(), QStringLiteral("Total Registros = 2"));
    QCOMPARE(grid()->currentIndex().row(), 0);
    QCOMPARE(m_form->Data1.Recordset()->AbsolutePosition(), 0);
    QVERIFY(!m_form->ui().Picture1->pixmap().isNull()); // the first film's covers
    // The second click on the same header must give the same ascending order; it does not turn it
    // round.
    for (int click = 0; click < 2; ++click) {
        clickHeader(0);
        QCOMPARE(m_form->Data1.RecordSource(), QStringLiteral("SELECT * from peliculas ORDER BY Titulo"));
        QCOMPARE(gridTitles(), (QStringList { "Alien", "Brazil", "Casablanca", "Zelig" }));
    }
    QVERIFY(grid()->selectionModel()->selectedColumns().isEmpty()); // a header click only sorts
    QVERIFY(m_desktop->shown.isEmpty());
}

void TestGrid::newRowLineAddsAFilm()
{
    openForm();
    Ui::Form1 &ui = m_form->ui();
    // Four films take rows 0 to 3, so row 4 is the empty line for a new one.
    QVERIFY(model()->index(4, 0).data().isNull());
    clickCell(4);
    // On the new-row line: no film, empty boxes, the frames still enabled.
    QVERIFY(ui.Picture1->pixmap().isNull() && ui.Picture2->pixmap().isNull());
    QVERIFY(ui.Frame1->isEnabled() && ui.Frame2->isEnabled());
    QCOMPARE(ui.Text1->text(), QString());
    QCOMPARE(m_form->cursor().shape(), Qt::ArrowCursor);

    // The first key already starts an edit of the new film, and both frames are disabled from then
    // until the row is stored.
    QTest::keyClicks(grid(), "N");
    QVERIFY(!ui.Frame1->isEnabled() && !ui.Frame2->isEnabled());
    QTest::keyClicks(QApplication::focusWidget(), "ueva");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // Return closes the editor and puts the title in the model only. The table still has four
    // films, and the new one has no stored record yet.
    QCOMPARE(model()->index(4, 0).data().toString(), QStringLiteral("Nueva"));
    QCOMPARE(stored("titulo").size(), 4); // stored when the row is left
    QVERIFY(!ui.Frame1->isEnabled());

    // Leaving the line is what stores the film. It then gets key 5, the grid shows that key in
    // column 1, and a new empty line appears at row 5.
    clickCell(1);
    QVERIFY(ui.Frame1->isEnabled() && ui.Frame2->isEnabled());
    QCOMPARE(stored("titulo").last(), QVariant("Nueva"));
    QCOMPARE(stored("Clave").last(), QVariant(5));
    QCOMPARE(gridTitles(), (QStringList { "Casablanca", "Alien", "Zelig", "Brazil", "Nueva" }));
    QCOMPARE(model()->index(4, 1).data().toInt(), 5);
    QVERIFY(model()->index(5, 0).data().isNull()); // a fresh new-row line
    QCOMPARE(m_form->Data1.Recordset()->Fields("titulo").Value().toString(), QStringLiteral("Alien"));
    // The same row 4 that was the new-row line is now an ordinary film with a record behind it.
    clickCell(4);
    QCOMPARE(m_form->Data1.Recordset()->Fields("titulo").Value().toString(), QStringLiteral("Nueva"));
    QVERIFY(m_desktop->shown.isEmpty());
}

// A change in the cell and one in Text1 belong to the same pending row. Neither reaches the table
// when it is typed, and one move to another row stores both.
void TestGrid::editsAreStoredWhenLeavingTheRow()
{
    openForm();
    typeIntoCell("Casablanca (1942)", true);
    typeIntoText1("Pedro");
    QCOMPARE(model()->index(0, 0).data().toString(), QStringLiteral("Casablanca (1942)"));
    QCOMPARE(stored("titulo").first(), QVariant("Casablanca"));
    QCOMPARE(stored("Prestamo").first(), QVariant("Ana"));

    clickCell(2);
    QCOMPARE(stored("titulo").first(), QVariant("Casablanca (1942)"));
    QCOMPARE(stored("Prestamo").first(), QVariant("Pedro"));
    QCOMPARE(stored("titulo").size(), 4);
    QVERIFY(m_desktop->shown.isEmpty());
}

void TestGrid::refusedValueIsReportedAndNothingIsLost()
{
    openForm();
    // A title of 101 characters is more than the field takes. The grid accepts it while typing,
    // and the refusal comes only when the row is stored.
    const QString tooLong(101, QLatin1Char('x'));
    typeIntoCell(tooLong, true);
    typeIntoText1("Pedro");
    m_desktop->answerMessage(QMessageBox::Ok);

    clickCell(2);
    QCOMPARE(m_desktop->shown.size(), 1);
    const MessageBox box = m_desktop->shown[0].box;
    QCOMPARE(box.text, RuntimeError::of(err::FieldTooSmall, "titulo").description());
    QCOMPARE(box.title, CommandContext::applicationTitle());
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The grid stays on the row with everything the user typed.
    QTRY_COMPARE(grid()->currentIndex().row(), 0);
    QCOMPARE(m_form->Data1.Recordset()->AbsolutePosition(), 0);
    QCOMPARE(model()->index(0, 0).data().toString(), tooLong);
    QCOMPARE(m_form->ui().Text1->text(), QStringLiteral("Pedro"));
    QCOMPARE(stored("titulo").first(), QVariant("Casablanca"));
    // The borrower was a valid value, yet it is not stored either: the row goes in as a whole or
    // not at all.
    QCOMPARE(stored("Prestamo").first(), QVariant("Ana"));

    // Only the title is typed again. "Pedro" survived the refusal, so the next move stores it
    // without another message.
    typeIntoCell("Casablanca", true);
    clickCell(2);
    QCOMPARE(m_desktop->shown.size(), 1);
    QCOMPARE(stored("Prestamo").first(), QVariant("Pedro"));
    QCOMPARE(grid()->currentIndex().row(), 2);
}

void TestGrid::escapeDropsTheRowsChanges()
{
    openForm();
    typeIntoCell("Otra", true);
    typeIntoText1("Pedro");
    // The key has to reach the grid with no cell editor open. It then drops the changes of the
    // whole row, the one in Text1 included, and not just the text of a cell.
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_Escape);
    QCOMPARE(model()->index(0, 0).data().toString(), QStringLiteral("Casablanca"));
    QCOMPARE(m_form->ui().Text1->text(), QStringLiteral("Ana"));
    // Leaving the row proves that no change is still pending: the table keeps its first values.
    clickCell(1);
    QCOMPARE(stored("titulo").first(), QVariant("Casablanca"));
    QCOMPARE(stored("Prestamo").first(), QVariant("Ana"));
}

void TestGrid::editOfAFilmDeletedElsewhereIsDropped()
{
    openForm();
    typeIntoCell("Otra", true);
    // Deletes the film behind the form's back while the grid still holds a pending edit of it.
    m_folder->exec("DELETE FROM Peliculas WHERE titulo = 'Casablanca'");
    m_desktop->answerMessage(QMessageBox::Ok);
    // The command first tries to store the pending edit. Its record no longer exists, so the user
    // gets the message instead of the list.
    m_form->ui().Todas->trigger();
    QCOMPARE(m_desktop->shown.size(), 1);
    const MessageBox box = m_desktop->shown[0].box;
    QCOMPARE(box.text, QStringLiteral("El registro se ha eliminado."));
    QCOMPARE(box.title, CommandContext::applicationTitle());
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // The edit that could not be stored is gone: the next command works.
    m_form->ui().Todas->trigger();
    QCOMPARE(m_desktop->shown.size(), 1);
    // The grid is now sorted by title while stored() reads by key, hence the different places of
    // Brazil and Zelig here and below.
    QCOMPARE(gridTitles(), (QStringList { "Alien", "Brazil", "Zelig" }));
    QCOMPARE(m_form->context().panel(1)->text(), QStringLiteral("Total Registros = 3"));
    QCOMPARE(stored("titulo"), (QVariantList { "Alien", "Zelig", "Brazil" }));
}

namespace {

// SQLite calls this as each statement starts, with the list given to sqlite3_trace_v2 as context.
// sqlite3_sql gives the text with its placeholders, so bound values do not appear in the list.
int traceStatement(unsigned, void *context, void *statement, void *)
{
    static_cast<QStringList *>(context)->append(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))));
    return 0;
}

} // namespace

void TestGrid::scrollingReadsOnlyVisibleTitlesAndNoCover()
{
    // The recursive query counts i from 1 to 3000 and adds one film for each, with two covers of
    // 4000 random bytes. With the four from init that makes 3004 films, in rows 0 to 3003.
    m_folder->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                   "INSERT INTO Peliculas (titulo, Front, back) SELECT 'Film ' || i, randomblob(4000), "
                   "randomblob(4000) FROM n");
    openForm();
    QStringList statements;
    // The trace is set on the form's own connection, after the form has opened, so it holds
    // neither the insert above nor the statements of opening.
    sqlite3 *db = m_form->Data1.Recordset()->database().handle();
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traceStatement, &statements);

    QScrollBar *bar = grid()->verticalScrollBar();
    int pages = 0;
    // The maximum is read again on each turn, so the loop follows the bar if its range grows.
    // repaint() draws at once; update() could merge several pages into one drawing and hide their
    // reads.
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep(), ++pages) {
        bar->setValue(value);
        grid()->viewport()->repaint();
    }
    // Page steps may stop short of the end: with a maximum of 100 and a step of 30 the loop visits
    // 0, 30, 60 and 90. This draws the last page as well.
    bar->setValue(bar->maximum());
    grid()->viewport()->repaint();
    // Tracing stops before the list it writes to goes out of scope.
    sqlite3_trace_v2(db, 0, nullptr, nullptr);

    QCOMPARE(grid()->rowAt(grid()->viewport()->height() - 2) >= 3000, true); // reached the end
    // Looks for the quoted column names in either case. A single statement that names a cover
    // column while scrolling fails the test.
    QCOMPARE(statements.filter(QRegularExpression("\"(Front|back)\"", QRegularExpression::CaseInsensitiveOption)),
        QStringList());
    // Two cells per visible row and page, with a margin for rows cut by the edges.
    const int visibleRows = grid()->viewport()->height() / grid()->verticalHeader()->defaultSectionSize() + 2;
    // With 12 visible rows and 5 pages the limit is 2 * 12 * 6 * 2 = 288 statements. The added
    // page is the last one drawn after the loop, and the final factor 2 is the margin. Reading all
    // 3004 films would go far beyond it.
    QVERIFY2(statements.size() <= qsizetype(2) * visibleRows * (pages + 1) * 2,
        qPrintable(QString::number(statements.size())));
    // An empty list would pass both checks above, so this makes sure that the trace recorded
    // something.
    QVERIFY(statements.size() > 0);
}

QTEST_MAIN(TestGrid)
#include "TestGrid.moc"
