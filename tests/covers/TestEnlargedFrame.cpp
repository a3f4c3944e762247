#include "tests/support/CoverPictures.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ScriptedDesktop.h"
#include "ui_Form1.h"
#include "vorna/catalogue/window/Form1.h"
#include "vorna/covers/Form2.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace vorna;
using namespace vorna::test;

// The enlarged cover's outer size, frame and title bar included, as a window manager draws it.
class TestEnlargedFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outerSize_data();
    void outerSize();
};

namespace {

// What the X server and the window manager say of a window, read with their own tools.
QString ask(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    return process.waitForFinished(5000) ? QString::fromLocal8Bit(process.readAllStandardOutput()) : QString();
}

// The window's size on the X server and the frame the manager puts around it.
QSize outerSizeOf(WId window)
{
    const QString id = QString::number(window);
    const QString info = ask(QStringLiteral("xwininfo"), { QStringLiteral("-id"), id });
    const QString extents
        = ask(QStringLiteral("xprop"), { QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS") });
    const QRegularExpressionMatch width = QRegularExpression(QStringLiteral("Width: (\\d+)")).match(info);
    const QRegularExpressionMatch height = QRegularExpression(QStringLiteral("Height: (\\d+)")).match(info);
    const QRegularExpressionMatch frame
        = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    if (!width.hasMatch() || !height.hasMatch() || !frame.hasMatch())
        return {};
    // Left, right, top, bottom.
    return QSize(width.captured(1).toInt() + frame.captured(1).toInt() + frame.captured(2).toInt(),
        height.captured(1).toInt() + frame.captured(3).toInt() + frame.captured(4).toInt());
}

} // namespace

void TestEnlargedFrame::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server with a window manager");
}

void TestEnlargedFrame::outerSize_data()
{
    QTest::addColumn<bool>("front");
    QTest::addColumn<QSize>("outer");
    QTest::newRow("Frontal") << true << QSize(505, 528);
    QTest::newRow("Trasera") << false << QSize(638, 528);
}

void TestEnlargedFrame::outerSize()
{
    QFETCH(bool, front);
    QFETCH(QSize, outer);
    PrivateCacheFolder cache;
    ProgramFolderFixture folder;
    folder.addFilm({ { "titulo", "Casablanca" }, { "Front", quartersPicture({ 60, 40 }, "PNG") },
        { "back", quartersPicture({ 80, 50 }, "JPG") } });
    ScriptedDesktop desktop(folder.path());
    Form1 form(desktop);
    form.Form_Paint();
    form.show();
    // A window manager on a loaded machine may take its time to activate a window.
    constexpr int ActivationWait = 20000;
    QVERIFY(QTest::qWaitForWindowActive(&form, ActivationWait));

    QSize seen;
    QTimer::singleShot(0, &form, [&] {
        auto *view = form.findChild<Form2 *>();
        if (!view)
            return;
        if (QTest::qWaitForWindowActive(view, ActivationWait)) {
            QTest::qWait(300); // the manager's last word on the frame
            seen = outerSizeOf(view->winId());
        }
        view->close();
    });
    (front ? form.ui().V_Frontal : form.ui().V_Trasera)->trigger();

    QCOMPARE(seen, outer);
    QVERIFY(desktop.shown.isEmpty());
}

QTEST_MAIN(TestEnlargedFrame)
#include "TestEnlargedFrame.moc"
