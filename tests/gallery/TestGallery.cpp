/*
 * Drives the cover gallery and the main form together on a small catalogue, and checks after each
 * action that both agree on the films shown and on the current one. Every test gets a fresh
 * catalogue and cache folder from init(), then calls open(), which leaves the window in m_gallery;
 * titles(), picture() and click() read that member and need open() first. Answers to dialogs are
 * queued on the catalogue's desktop before the action that asks for them. cleanup() fails a test
 * that leaves an answer unused or a problem recorded.
 */
#include "tests/support/BoxComparison.h"
#include "tests/support/Catalogue.h"
#include "tests/support/CoverPictures.h"
#include "tests/support/FormControls.h"
#include "tests/support/HostilePictures.h"
#include "ui_Form1.h"
#include "vorna/catalogue/controls/GridController.h"
#include "vorna/catalogue/controls/WaitCursor.h"
#include "vorna/covers/Form2.h"
#include "vorna/covers/core/Basico.h"
#include "vorna/gallery/CoverThumbnails.h"
#include "vorna/gallery/GalleryCommands.h"
#include "vorna/gallery/GalleryList.h"
#include "vorna/gallery/GalleryModel.h"
#include "vorna/gallery/GalleryWindow.h"

#include <QAccessible>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

using namespace vorna;
using namespace vorna::test;
using vorna::gallery::GalleryWindow;

// The gallery of covers, through the real main window: what it shows and in which order, how it
// follows the main window and moves it, the enlarged cover, and covers that cannot be shown.
class TestGallery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensOnceWithTheViewInOrder();
    void followsTheMainWindow_data();
    void followsTheMainWindow();
    void selectingMovesTheMainWindow();
    void aRefusedStoreKeepsTheRow();
    void takesNothingWhileTheMainWindowIsBusy();
    void pagingMovesTheMainWindow();
    void enlargesTheFrontCover_data();
    void enlargesTheFrontCover();
    void coversThatCannotBeShownShowThePlaceholder();
    void followsAStoredFilm();
    void readableUnderADarkPalette();
    void closesWithTheMainWindow();

private:
    // Triggers the menu command and waits for the window and its covers. Null means that one of
    // these did not come in time, so callers wrap the call in QVERIFY.
    GalleryWindow *open();
    QStringList titles() const;
    QPixmap picture(int row) const;
    // Clicks a film in the gallery, as the user does.
    void click(int row);

    // Declared before the catalogue so that it is destroyed after it, the same order cleanup()
    // keeps.
    std::unique_ptr<PrivateCacheFolder> m_cache;
    std::unique_ptr<Catalogue> m_catalogue;
    // Not owned: the window is a child of the main form and can be deleted before the test ends.
    GalleryWindow *m_gallery = nullptr;
};

namespace {

// The two shapes differ so that the size of a thumbnail tells which picture it was made from.
const QByteArray Portrait = quartersPicture({ 300, 450 }, "JPG");
const QByteArray Landscape = quartersPicture({ 400, 200 }, "PNG");

// Key order differs from title order, two films are lent, two are seen and two have a front cover,
// so the views give lists that can be told apart. Alien has a back cover of the other shape: a
// gallery that took the back by mistake would show the wrong size.
QList<QVariantMap> films()
{
    // In key order: the table's order at start-up.
    return {
        { { "titulo", "Tiburón" }, { "Front", Portrait }, { "Prestamo", "Ana" } },
        { { "titulo", "Casablanca" }, { "Vista", true } },
        { { "titulo", "Alien" }, { "Front", Landscape }, { "back", Portrait }, { "Vista", true } },
        { { "titulo", "El ángel exterminador, una película de Luis Buñuel" }, { "Prestamo", "Luis" } },
    };
}

} // namespace

// QtTest runs this before every test function and again before each data row, so no row sees the
// changes of another.
void TestGallery::init()
{
    m_cache = std::make_unique<PrivateCacheFolder>();
    m_catalogue = std::make_unique<Catalogue>(films());
    m_catalogue->form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_catalogue->form));
}

void TestGallery::cleanup()
{
    m_gallery = nullptr;
    // Copied out because the list is reached through the catalogue, which is destroyed before the
    // problems are judged.
    const QStringList problems = m_catalogue->desktop.problems();
    // An answer still queued means that a dialog the test counted on never appeared.
    QCOMPARE(m_catalogue->desktop.pendingAnswers(), 0);
    m_catalogue.reset();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    m_cache.reset();
}

GalleryWindow *TestGallery::open()
{
    m_catalogue->trigger("Galeria");
    // The gallery is a window of its own, yet still a child of the form in the object tree, which
    // is how it is found.
    m_gallery = m_catalogue->form.findChild<GalleryWindow *>();
    if (!m_gallery || !QTest::qWaitForWindowExposed(m_gallery))
        return nullptr;
    // Every cover on screen decoded.
    if (!QTest::qWaitFor([this] { return m_gallery->coversDone(); }))
        return nullptr;
    return m_gallery;
}

QStringList TestGallery::titles() const
{
    QStringList shown;
    const QAbstractItemModel &model = m_gallery->model();
    for (int row = 0; row < model.rowCount(); ++row)
        shown << model.index(row, 0).data().toString();
    return shown;
}

QPixmap TestGallery::picture(int row) const
{
    // Compared by cacheKey() elsewhere: equal keys mean the very same pixmap, not just one that
    // looks alike.
    return m_gallery->model().index(row, 0).data(Qt::DecorationRole).value<QPixmap>();
}

void TestGallery::click(int row)
{
    gallery::GalleryList &list = m_gallery->list();
    const QModelIndex index = list.model()->index(row, 0);
    // visualRect() is in viewport coordinates, so a row scrolled out of sight would give a point
    // outside the viewport and the click would miss.
    list.scrollTo(index);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(index).center());
}

void TestGallery::opensOnceWithTheViewInOrder()
{
    // Nothing of it exists before it is opened.
    QVERIFY(!m_catalogue->form.findChild<GalleryWindow *>());
    const QList<QAction *> items = m_catalogue->form.ui().Ver->actions();
    QCOMPARE(items.last(), m_catalogue->form.ui().Galeria);
    QCOMPARE(items.last()->text(), QStringLiteral("Galería de Carátulas"));
    QVERIFY(items.last()->shortcut().isEmpty());
    QVERIFY(items[items.size() - 2]->isSeparator());
    QCOMPARE(items[items.size() - 3], m_catalogue->form.ui().Repetidas);

    QVERIFY(open());
    QCOMPARE(m_gallery->windowTitle(), QStringLiteral("Galería de Carátulas"));
    QVERIFY(m_gallery->isWindow());
    // Not skinned: the skin is the main window's client area's.
    QVERIFY(!m_catalogue->form.centralWidget()->isAncestorOf(m_gallery));
    // The table's own order, as the grid shows it at start-up.
    QCOMPARE(titles(), m_catalogue->gridTitles().mid(0, 4));
    // The comparison above would also pass if grid and gallery were wrong in the same way; the
    // literal list fixes the order itself.
    QCOMPARE(titles(),
        QStringList({ "Tiburón", "Casablanca", "Alien", "El ángel exterminador, una película de Luis Buñuel" }));
    QCOMPARE(
        m_gallery->findChild<QStatusBar *>()->findChild<QLabel *>()->text(), QStringLiteral("Total Registros = 4"));
    // Every film by its title, whole in the tooltip, for the accessibility tools too.
    const QModelIndex last = m_gallery->model().index(3, 0);
    QCOMPARE(
        last.data(Qt::ToolTipRole).toString(), QStringLiteral("El ángel exterminador, una película de Luis Buñuel"));
    QCOMPARE(last.data(Qt::AccessibleTextRole).toString(), last.data().toString());
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&m_gallery->list());
    QVERIFY(list);
    QStringList accessible;
    for (int child = 0; child < list->childCount(); ++child)
        accessible << list->child(child)->text(QAccessible::Name);
    // Comparing whole lists also proves that there is one accessible child per film and none
    // besides.
    QCOMPARE(accessible, titles());
    // The current film of the main window is current here.
    QCOMPARE(m_gallery->list().currentIndex().row(), 0);

    // Covers fit their box with their aspect ratio kept; a film without one shows the placeholder.
    QCOMPARE(picture(0).size(), QSize(113, 170));
    // The box is 120 by 170. Portrait, 300 by 450, is limited by the height: 300 * 170 / 450 gives
    // 113. Landscape, 400 by 200, is limited by the width: 200 * 120 / 400 gives 60.
    QCOMPARE(picture(2).size(), QSize(120, 60));
    QCOMPARE(picture(1).cacheKey(), m_gallery->model().placeholder().cacheKey());
    QCOMPARE(picture(1).size(), GalleryWindow::CoverBox);
    QVERIFY(near(QColor(picture(0).toImage().pixel(5, 5)), QuarterColours[0], 40));

    // A second use brings the same window to the front.
    m_catalogue->trigger("Galeria");
    // One element, and the same pointer: the second trigger neither added a window nor replaced
    // the first.
    QCOMPARE(m_catalogue->form.findChildren<GalleryWindow *>(), QList<GalleryWindow *> { m_gallery });
    QVERIFY(m_gallery->isVisible());
    QVERIFY(m_catalogue->desktop.shown.isEmpty());
}

void TestGallery::followsTheMainWindow_data()
{
    // Mostly the name of a menu action to trigger. "titulo", "Clave", "delete" and "new" have
    // branches of their own in the test, because they need an answer, a header click or keys.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("Todas") << "Todas"
                           << QStringList { "Alien", "Casablanca", "El ángel exterminador, una película de Luis Buñuel",
                                  "Tiburón" };
    QTest::newRow("Prestadas") << "Prestadas"
                               << QStringList { "El ángel exterminador, una película de Luis Buñuel", "Tiburón" };
    QTest::newRow("Vistas Si") << "Si" << QStringList { "Alien", "Casablanca" };
    // The test answers the search with "i", which every title but Casablanca contains.
    QTest::newRow("en Titulo") << "titulo"
                               << QStringList { "Alien", "El ángel exterminador, una película de Luis Buñuel",
                                      "Tiburón" };
    // The expected list equals the opening order, so here the effect of the sort is seen in the
    // current film, which goes from row 2 back to row 0.
    QTest::newRow("header sort by Clave")
        << "Clave"
        << QStringList { "Tiburón", "Casablanca", "Alien", "El ángel exterminador, una película de Luis Buñuel" };
    QTest::newRow("a film deleted") << "delete"
                                    << QStringList { "Casablanca", "Alien",
                                           "El ángel exterminador, una película de Luis Buñuel" };
    QTest::newRow("a new film") << "new"
                                << QStringList { "Tiburón", "Casablanca", "Alien",
                                       "El ángel exterminador, una película de Luis Buñuel", "Zama" };
}

void TestGallery::followsTheMainWindow()
{
    QFETCH(QString, command);
    QFETCH(QStringList, shown);
    QVERIFY(open());
    // Another film current first, so that a view is seen to make its first film current.
    m_catalogue->selectRow(2);
    QCOMPARE(m_gallery->list().currentIndex().row(), 2);

    QTableView *grid = m_catalogue->grid();
    if (command == "delete" || command == "new") {
        // Keys reach the grid's editor through the focus, and the gallery just opened may be the
        // active window, so the main window has to be activated first.
        m_catalogue->form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_catalogue->form));
        grid->setFocus();
    }
    // The row expected to be current afterwards, in the main window and in the gallery alike.
    int current = 0;
    if (command == "titulo") {
        m_catalogue->desktop.answerInput(QStringLiteral("i"));
        m_catalogue->trigger("titulo");
    } else if (command == "Clave") {
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
            QPoint(grid->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    } else if (command == "delete") {
        m_catalogue->selectRow(0);
        grid->selectRow(0);
        // Queued before the key, since the confirmation is asked for while the key press is being
        // handled.
        m_catalogue->desktop.answerMessage(QMessageBox::Yes);
        QTest::keyClick(grid, Qt::Key_Delete);
    } else if (command == "new") {
        // Row 4 is the line after the four films, where the grid takes a new one. The first letter
        // opens the cell's editor, the others go to that line edit, and Down leaves the row so
        // that the film is stored.
        m_catalogue->selectRow(4);
        QTest::keyClicks(grid, QStringLiteral("Z"));
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ama"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        current = 5; // the new-row line after it: no film of the gallery
    } else {
        m_catalogue->trigger(qPrintable(command));
    }
    // A changed view can bring other covers on screen; their pictures are compared below only once
    // they are decoded.
    QTRY_VERIFY(m_gallery->coversDone());
    QCOMPARE(titles(), shown);
    QCOMPARE(m_gallery->findChild<QStatusBar *>()->findChild<QLabel *>()->text(),
        QStringLiteral("Total Registros = %1").arg(shown.size()));
    // For "new", current is 5 and five films are shown, so the gallery must have no current item
    // at all.
    if (current < shown.size()) {
        QCOMPARE(m_catalogue->form.Data1.Recordset()->AbsolutePosition(), current);
        QCOMPARE(m_gallery->list().currentIndex().row(), current);
    } else {
        QVERIFY(!m_gallery->list().currentIndex().isValid());
    }
    // Its covers are the films' own.
    for (int row = 0; row < shown.size(); ++row) {
        const bool covered = shown[row] == "Tiburón" || shown[row] == "Alien";
        QCOMPARE(picture(row).cacheKey() != m_gallery->model().placeholder().cacheKey(), covered);
    }
    // Deleting has asked its question, so that message is dropped before the check that no command
    // showed any.
    if (command == "delete")
        m_catalogue->desktop.clear();
    QVERIFY(m_catalogue->desktop.messages().isEmpty());
}

void TestGallery::selectingMovesTheMainWindow()
{
    QVERIFY(open());
    // What is typed in the current film's details is stored before another film is chosen.
    auto *lent = m_catalogue->form.ui().Text1;
    lent->setFocus();
    lent->selectAll();
    QTest::keyClicks(lent, QStringLiteral("Berta"));
    // Choosing another film here is what stores the edited text; nothing else in the test saves
    // it.
    click(2);
    QCOMPARE(m_catalogue->folder.column("SELECT Prestamo FROM Peliculas WHERE titulo = 'Tiburón'"),
        QVariantList { "Berta" });
    // The recordset, the grid widget and the grid of the command context each report a current
    // row, and all three must agree.
    QCOMPARE(m_catalogue->form.Data1.Recordset()->AbsolutePosition(), 2);
    QCOMPARE(m_catalogue->grid()->currentIndex().row(), 2);
    QCOMPARE(m_catalogue->form.context().grid().currentRow(), 2);
    // The details and the cover boxes follow, as for a row change of the grid.
    QVERIFY(m_catalogue->form.ui().Check1->isChecked());
    QVERIFY(!m_catalogue->form.ui().Picture1->pixmap().isNull());
    QVERIFY(!m_catalogue->form.ui().Picture2->pixmap().isNull());

    // By keyboard alone.
    m_gallery->list().setFocus();
    // Each key starts where the one before it ended: from 2 Left goes to 1, End to 3, Home to 0
    // and Right to 1. The last row, Casablanca, is what the check after the loop relies on.
    for (const auto &[key, row] : std::initializer_list<std::pair<Qt::Key, int>> {
             { Qt::Key_Left, 1 }, { Qt::Key_End, 3 }, { Qt::Key_Home, 0 }, { Qt::Key_Right, 1 } }) {
        QTest::keyClick(&m_gallery->list(), key);
        QCOMPARE(m_catalogue->form.Data1.Recordset()->AbsolutePosition(), row);
        QCOMPARE(m_catalogue->grid()->currentIndex().row(), row);
    }
    QVERIFY(m_catalogue->form.ui().Picture1->pixmap().isNull()); // Casablanca has no cover
    QVERIFY(m_catalogue->desktop.shown.isEmpty());
}

void TestGallery::pagingMovesTheMainWindow()
{
    // Numbers are padded to two digits so that title order is also number order. One film in ten
    // has a cover, which mixes pictures and placeholders on a screen.
    for (int film = 0; film < 60; ++film)
        m_catalogue->folder.addFilm({ { "titulo", QStringLiteral("Película %1").arg(film, 2, 10, QLatin1Char('0')) },
            { "Front", film % 10 ? QByteArray() : Portrait } });
    // Run before the gallery opens, so that it starts with all 64 films.
    m_catalogue->trigger("Todas");
    QVERIFY(open());
    gallery::GalleryList &list = m_gallery->list();
    list.setFocus();
    const auto [first, last] = list.visibleRows();
    QCOMPARE(first, 0);
    // The last of the 64 films is row 63. If it were already visible, everything would fit on one
    // screen and paging would prove nothing.
    QVERIFY(last < 63);
    // A screen down and back: the main window follows, and the gallery has decoded what it shows.
    int previous = 0;
    for (Qt::Key key : { Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp }) {
        QTest::keyClick(&list, key);
        const int row = list.currentIndex().row();
        // Just the direction is checked, as the number of rows in a page depends on the size of
        // the window and its fonts.
        QVERIFY(key == Qt::Key_PageDown ? row > previous : row < previous);
        QCOMPARE(m_catalogue->form.Data1.Recordset()->AbsolutePosition(), row);
        QCOMPARE(m_catalogue->grid()->currentIndex().row(), row);
        QTRY_VERIFY(m_gallery->screenDecoded());
        const auto [top, bottom] = list.visibleRows();
        QVERIFY(top <= row && row <= bottom);
        previous = row;
    }
    QVERIFY(m_catalogue->desktop.shown.isEmpty());
}

void TestGallery::aRefusedStoreKeepsTheRow()
{
    QVERIFY(open());
    auto *lent = m_catalogue->form.ui().Text1;
    lent->setFocus();
    lent->selectAll();
    const QString tooLong(51, QLatin1Char('x'));
    QTest::keyClicks(lent, tooLong);
    // Queued before the click, because the click starts the store and the store shows the error.
    m_catalogue->desktop.answerMessage(QMessageBox::Ok);
    click(2);
    const MessageBox refused { RuntimeError::of(err::FieldTooSmall, "Prestamo").description(),
        CommandContext::applicationTitle(), QMessageBox::Critical, QMessageBox::Ok };
    // Exactly one message: putting the old row back must not try the store, and report it, a
    // second time.
    QCOMPARE(m_catalogue->desktop.messages(), QList<MessageBox> { refused });
    // Waited for, since the grid may return to its row only after the click has been handled.
    QTRY_COMPARE(m_catalogue->grid()->currentIndex().row(), 0);
    QCOMPARE(m_catalogue->form.Data1.Recordset()->AbsolutePosition(), 0);
    QCOMPARE(m_gallery->list().currentIndex().row(), 0);
    QCOMPARE(lent->text(), tooLong); // still there to be corrected
    QCOMPARE(
        m_catalogue->folder.column("SELECT Prestamo FROM Peliculas WHERE titulo = 'Tiburón'"), QVariantList { "Ana" });
}

void TestGallery::takesNothingWhileTheMainWindowIsBusy()
{
    QVERIFY(open());
    {
        // The main window is busy for as long as this object lives; its end at the closing brace
        // must enable the gallery again.
        const WaitCursor busy(m_catalogue->form.context(), WaitCursor::Commands::Refused);
        QVERIFY(!m_gallery->isEnabled());
        click(2);
        m_gallery->list().setFocus();
        QTest::keyClick(&m_gallery->list(), Qt::Key_End);
        QCOMPARE(m_catalogue->form.Data1.Recordset()->AbsolutePosition(), 0);
        QCOMPARE(m_gallery->list().currentIndex().row(), 0);
    }
    QVERIFY(m_gallery->isEnabled());
    // The same click as inside the block. That it works now shows that it was refused before, not
    // badly aimed.
    click(2);
    QCOMPARE(m_catalogue->form.Data1.Recordset()->AbsolutePosition(), 2);
    QVERIFY(m_catalogue->desktop.shown.isEmpty());
}

void TestGallery::enlargesTheFrontCover_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Return") << true;
    QTest::newRow("double click") << false;
}

void TestGallery::enlargesTheFrontCover()
{
    QFETCH(bool, byKey);
    QVERIFY(open());
    // Alien, whose front and back pictures differ, so the wrong one would be noticed.
    click(2);
    QString title;
    QSize outer;
    // Started before the key or double click, whose handling runs the events of the enlarged view.
    // The callback notes title and size while the view exists, then closes it to let the test go
    // on. If there is no view, title stays empty and the comparison below fails.
    QTimer::singleShot(0, m_gallery, [&] {
        if (auto *view = m_catalogue->form.findChild<Form2 *>()) {
            title = view->windowTitle();
            outer = view->frameGeometry().size();
            view->close();
        }
    });
    gallery::GalleryList &list = m_gallery->list();
    if (byKey) {
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Return);
    } else {
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.currentIndex()).center());
    }
    QCOMPARE(title, QStringLiteral("Front"));
    QCOMPARE(outer, Form2::outerSize(1));
    // The file holds the bytes of the front cover exactly as stored, not a scaled or re-encoded
    // picture.
    QCOMPARE(readAll(Basico::fichero_caratula), Landscape);
    QVERIFY(!m_catalogue->form.findChild<Form2 *>());
    QVERIFY(m_catalogue->desktop.shown.isEmpty());
}

void TestGallery::coversThatCannotBeShownShowThePlaceholder()
{
    // Each of these fails in its own way. The first would unpack to 2.5 thousand million pixels
    // from a small file.
    const QList<QByteArray> hostile = {
        zeroPng({ 50000, 50000 }, 8, 2, 1), // a decompression bomb
        svgNaming(QStringLiteral("/etc/passwd")), // a drawing, never decoded
        Landscape.left(40), // cut short after its header
        QByteArray("no es una imagen"), progressiveJpeg({ 64, 64 }, 400), // scans past the budget
    };
    for (int film = 0; film < hostile.size(); ++film)
        m_catalogue->folder.addFilm({ { "titulo", QStringLiteral("Mala %1").arg(film) }, { "Front", hostile[film] } });
    m_catalogue->trigger("Todas");
    QVERIFY(open());
    const QStringList shown = titles();
    QCOMPARE(shown.size(), 4 + hostile.size());
    const qint64 placeholder = m_gallery->model().placeholder().cacheKey();
    for (int film = 0; film < hostile.size(); ++film) {
        const int row = int(shown.indexOf(QStringLiteral("Mala %1").arg(film)));
        QVERIFY(row >= 0);
        // Covers are waited for on screen, so each film has to be brought into view before its
        // result can be judged.
        m_gallery->list().scrollTo(m_gallery->model().index(row, 0));
        QTRY_VERIFY(m_gallery->coversDone());
        // An entry for the key shows that the attempt is over; without this check a cover still
        // waiting would pass as a placeholder too.
        QVERIFY2(m_gallery->thumbnails().find(m_gallery->model().keyAt(row)), "decoded");
        QCOMPARE(picture(row).cacheKey(), placeholder);
    }
    // The good covers beside them are shown.
    QVERIFY(picture(int(shown.indexOf("Alien"))).cacheKey() != placeholder);
    QVERIFY(m_catalogue->desktop.shown.isEmpty());
}

void TestGallery::followsAStoredFilm()
{
    QVERIFY(open());
    const qint64 placeholder = m_gallery->model().placeholder().cacheKey();
    // Casablanca starts without a cover, so the picture seen later can only come from the
    // insertion.
    QCOMPARE(picture(1).cacheKey(), placeholder);
    // A cover inserted for Casablanca, and its title changed in the grid.
    m_catalogue->selectRow(1);
    writeAll(m_catalogue->folder.file("nueva.png"), Landscape);
    // The click on the empty cover box opens a file dialog, so its answer has to be ready
    // beforehand.
    m_catalogue->desktop.answerFile(m_catalogue->folder.file("nueva.png"));
    QTest::mouseClick(m_catalogue->form.ui().Picture1, Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_VERIFY(m_gallery->coversDone());
    QCOMPARE(picture(1).size(), QSize(120, 60));
    m_catalogue->grid()->model()->setData(
        m_catalogue->grid()->model()->index(1, 0), QStringLiteral("Casablanca (1942)"));
    // An edited row is stored when it is left, so the move to another film comes before the title
    // is checked.
    m_catalogue->selectRow(2);
    QCOMPARE(m_gallery->model().index(1, 0).data().toString(), QStringLiteral("Casablanca (1942)"));
    QCOMPARE(m_gallery->list().currentIndex().row(), 2);
    QCOMPARE(m_catalogue->desktop.shown.size(), 1); // the file dialog
}

void TestGallery::readableUnderADarkPalette()
{
    QVERIFY(open());
    QPalette dark = m_gallery->palette();
    dark.setColor(QPalette::Window, QColor(32, 32, 32));
    dark.setColor(QPalette::Base, QColor(24, 24, 24));
    dark.setColor(QPalette::Button, QColor(48, 48, 48));
    dark.setColor(QPalette::Mid, QColor(96, 96, 96));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    // Set on the window alone: the list must take it over from its parent, and the placeholder
    // must be drawn anew.
    m_gallery->setPalette(dark);
    // The placeholder is drawn in the palette's own colours, the titles in its text colour.
    const QImage placeholder = picture(1).toImage();
    // The centre shows the Button colour and the corner, where the border runs, the Mid colour.
    QCOMPARE(QColor(placeholder.pixel(placeholder.width() / 2, placeholder.height() / 2)), QColor(48, 48, 48));
    QCOMPARE(QColor(placeholder.pixel(0, 0)), QColor(96, 96, 96));
    QCOMPARE(m_gallery->list().palette().color(QPalette::Text), QColor(230, 230, 230));
}

void TestGallery::closesWithTheMainWindow()
{
    QVERIFY(open());
    // Becomes null when the window is destroyed, which tells a deleted window from a merely hidden
    // one.
    QPointer<GalleryWindow> gallery = m_gallery;
    // Closed by itself, it goes with its pictures; opened again, it is made anew.
    gallery->close();
    // Waited for, as the deletion may follow the close only when events run. Until open() sets it
    // again, m_gallery must not be used.
    QTRY_VERIFY(!gallery);
    QVERIFY(open());
    gallery = m_gallery;
    // The form is closed here but not destroyed, so the gallery must go because of the close and
    // not with its parent.
    m_catalogue->form.close();
    QTRY_VERIFY(!gallery);
}

QTEST_MAIN(TestGallery)
#include "TestGallery.moc"
