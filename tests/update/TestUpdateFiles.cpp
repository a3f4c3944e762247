// The update description reader and the update location setting.
#include "common/core/ProgramFolder.h"
#include "common/core/RuntimeError.h"
#include "common/update/UpdateFile.h"
#include "common/update/UpdateLocation.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ProgramFolderFixture.h"

#include "UpdateDefaults.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace vorna;
using vorna::test::expectError;

// Checks how an update description is split into lines and how the base URL and public key of the
// update location are settled. Qt Test calls a slot once for each row that its _data partner has
// filled in, and QFETCH takes the row's values by column name. A test that touches the disk makes
// its own temporary folder and writes the bytes it needs there, so no test depends on what another
// left behind.
class TestUpdateFiles : public QObject
{
    Q_OBJECT

private slots:
    void readsLines_data();
    void readsLines();
    void missingFileRaisesFileNotFound();
    void locationDefaultsWithoutSettingsFile();
    void settingsFileReplacesWhatItNames();
    void urlUnderLocation_data();
    void urlUnderLocation();
};

void TestUpdateFiles::readsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("CR LF") << QByteArray("Vorna\r\n1.0.6\r\nvorna\r\nupdate\r\n") << 4
                           << QStringList { "Vorna", "1.0.6", "vorna", "update" };
    QTest::newRow("lone CR") << QByteArray("Vorna\r1.0.6\r") << 4 << QStringList { "Vorna", "1.0.6" };
    // Only a carriage return ends a line, with or without a line feed after it. A file written
    // with bare line feeds therefore comes back as one line, its feeds included.
    QTest::newRow("line feed alone belongs to the line")
        << QByteArray("Vorna\n1.0.6\n") << 4 << QStringList { "Vorna\n1.0.6\n" };
    QTest::newRow("blanks kept") << QByteArray(" Vorna \r\n1.0.5 \r\n") << 2 << QStringList { " Vorna ", "1.0.5 " };
    // Empty lines keep their place, since the meaning of a line in a description depends on its
    // position: "\r\n\r\nx" gives two empty lines and then "x".
    QTest::newRow("empty lines count") << QByteArray("\r\n\r\nx") << 4 << QStringList { "", "", "x" };
    QTest::newRow("last line without end") << QByteArray("a\r\nb") << 4 << QStringList { "a", "b" };
    // Reaching the limit is no error: with maxLines 2 the third line is left out.
    QTest::newRow("further lines not read") << QByteArray("a\r\nb\r\nc\r\n") << 2 << QStringList { "a", "b" };
    QTest::newRow("empty file") << QByteArray() << 4 << QStringList {};
    QTest::newRow("8-bit text") << QString::fromUtf8("Películas\r\n").toLocal8Bit() << 4
                                << QStringList { QString::fromUtf8("Películas") };
}

void TestUpdateFiles::readsLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxLines);
    QFETCH(QStringList, lines);
    QTemporaryDir folder;
    test::writeAll(folder.filePath("update.upd"), bytes);
    QCOMPARE(update_file::readLines(folder.filePath("update.upd"), maxLines), lines);
}

void TestUpdateFiles::missingFileRaisesFileNotFound()
{
    QTemporaryDir folder;
    // The call is wrapped in a lambda so that it runs inside expectError, which can then catch
    // what it raises.
    QVERIFY(expectError(err::FileNotFound, [&] { update_file::readLines(folder.filePath("update.upd"), 4); }));
}

void TestUpdateFiles::locationDefaultsWithoutSettingsFile()
{
    QTemporaryDir folder;
    const UpdateLocation location = UpdateLocation::read(folder.path());
    QCOMPARE(location.baseUrl(), QStringLiteral(VORNA_UPDATE_URL));
    QCOMPARE(location.publicKey(), QStringLiteral(VORNA_UPDATE_PUBLIC_KEY));
    // Comparing with the macro alone would accept whatever the build sets, so the end of the path
    // is pinned here too.
    QVERIFY(location.baseUrl().endsWith("/tolvPLUS/Update_vorna/"));
}

void TestUpdateFiles::settingsFileReplacesWhatItNames()
{
    QTemporaryDir folder;
    const QString settings = inFolder(folder.path(), "UPDATE.INI");
    // This file names only Location, so the key must still be the build's default.
    test::writeAll(settings, "[Update]\r\nLocation=http://127.0.0.1:9/x/\r\n");
    QCOMPARE(UpdateLocation::read(folder.path()).baseUrl(), QStringLiteral("http://127.0.0.1:9/x/"));
    QCOMPARE(UpdateLocation::read(folder.path()).publicKey(), QStringLiteral(VORNA_UPDATE_PUBLIC_KEY));

    // An empty key trusts nothing, whatever the build's default.
    test::writeAll(settings, "[Update]\nPublicKey=\n");
    QCOMPARE(UpdateLocation::read(folder.path()).publicKey(), QString());
    // Blanks around the value are dropped, while the equals sign at its end stays part of the key:
    // " RWQabc= " is read as "RWQabc=".
    test::writeAll(settings, "[Update]\nPublicKey= RWQabc= \n");
    QCOMPARE(UpdateLocation::read(folder.path()).publicKey(), QStringLiteral("RWQabc="));
}

void TestUpdateFiles::urlUnderLocation_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("url");
    QTest::newRow("with slash") << "http://h/tolvPLUS/Update_vorna/"
                                << "http://h/tolvPLUS/Update_vorna/update.upd";
    QTest::newRow("without slash") << "https://h/u"
                                   << "https://h/u/update.upd";
}

void TestUpdateFiles::urlUnderLocation()
{
    QFETCH(QString, base);
    QFETCH(QString, url);
    QCOMPARE(UpdateLocation(base, {}).url("update.upd"), url);
}

// No window is made here, so the tests run without a GUI application object.
QTEST_GUILESS_MAIN(TestUpdateFiles)
#include "TestUpdateFiles.moc"
