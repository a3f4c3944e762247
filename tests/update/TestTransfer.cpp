// The transfer control and Descarga_Fichero against a real HTTP server on 127.0.0.1.
#include "common/core/ProgramFolder.h"
#include "common/update/DescargaFichero.h"
#include "common/update/Inet.h"
#include "tests/support/ExpectError.h"
#include "tests/support/HttpServer.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace vorna;
using vorna::test::HttpServer;

// Downloads files through `Descarga_Fichero` and an `Inet` control from a local HTTP server, and
// checks what ends up on disk. The call blocks its caller but keeps the event loop running, so the
// tests use timers to look at, reuse or cancel the control in the middle of a transfer. Each test
// has its own server, temporary folder and control. A successful call returns true and a failed
// one raises an error. A call on a busy control returns false.
class TestTransfer : public QObject
{
    Q_OBJECT

private slots:
    void writesBodyUnchanged();
    void replacesLongerFileWhole();
    void failures_data();
    void failures();
    void busyControlReturnsAtOnce();
    void eventsRunDuringTransfer();
    void cancelEndsTheTransfer();
};

namespace {

// 7 and 256 share no factor, so the low byte of i * 7 takes all 256 values in each run of 256
// bytes. The body thus holds zero bytes, CR and LF, which a text-mode write or a zero-terminated
// copy would damage.
QByteArray binaryBody()
{
    QByteArray body;
    for (int i = 0; i < 70000; ++i)
        body += char(i * 7);
    return body;
}

} // namespace

void TestTransfer::writesBodyUnchanged()
{
    HttpServer server;
    const QByteArray body = binaryBody();
    server.setFile("/tolvPLUS/Update_vorna/update_vorna", body);
    QTemporaryDir folder;
    Inet inet;
    // Only a folder is passed; the file takes its name from the last part of the URL.
    QVERIFY(Descarga_Fichero(inet, server.url("/tolvPLUS/Update_vorna/update_vorna"), folder.path()));
    QCOMPARE(test::readAll(inFolder(folder.path(), "update_vorna")), body);
    QVERIFY(!inet.StillExecuting());
}

void TestTransfer::replacesLongerFileWhole()
{
    HttpServer server;
    server.setFile("/u/update.upd", "Vorna\r\n1.0.6\r\n");
    QTemporaryDir folder;
    const QString path = inFolder(folder.path(), "update.upd");
    // The old content is longer than the new one, so overwriting without cutting the file off
    // would leave its tail behind.
    test::writeAll(path, "An old update description\r\nthat was much longer\r\nthan the new one\r\nx\r\n");
    Inet inet;
    QVERIFY(Descarga_Fichero(inet, server.url("/u/update.upd"), folder.path()));
    QCOMPARE(test::readAll(path), QByteArray("Vorna\r\n1.0.6\r\n"));
}

// `route` selects what the server is set up to do and which limits apply. `fetched` is the path
// asked for, or "none" for an address where nothing listens. An empty route registers nothing,
// which gives the 404.
void TestTransfer::failures_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("fetched");
    QTest::newRow("no connection") << ""
                                   << "none";
    QTest::newRow("HTTP 404") << ""
                              << "/u/update.upd";
    QTest::newRow("HTTP 500 with a body") << "error"
                                          << "/u/update.upd";
    QTest::newRow("URL ending in slash") << "folder"
                                         << "/u/";
    QTest::newRow("stalled server") << "stall"
                                    << "/u/update.upd";
    QTest::newRow("body over the limit") << "large"
                                         << "/u/update.upd";
    QTest::newRow("body over the limit of the call") << "large for the call"
                                                     << "/u/update.upd";
    QTest::newRow("a byte at a time past the total time") << "trickle"
                                                          << "/u/update.upd";
    QTest::newRow("a byte at a time below the rate floor") << "trickle below the floor"
                                                           << "/u/update.upd";
}

void TestTransfer::failures()
{
    QFETCH(QString, route);
    // A misspelt route would match no branch below, end as a plain 404 and pass without testing
    // its own case.
    QVERIFY2(QStringList({ "", "error", "folder", "stall", "large", "large for the call", "trickle",
                             "trickle below the floor" })
                 .contains(route),
        "unknown route");
    QFETCH(QString, fetched);
    HttpServer server;
    // The error, folder and stall routes each offer a body, so what must stop it from being saved
    // is the status, the missing file name or the stall. The 4000 bytes of the stalling body stay
    // below the control's limit of 4096, so size is not what ends it.
    if (route == "error")
        server.setFile("/u/update.upd", "Vorna\r\n9.9.9\r\n", 500);
    else if (route == "folder")
        server.setFile("/u/", "Vorna\r\n9.9.9\r\n");
    else if (route == "stall")
        server.setStalling("/u/update.upd", QByteArray(4000, 'x'));
    else if (route == "large")
        server.setFile("/u/update.upd", QByteArray(5000, 'x'));
    else if (route == "large for the call")
        server.setFile("/u/update.upd", QByteArray(1025, 'x'));
    else if (route.startsWith("trickle"))
        server.setSlow("/u/update.upd", QByteArray(100, 'x'), 100, 150);
    TransferLimits limits;
    // The 1025 bytes exceed the 1024 allowed for this call but not the control's 4096, so only the
    // limit of the call can end the transfer.
    if (route == "large for the call")
        limits.maximumSize = 1024;
    else if (route == "trickle")
        limits.totalTimeout = 800;
    else if (route == "trickle below the floor") {
        // One byte every 150 ms is about 7 bytes a second, far below this floor. The grace period
        // lets a transfer start up before its rate is judged.
        limits.minimumRate = 1000;
        limits.rateGrace = 600;
    }
    const QString url = fetched == "none" ? HttpServer::unusedUrl("/u/update.upd") : server.url(fetched);

    QTemporaryDir folder;
    const QString old = inFolder(folder.path(), "update.upd");
    test::writeAll(old, "Vorna\r\n1.0.5\r\n");
    Inet inet;
    // The gaps of 150 ms in the trickle routes are shorter than this, so the stall timeout never
    // ends them and their own limits must. The control's 4096 in turn is what stops the 5000 bytes
    // of the large route.
    inet.setStallTimeout(400);
    inet.setMaximumSize(4096);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(test::raisedError([&] { Descarga_Fichero(inet, url, folder.path(), limits); }));
    QVERIFY2(clock.elapsed() < 10000, "the failure took too long");
    // The lower bounds show that the intended limit ended the transfer and not some earlier error.
    // They sit slightly under the set times of 400, 800 and 600 ms because timers may fire a
    // little early. Left alone, a trickle of 100 bytes would take about 15 seconds.
    if (route == "stall")
        QVERIFY2(clock.elapsed() >= 350, "a stalled transfer ends at its time limit");
    if (route == "trickle")
        QVERIFY2(clock.elapsed() >= 750 && clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    if (route == "trickle below the floor")
        QVERIFY2(clock.elapsed() >= 550 && clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!inet.StillExecuting());
    // What was there stays as it was, and nothing else is written.
    QCOMPARE(test::readAll(old), QByteArray("Vorna\r\n1.0.5\r\n"));
    // Hidden files are listed too, so a leftover partial file with a dotted name would be noticed.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "update.upd" });
}

void TestTransfer::busyControlReturnsAtOnce()
{
    HttpServer server;
    server.setSlow("/u/update.upd", "Vorna\r\n1.0.6\r\n", 3, 100);
    server.setFile("/u/other.upd", "x");
    QTemporaryDir folder;
    Inet inet;
    // Three outcomes are kept apart: empty if the timer never fired during the transfer, false if
    // the control was busy, true if a second download ran.
    std::optional<bool> second;
    int reported = 0;
    // Fires inside the outer call below, while the three pieces sent 100 ms apart are still
    // arriving.
    QTimer::singleShot(50, [&] {
        QVERIFY(inet.StillExecuting());
        // An exception must not escape into Qt's event loop, so it is counted here and checked
        // after the transfer.
        try {
            second = Descarga_Fichero(inet, server.url("/u/other.upd"), folder.path());
        } catch (const RuntimeError &) {
            ++reported;
        }
    });
    QVERIFY(Descarga_Fichero(inet, server.url("/u/update.upd"), folder.path()));
    QCOMPARE(second, std::optional<bool>(false));
    QCOMPARE(reported, 0);
    // The second call must return before it sends a request; the server saw only the first.
    QCOMPARE(server.requests(), QStringList { "/u/update.upd" });
}

void TestTransfer::eventsRunDuringTransfer()
{
    HttpServer server;
    server.setSlow("/u/update_vorna", binaryBody(), 6, 100);
    QTemporaryDir folder;
    Inet inet;
    int ticks = 0;
    qint64 receivedDuringTransfer = 0;
    QTimer timer;
    // Runs only if the transfer lets events through. Six pieces 100 ms apart last about half a
    // second, room for some ten ticks of 50 ms; five are demanded to leave slack on a busy
    // machine.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        receivedDuringTransfer = qMax(receivedDuringTransfer, inet.bytesReceived());
    });
    timer.start(50);
    QVERIFY(Descarga_Fichero(inet, server.url("/u/update_vorna"), folder.path()));
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    QVERIFY(receivedDuringTransfer > 0);
    QCOMPARE(test::readAll(inFolder(folder.path(), "update_vorna")), binaryBody());
}

void TestTransfer::cancelEndsTheTransfer()
{
    HttpServer server;
    // Uncancelled, this would last about 20 seconds, so ending within 3 seconds can only come from
    // the cancel at 500 ms.
    server.setSlow("/u/update_vorna", QByteArray(100, 'x'), 100, 200);
    QTemporaryDir folder;
    Inet inet;
    QTimer::singleShot(500, [&] { inet.Cancel(); });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(test::raisedError([&] { Descarga_Fichero(inet, server.url("/u/update_vorna"), folder.path()); }));
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    // Tells a cancelled transfer from one that failed by itself, since both raise an error.
    QVERIFY(inet.wasCancelled());
    QVERIFY(!inet.StillExecuting());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(TestTransfer)
#include "TestTransfer.moc"
