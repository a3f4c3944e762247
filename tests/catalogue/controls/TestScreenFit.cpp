/*
 * The tests open the main window, the enlarged cover and the windows added by menu commands on a
 * small, scaled screen, and compare each frame with the area the screen leaves free. initTestCase
 * first makes sure that the screen is the expected one, since on a larger one the windows would
 * fit without any adapting. Each test waits until its window is exposed before it measures,
 * because position and frame are settled only then.
 */
#include "tests/support/Catalogue.h"
#include "tests/support/CoverPictures.h"
#include "ui_Form1.h"
#include "vorna/covers/CoverCommands.h"
#include "vorna/covers/Form2.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QtTest>

using namespace vorna;
using namespace vorna::test;

// Run at a scale of 2 on a 1280x1024 screen, where the windows' design sizes do not fit: both
// windows fit the screen's available area, and every control can still be reached.
class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mainWindowFits();
    void enlargedCoverFits_data();
    void enlargedCoverFits();
    void addedWindowsFit_data();
    void addedWindowsFit();

private:
    // Leaves out what the desktop reserves for panels, and is measured in the same
    // device-independent pixels as the windows' geometry.
    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

void TestScreenFit::initTestCase()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // Qt gives the geometry in device-independent pixels: 640x512 at a ratio of 2 is the 1280x1024
    // screen. If this fails, Qt Test runs none of the tests.
    QCOMPARE(screen->geometry().size() * screen->devicePixelRatio(), QSize(1280, 1024));
    QCOMPARE(screen->devicePixelRatio(), 2.0);
}

void TestScreenFit::mainWindowFits()
{
    PrivateCacheFolder cache;
    Catalogue catalogue({ { { "titulo", "Casablanca" }, { "back", quartersPicture({ 80, 50 }, "PNG") } } });
    Form1 &form = catalogue.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The frame geometry counts the title bar and borders too, which a check of the client area
    // alone would miss.
    QVERIFY2(available().contains(form.frameGeometry()),
        qPrintable(QStringLiteral("%1x%2 at %3,%4")
                       .arg(form.frameGeometry().width())
                       .arg(form.frameGeometry().height())
                       .arg(form.frameGeometry().x())
                       .arg(form.frameGeometry().y())));
    // A window cannot be made smaller than its minimum hint by its layout, so the hint itself has
    // to fit, not just the present size.
    QVERIFY(form.minimumSizeHint().width() <= available().width());
    QVERIFY(form.minimumSizeHint().height() <= available().height());
    // The status bar is whole inside the window.
    QVERIFY(form.rect().contains(form.statusBar()->geometry()));
    QVERIFY(!form.statusBar()->visibleRegion().isEmpty());
    // The client area keeps its design size and places, in a scroll area that reaches all of it.
    auto *scroll = qobject_cast<QScrollArea *>(form.centralWidget());
    QVERIFY(scroll);
    QCOMPARE(scroll->widget(), form.ui().centralwidget);
    // This comes to 792x506, wider than the 640 of the whole screen, so the area can only be
    // reached by scrolling.
    QCOMPARE(scroll->widget()->size(), QSize(11880, 7980 - 390) / 15);
    // In pixels the rectangle is 330x226 at 13,213: the control is neither moved nor shrunk to
    // fit.
    QCOMPARE(form.ui().Picture2->geometry(), QRect(195 / 15, 3195 / 15, 4950 / 15, 3390 / 15));
    for (QWidget *control : { static_cast<QWidget *>(form.ui().Picture2), static_cast<QWidget *>(form.ui().DBGrid1),
             static_cast<QWidget *>(form.ui().Picture3) }) {
        // Scrolls to the control, then maps its place into the viewport. Part of it in view is
        // enough.
        scroll->ensureWidgetVisible(control, 0, 0);
        const QRect shown = QRect(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
        QVERIFY2(scroll->viewport()->rect().intersects(shown), qPrintable(control->objectName()));
    }
    // The skin still draws the client area.
    QVERIFY(!form.ui().centralwidget->styleSheet().isEmpty());
}

void TestScreenFit::enlargedCoverFits_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("front") << 1;
    QTest::newRow("back") << 2;
}

void TestScreenFit::enlargedCoverFits()
{
    QFETCH(int, side);
    Catalogue catalogue;
    catalogue.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&catalogue.form));
    Form2 form(&catalogue.form);
    // The side is set before show(), so the window already has its size when it first appears.
    form.setUpFor(side);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const QRect frame = form.frameGeometry();
    QVERIFY2(available().contains(frame),
        qPrintable(
            QStringLiteral("%1x%2 at %3,%4").arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y())));
    // Smaller in proportion, as large as the screen allows.
    const QSize design = Form2::outerSize(side);
    // Height is the side that runs out first, so the frame fills it completely and the width
    // follows from the proportion.
    QCOMPARE(frame.height(), available().height());
    // Whole pixels cannot keep the proportion exactly: half a pixel of width at a height of 500
    // shifts it by 0.001, well within the tolerance.
    QVERIFY(qAbs(double(frame.width()) / frame.height() - double(design.width()) / design.height()) < 0.01);
}

void TestScreenFit::addedWindowsFit_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::newRow("manual") << "Manual de Vorna"
                            << "Manual de Vorna";
    QTest::newRow("gallery") << "Galería de Carátulas"
                             << "Galería de Carátulas";
    QTest::newRow("deleted films") << "Películas borradas"
                                   << "Películas borradas";
}

void TestScreenFit::addedWindowsFit()
{
    QFETCH(QString, command);
    QFETCH(QString, title);
    PrivateCacheFolder cache;
    Catalogue catalogue({ { { "titulo", "Casablanca" } } });
    catalogue.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&catalogue.form));
    const QList<QAction *> actions = catalogue.form.findChildren<QAction *>();
    // The command is found by the text the user sees, so the rows must match the action's text to
    // the letter.
    const auto action
        = std::find_if(actions.begin(), actions.end(), [&](const QAction *each) { return each->text() == command; });
    QVERIFY(action != actions.end());
    (*action)->trigger();
    // Reached only because trigger() returns while the new window is still open. One that ran its
    // own event loop would hold the test at the call.
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto window = std::find_if(windows.begin(), windows.end(),
        [&](const QWidget *each) { return each->isVisible() && each->windowTitle() == title; });
    // Checked before the iterator is used: with no visible window of that title it is the end of
    // the list and must not be dereferenced.
    QVERIFY(window != windows.end());
    QVERIFY(QTest::qWaitForWindowExposed(*window));
    const QRect frame = (*window)->frameGeometry();
    QVERIFY2(available().contains(frame),
        qPrintable(
            QStringLiteral("%1x%2 at %3,%4").arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y())));
}

QTEST_MAIN(TestScreenFit)
#include "TestScreenFit.moc"
