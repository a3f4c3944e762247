// The catalogue's update check against a real HTTP server on 127.0.0.1.
#include "common/core/ProgramFolder.h"
#include "common/update/Inet.h"
#include "tests/support/HttpServer.h"
#include "tests/support/PaintCounter.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ScriptedDesktop.h"
#include "vorna/catalogue/window/Form1.h"
#include "vorna/update/UpdateCheck.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace vorna;
using vorna::test::HttpServer;
using vorna::test::PaintCounter;
using vorna::test::ScriptedDesktop;

class TestUpdateCheck : public QObject
{
    Q_OBJECT

private slots:
    void comparesVersionAsText_data();
    void comparesVersionAsText();
    void fewerThanTwoLines_data();
    void fewerThanTwoLines();
    void downloadFailureEndsQuietly_data();
    void downloadFailureEndsQuietly();
    void updaterThatCannotStart();
    void menuItemChecksTheConfiguredLocation();
    void slowServerEndsAtTheTotalTime();
    void updateFileOverTheCap_data();
    void updateFileOverTheCap();
    void updateFileAtTheCap();
    void closeDuringTheCheckCancelsItAndEnds();
    void handOverStoresWhatWasTyped();
};

namespace {

const QString updPath = QStringLiteral("/tolvPLUS/Update_vorna/update.upd");

// A program folder, desktop and control for one check. `folder` must stay declared before
// `desktop`, which is built from its path; members are initialised in the order of declaration.
struct Run
{
    test::ProgramFolderFixture folder;
    ScriptedDesktop desktop { folder.path() };
    Inet inet;
    QStringList statuses;

    // Returns when the check is over, so callers register files on the server and queue the
    // desktop's answers beforehand. The limits default to those of `UpdateCheck` itself, so the
    // tests of the cap exercise the real values.
    void check(const QString &url, const QString &runningVersion,
        const TransferLimits &limits = UpdateCheck::updateFileLimits())
    {
        // Shortened so that the stalled-server case ends quickly, yet longer than the 300 ms gaps
        // of the slow server, which must not count as stalled.
        inet.setStallTimeout(500);
        UpdateCheck check(
            desktop, inet, [this](const QString &text) { statuses << text; }, runningVersion);
        check.setLimits(limits);
        check.Comprueba_Version(url);
    }
};

} // namespace

// Differing text is enough to hand over: an older 1.0.4 and a trailing blank both start the
// updater. Only an exact match ends with the message. Ordering versions by number is no part of
// this check.
void TestUpdateCheck::comparesVersionAsText_data()
{
    QTest::addColumn<QByteArray>("offered");
    QTest::addColumn<QString>("running");
    QTest::addColumn<bool>("handsOver");
    QTest::newRow("equal") << QByteArray("1.0.5") << "1.0.5" << false;
    QTest::newRow("trailing blank") << QByteArray("1.0.5 ") << "1.0.5" << true;
    QTest::newRow("older") << QByteArray("1.0.4") << "1.0.5" << true;
    QTest::newRow("1.0.10 offered to 1.0.9") << QByteArray("1.0.10") << "1.0.9" << true;
    QTest::newRow("1.0.9 offered to 1.0.10") << QByteArray("1.0.9") << "1.0.10" << true;
}

void TestUpdateCheck::comparesVersionAsText()
{
    QFETCH(QByteArray, offered);
    QFETCH(QString, running);
    QFETCH(bool, handsOver);
    HttpServer server;
    const QByteArray upd = "Vorna\r\n" + offered + "\r\nvorna\r\nupdate\r\n";
    server.setFile(updPath, upd);
    Run run;
    // An older and longer description left by an earlier check is replaced whole.
    test::writeAll(run.folder.file("update.upd"), "Vorna\r\n" + running.toLatin1() + "\r\nvorna\r\nupdate\r\nmore\r\n");
    // A message is expected only when the versions match, so the answer is queued only for that
    // case.
    if (!handsOver)
        run.desktop.answerMessage(QMessageBox::Ok);

    run.check(server.url(updPath), running);

    // The downloaded file stays in the program folder in both cases, byte for byte as served.
    QCOMPARE(test::readAll(run.folder.file("update.upd")), upd);
    QCOMPARE(run.desktop.problems(), QStringList());
    if (handsOver) {
        QCOMPARE(run.statuses,
            (QStringList { "Conectando", "Descargando UPD", "Comprobando Versión", "Descargando Acualización" }));
        QVERIFY(run.desktop.messages().isEmpty());
        // Exactly two events in this order: the updater is started first, and only then does the
        // application end.
        QCOMPARE(run.desktop.shown.size(), 2);
        QCOMPARE(run.desktop.shown[0].kind, test::Shown::Kind::Start);
        QCOMPARE(run.desktop.shown[0].program, inFolder(run.folder.path(), executableName("update")));
        QCOMPARE(run.desktop.shown[0].window, Desktop::Window::Normal);
        QCOMPARE(run.desktop.shown[1].kind, test::Shown::Kind::End);
    } else {
        QCOMPARE(run.statuses, (QStringList { "Conectando", "Descargando UPD", "Comprobando Versión" }));
        QCOMPARE(run.desktop.messages().size(), 1);
        const MessageBox box = run.desktop.messages().first();
        QCOMPARE(box.text, QStringLiteral("No es necesario actualizar esta versión"));
        QCOMPARE(box.title, QStringLiteral("Atención:"));
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(run.desktop.programsStarted().isEmpty());
        QVERIFY(!run.desktop.ended());
    }
}

// Lines end in CR LF. With bare line feeds the whole text counts as one line, so no version is
// found even though 1.0.6 stands in it.
void TestUpdateCheck::fewerThanTwoLines_data()
{
    QTest::addColumn<QByteArray>("upd");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one line") << QByteArray("Vorna\r\n");
    QTest::newRow("line feeds only") << QByteArray("Vorna\n1.0.6\nvorna\nupdate\n");
}

void TestUpdateCheck::fewerThanTwoLines()
{
    QFETCH(QByteArray, upd);
    HttpServer server;
    server.setFile(updPath, upd);
    Run run;
    run.desktop.answerMessage(QMessageBox::Ok);
    run.check(server.url(updPath), "1.0.5");
    QCOMPARE(run.desktop.messages().size(), 1);
    QCOMPARE(run.desktop.messages().first().text,
        QStringLiteral("El fichero de actualización descargado no indica ninguna versión."));
    QCOMPARE(run.desktop.messages().first().title, QStringLiteral("Atención:"));
    QCOMPARE(run.desktop.messages().first().icon, QMessageBox::Information);
    QVERIFY(run.desktop.programsStarted().isEmpty());
    QVERIFY(!run.desktop.ended());
    // This last status shows that the download succeeded and the check stopped while reading the
    // file.
    QCOMPARE(run.statuses.last(), QStringLiteral("Comprobando Versión"));
}

// No file is registered for the "404" row, so the server's default answer provides the failure.
void TestUpdateCheck::downloadFailureEndsQuietly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no connection") << "none";
    QTest::newRow("HTTP 404") << "404";
    QTest::newRow("URL ending in slash") << "slash";
    QTest::newRow("stalled server") << "stall";
}

void TestUpdateCheck::downloadFailureEndsQuietly()
{
    QFETCH(QString, kind);
    HttpServer server;
    QString url = server.url(updPath);
    if (kind == "none")
        url = HttpServer::unusedUrl(updPath);
    else if (kind == "slash") {
        // The server does have a body at this address offering 9.9.9. What fails is that the URL
        // gives no file name to save under.
        server.setFile("/tolvPLUS/Update_vorna/", "Vorna\r\n9.9.9\r\n");
        url = server.url("/tolvPLUS/Update_vorna/");
    } else if (kind == "stall")
        server.setStalling(updPath, "Vorna\r\n9.9.9\r\nvorna\r\nupdate\r\n");
    Run run;
    // A description left by an earlier run offers another version, but it is not read.
    test::writeAll(run.folder.file("update.upd"), "Vorna\r\n9.9.9\r\nvorna\r\nupdate\r\n");

    run.check(url, "1.0.5");

    // The check ends after the second status, before the version is compared. With no message and
    // no program start, a failed download shows the user nothing more.
    QCOMPARE(run.statuses, (QStringList { "Conectando", "Descargando UPD" }));
    QVERIFY(run.desktop.shown.isEmpty());
    QCOMPARE(test::readAll(run.folder.file("update.upd")), QByteArray("Vorna\r\n9.9.9\r\nvorna\r\nupdate\r\n"));
}

// Only a started updater may end the application. When the start fails, the user gets a message
// and the catalogue stays open.
void TestUpdateCheck::updaterThatCannotStart()
{
    HttpServer server;
    server.setFile(updPath, "Vorna\r\n1.0.6\r\nvorna\r\nupdate\r\n");
    Run run;
    run.desktop.answerStart(false);
    run.desktop.answerMessage(QMessageBox::Ok);
    run.check(server.url(updPath), "1.0.5");
    QCOMPARE(run.desktop.messages().size(), 1);
    QCOMPARE(
        run.desktop.messages().first().text, QStringLiteral("No se ha podido iniciar el programa de actualización."));
    QVERIFY(!run.desktop.ended());
}

void TestUpdateCheck::menuItemChecksTheConfiguredLocation()
{
    HttpServer server;
    // Offers the version of this very build, so the test keeps passing when the version number
    // changes.
    server.setFile("/elsewhere/update.upd", "Vorna\r\n" + versionText().toLatin1() + "\r\nvorna\r\nupdate\r\n");
    test::ProgramFolderFixture folder;
    // `Location` names a folder without a closing slash; the check appends /update.upd, as the
    // recorded request confirms.
    test::writeAll(folder.file("UPDATE.INI"), "[Update]\r\nLocation=" + server.url("/elsewhere").toLatin1() + "\r\n");
    ScriptedDesktop desktop(folder.path());
    desktop.answerMessage(QMessageBox::Ok);
    Form1 form(desktop);

    // `trigger` calls the connected slot directly, and the check waits inside it, so the results
    // can be inspected on the next line.
    form.findChild<QAction *>("Actualiza_Internet")->trigger();

    QCOMPARE(server.requests(), QStringList { "/elsewhere/update.upd" });
    QCOMPARE(desktop.messages().size(), 1);
    QCOMPARE(desktop.messages().first().text, QStringLiteral("No es necesario actualizar esta versión"));
    QCOMPARE(form.context().panel(3)->text(), QStringLiteral("Comprobando Versión"));
    QVERIFY(!desktop.ended());
}

// Handing over ends the application, so an edit still pending in a field has to reach the database
// first.
void TestUpdateCheck::handOverStoresWhatWasTyped()
{
    HttpServer server;
    server.setFile("/elsewhere/update.upd", "Vorna\r\n9.9.9\r\nvorna\r\nupdate\r\n");
    test::ProgramFolderFixture folder;
    folder.addFilm({ { "titulo", "Alien" } });
    test::writeAll(folder.file("UPDATE.INI"), "[Update]\r\nLocation=" + server.url("/elsewhere").toLatin1() + "\r\n");
    ScriptedDesktop desktop(folder.path());
    Form1 form(desktop);
    // The form is not shown in this test, so its paint step is called by hand before typing.
    form.Form_Paint();
    // The text is typed and the field is not left, so nothing but the hand-over prompts the
    // saving.
    QTest::keyClicks(form.findChild<QLineEdit *>("Text1"), "Pepe");

    form.findChild<QAction *>("Actualiza_Internet")->trigger();
    QVERIFY(desktop.ended());
    QCOMPARE(desktop.programsStarted(), QStringList { folder.file("update") });
    // The typed borrower is in the database for the single film of the fixture.
    QCOMPARE(folder.column("SELECT Prestamo FROM Peliculas"), QVariantList { "Pepe" });
}

void TestUpdateCheck::slowServerEndsAtTheTotalTime()
{
    // One byte every 300 ms: never stalled, but never done either.
    HttpServer server;
    const QByteArray upd = "Vorna\r\n1.0.6\r\nvorna\r\nupdate\r\n";
    // The 29 bytes would take nearly 9 seconds. The gaps stay below the stall timeout of 500 ms,
    // which leaves the total time of 1500 ms as the limit that ends the transfer.
    server.setSlow(updPath, upd, upd.size(), 300);
    Run run;
    test::writeAll(run.folder.file("update.upd"), "Vorna\r\n9.9.9\r\nvorna\r\nupdate\r\n");
    TransferLimits limits = UpdateCheck::updateFileLimits();
    limits.totalTimeout = 1500;

    QElapsedTimer clock;
    clock.start();
    run.check(server.url(updPath), "1.0.5", limits);

    // The lower bound allows for a timer firing slightly early; the upper one lies well below the
    // time a full download needs.
    QVERIFY2(clock.elapsed() >= 1400 && clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(run.statuses, (QStringList { "Conectando", "Descargando UPD" }));
    QVERIFY(run.desktop.shown.isEmpty());
    QVERIFY(!run.inet.StillExecuting());
    QCOMPARE(test::readAll(run.folder.file("update.upd")), QByteArray("Vorna\r\n9.9.9\r\nvorna\r\nupdate\r\n"));
}

// One size far over the cap, to show that the transfer is broken off early, and one at 65537
// bytes, to pin the exact limit.
void TestUpdateCheck::updateFileOverTheCap_data()
{
    QTest::addColumn<qint64>("size");
    QTest::newRow("100 MB") << qint64(100) * 1024 * 1024;
    QTest::newRow("one byte over 64 KiB") << qint64(64 * 1024 + 1);
}

void TestUpdateCheck::updateFileOverTheCap()
{
    QFETCH(qint64, size);
    HttpServer server;
    QByteArray upd = "Vorna\r\n1.0.6\r\nvorna\r\nupdate\r\n";
    // The padding follows four valid lines that offer 1.0.6. If the size were ignored, the updater
    // would be started and the test would fail.
    upd += QByteArray(size - upd.size(), 'x');
    server.setFile(updPath, upd);
    // Gives up the test's own hold on up to 100 MB, which is not needed once the server has the
    // body.
    upd.clear();
    Run run;
    test::writeAll(run.folder.file("update.upd"), "Vorna\r\n1.0.5\r\nvorna\r\nupdate\r\n");

    QElapsedTimer clock;
    clock.start();
    run.check(server.url(updPath), "1.0.5");

    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(run.statuses, (QStringList { "Conectando", "Descargando UPD" }));
    QVERIFY(run.desktop.shown.isEmpty());
    QCOMPARE(test::readAll(run.folder.file("update.upd")), QByteArray("Vorna\r\n1.0.5\r\nvorna\r\nupdate\r\n"));
    // The count may pass the cap by what arrives in one go, so 64 KiB of slack is allowed. At most
    // 131072 of the 100 MB may have been read.
    QVERIFY(run.inet.bytesReceived() <= 64 * 1024 + 64 * 1024);
}

// The cap is inclusive: 29 bytes of description and 65507 of padding make exactly 65536, and the
// file is saved and acted upon. One byte more is refused in the test above.
void TestUpdateCheck::updateFileAtTheCap()
{
    HttpServer server;
    QByteArray upd = "Vorna\r\n1.0.6\r\nvorna\r\nupdate\r\n";
    upd += QByteArray(qsizetype(64) * 1024 - upd.size(), 'x');
    server.setFile(updPath, upd);
    Run run;
    run.check(server.url(updPath), "1.0.5");
    QCOMPARE(test::readAll(run.folder.file("update.upd")), upd);
    QCOMPARE(run.desktop.programsStarted(), QStringList { inFolder(run.folder.path(), executableName("update")) });
}

void TestUpdateCheck::closeDuringTheCheckCancelsItAndEnds()
{
    HttpServer server;
    const QByteArray upd = "Vorna\r\n1.0.6\r\nvorna\r\nupdate\r\n";
    // One byte every 300 ms keeps the check busy for almost 9 seconds, long enough for the repaint
    // and the close to fall inside it.
    server.setSlow("/slow/update.upd", upd, upd.size(), 300);
    test::ProgramFolderFixture folder;
    test::writeAll(folder.file("UPDATE.INI"), "[Update]\r\nLocation=" + server.url("/slow").toLatin1() + "\r\n");
    ScriptedDesktop desktop(folder.path());
    Form1 form(desktop);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The check must not begin while the window is still starting up, so the test waits for that
    // to finish.
    QTRY_VERIFY(form.startupDone());

    // The window paints while the check waits, and a close ends the check at once.
    PaintCounter counter;
    form.context().panel(3)->installEventFilter(&counter);
    // `update` only schedules a paint. It is delivered while the check waits only if the check
    // keeps the event loop running.
    QTimer::singleShot(500, [&] { form.context().panel(3)->update(); });
    bool runningAtClose = false;
    QTimer::singleShot(1000, [&] {
        // Recorded at the moment of closing and verified after the check, so the test cannot pass
        // with a transfer that had already ended.
        runningAtClose = form.findChild<Inet *>("Inet1")->StillExecuting();
        form.close();
    });

    QElapsedTimer clock;
    clock.start();
    // Does not return until the check has ended; both timers above fire within this call.
    form.findChild<QAction *>("Actualiza_Internet")->trigger();

    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(runningAtClose);
    QVERIFY2(counter.paints >= 1, qPrintable(QString::number(counter.paints)));
    QVERIFY(!form.findChild<Inet *>("Inet1")->StillExecuting());
    // The status never moved on to comparing versions, so the cancelled download was not taken for
    // a finished one.
    QCOMPARE(form.context().panel(3)->text(), QStringLiteral("Descargando UPD"));
    QCOMPARE(desktop.problems(), QStringList());
    QVERIFY(desktop.messages().isEmpty());
    QVERIFY(desktop.programsStarted().isEmpty());
    // The application ends because of the close alone: no updater was started and no message
    // shown.
    QVERIFY(desktop.ended());
    // The folder held no update.upd before, and the bytes received up to the cancel must not leave
    // one.
    QVERIFY(!QFileInfo::exists(folder.file("update.upd")));
}

// `Form1` is a widget and needs a full QApplication, so the guiless main used for tests without
// windows would not do here.
QTEST_MAIN(TestUpdateCheck)
#include "TestUpdateCheck.moc"
