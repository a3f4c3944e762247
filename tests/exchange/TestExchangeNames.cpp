/*
 * Checks which names pass as plain file names and how a folder and a title are joined into an
 * exchange path. A data table gives each name two verdicts, and one slot puts the name to the
 * Posix and the Windows rules in the same run, so both sets are covered on either platform. The
 * path test then shows that a refused name surfaces as a path access error instead of a path.
 */
#include "common/core/ProgramFolder.h"
#include "common/core/RuntimeError.h"
#include "tests/support/ExpectError.h"
#include "vorna/exchange/core/ExchangeName.h"

#include <QtTest>

using namespace vorna;
using vorna::exchange::FileSystem;
using vorna::test::expectError;

class TestExchangeNames : public QObject
{
    Q_OBJECT

private slots:
    void plainFileNames_data();
    void plainFileNames();
    void exchangeFilePath();
};

void TestExchangeNames::plainFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("posix");
    QTest::addColumn<bool>("windows");

    QTest::newRow("plain title") << "Casablanca.int" << true << true;
    QTest::newRow("accents, blanks, punctuation") << "¿Qué? Ñu, 2ª parte (1999) #1 & [REC] 100%.int" << true << false;
    QTest::newRow("empty title") << ".int" << true << true;
    QTest::newRow("leading and trailing blanks in the title") << "  Alien  .int" << true << true;
    // The title here is two dots; with the extension the whole name is "...int", which no longer
    // means the parent folder.
    QTest::newRow("dots in the title") << "...int" << true << true;
    QTest::newRow("slash") << "AC/DC.int" << false << false;
    // A Posix file name may hold a backslash, yet both rule sets refuse it, as they do the colon
    // below.
    QTest::newRow("backslash") << "a\\b.int" << false << false;
    QTest::newRow("climbing out") << "..\\..\\x.int" << false << false;
    QTest::newRow("drive or stream mark") << "C:x.int" << false << false;
    QTest::newRow("tab") << "a\tb.int" << false << false;
    QTest::newRow("line break") << "a\rb.int" << false << false;
    // Joined from pieces because a plain C string would end at the NUL and test only the letter a.
    QTest::newRow("NUL") << QString("a") + QChar(0) + "b.int" << false << false;
    QTest::newRow("DEL and C1 controls") << QString("a") + QChar(0x7f) + QChar(0x85) + ".int" << false << false;
    QTest::newRow("Windows reserved characters") << "a<b>c|d?e*f\"g.int" << true << false;
    QTest::newRow("device name") << "CON.int" << true << false;
    // The device check ignores case and the blank before the dot, so this still counts as NUL.
    QTest::newRow("device name in another case, blank before the dot") << "nul .int" << true << false;
    QTest::newRow("numbered port") << "Com1.int" << true << false;
    QTest::newRow("port with a superscript") << "LPT\u00b2.int" << true << false;
    QTest::newRow("console") << "conout$.int" << true << false;
    QTest::newRow("device name as a prefix only") << "Consuelo.int" << true << true;
    QTest::newRow("port without a number") << "COM.int" << true << true;
    QTest::newRow("255 bytes") << QString(251, 'a') + ".int" << true << true;
    // In ASCII, bytes and UTF-16 units agree: 252 letters plus 4 for the extension make 256, one
    // over both limits.
    QTest::newRow("256 bytes") << QString(252, 'a') + ".int" << false << false;
    // 100 letters of three bytes each: too long in bytes, not in UTF-16 units.
    QTest::newRow("long in bytes only") << QString(100, QChar(0x65e5)) + ".int" << false << true;
}

void TestExchangeNames::plainFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, posix);
    QFETCH(bool, windows);
    QCOMPARE(exchange::isPlainFileName(name, FileSystem::Posix), posix);
    QCOMPARE(exchange::isPlainFileName(name, FileSystem::Windows), windows);
}

void TestExchangeNames::exchangeFilePath()
{
    const QString folder = QDir::tempPath();
    QCOMPARE(exchange::exchangeFilePath(folder, "Alien"), inFolder(folder, "Alien.int"));
    // Case and the trailing blank survive into the file name.
    QCOMPARE(exchange::exchangeFilePath(folder, "alien "), inFolder(folder, "alien .int"));
    QCOMPARE(exchange::exchangeFilePath(folder, ""), inFolder(folder, ".int"));
    const auto error = expectError(err::PathFileAccess, [&] { exchange::exchangeFilePath(folder, "../Alien"); });
    QVERIFY2(error, "a title with a separator was taken");
    QCOMPARE(error->description(),
        QStringLiteral("Error de acceso a la ruta o al archivo '%1'.").arg(inFolder(folder, "../Alien.int")));
}

QTEST_GUILESS_MAIN(TestExchangeNames)
#include "TestExchangeNames.moc"
