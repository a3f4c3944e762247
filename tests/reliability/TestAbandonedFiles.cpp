#include "common/core/PartialFile.h"
#include "tests/support/BoxComparison.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/WatchedDesktop.h"
#include "ui_Form1.h"
#include "vorna/catalogue/window/Form1.h"

#include <QDir>
#include <QtTest>

#include <sqlite3.h>

#include <memory>

using namespace vorna;
using namespace vorna::test;

// What killed programs leave in the program folder is removed by the next start-up and before each
// export, and only when no program at work still holds it: partial files and an empty journal.
class TestAbandonedFiles : public QObject
{
    Q_OBJECT

private slots:
    void startUpAndExportRemoveOnlyAbandonedFiles_data();
    void startUpAndExportRemoveOnlyAbandonedFiles();
    void journalOfAWriterAtWorkIsKept();
    void coverFoldersOfTheCsvExportAreSwept();
    void staleSuperJournalsGo();
};

namespace {

// A partial file as a killed writer leaves it: named as the writer names it, locked by no one.
QString abandonedPartial(const QString &folder, const char *digits)
{
    QString path = QDir(folder).filePath(QStringLiteral("~vorna-%1.partial").arg(QLatin1String(digits)));
    writeAll(path, QByteArray("SQLite format 3", 16) + QByteArray(4080, 'x'));
    return path;
}

} // namespace

void TestAbandonedFiles::startUpAndExportRemoveOnlyAbandonedFiles_data()
{
    // Journals the engine takes for none: empty, or with a header that begins with a zero.
    QTest::addColumn<QByteArray>("journalBytes");
    QTest::newRow("empty journal") << QByteArray();
    QTest::newRow("zeroed journal header") << QByteArray(512, '\0');
    QTest::newRow("journal header zero first") << QByteArray(1, '\0') + QByteArray(4095, 'x');
}

void TestAbandonedFiles::startUpAndExportRemoveOnlyAbandonedFiles()
{
    ProgramFolderFixture folder;
    folder.addFilm({ { "titulo", "Alien" } });
    QTemporaryDir outside;
    const QString path = folder.path();
    const QStringList abandoned { abandonedPartial(path, "00000000000000aa"),
        abandonedPartial(path, "00000000000000bb") };
    // A writer at work in this folder, as a second program would be.
    auto working = std::make_unique<PartialFile>(path);
    writeAll(working->path(), "a film on its way");
    // Files that are not the program's partial files.
    const QStringList kept { folder.file("notas.partial"), folder.file("~vorna-notas.txt"), folder.file("Zelig.int"),
        folder.file("~vorna-1111111111111111.partial") };
    for (const QString &file : kept.mid(0, 3))
        writeAll(file, "de otro");
    QVERIFY(QFile::link(abandonedPartial(outside.path(), "2222222222222222"), kept[3]));
    const QString journal = folder.file("peliculas.mdb-journal");
    QFETCH(QByteArray, journalBytes);
    writeAll(journal, journalBytes);

    WatchedDesktop desktop(path);
    Form1 form(desktop);
    form.Form_Paint();
    QVERIFY(form.startupDone());

    for (const QString &file : abandoned)
        QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
    QVERIFY(!QFileInfo::exists(journal));
    for (const QString &file : kept)
        QVERIFY2(QFileInfo(file).isSymLink() || QFileInfo::exists(file), qPrintable(file));
    QCOMPARE(readAll(working->path()), QByteArray("a film on its way"));
    QCOMPARE(readAll(kept[3]), readAll(QDir(outside.path()).filePath("~vorna-2222222222222222.partial")));

    // Another program killed meanwhile: the export clears up before it writes.
    const QString later = abandonedPartial(path, "00000000000000cc");
    desktop.answerMessage(QMessageBox::Yes);
    desktop.answerMessage(QMessageBox::Ok);
    form.ui().Genera_Todos_INT->trigger();
    QVERIFY(desktop.problems().isEmpty());
    QVERIFY(!QFileInfo::exists(later));
    QVERIFY(QFileInfo::exists(folder.file("Alien.int")));
    QCOMPARE(readAll(working->path()), QByteArray("a film on its way"));

    // The writer at work finishes as if nothing had happened.
    working->commit(folder.file("Otra.int"));
    QCOMPARE(readAll(folder.file("Otra.int")), QByteArray("a film on its way"));
    working.reset();
    QCOMPARE(QDir(path).entryList({ "~vorna-*" }, QDir::Files | QDir::Hidden | QDir::System),
        (QStringList { "~vorna-1111111111111111.partial", "~vorna-notas.txt" }));
}

void TestAbandonedFiles::journalOfAWriterAtWorkIsKept()
{
    ProgramFolderFixture folder;
    folder.addFilm({ { "titulo", "Alien" } });
    // Another program has begun a write and made its journal, still empty.
    sqlite3 *writer = nullptr;
    QCOMPARE(
        sqlite3_open_v2(folder.catalogue().toUtf8().constData(), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const QString journal = folder.file("peliculas.mdb-journal");
    writeAll(journal, {});

    WatchedDesktop desktop(folder.path());
    Form1 form(desktop);
    form.Form_Paint();
    QVERIFY(form.startupDone());

    QVERIFY(QFileInfo::exists(journal));
    QCOMPARE(
        sqlite3_exec(writer, "INSERT INTO Peliculas (titulo) VALUES ('Brazil'); COMMIT", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(writer);
    QCOMPARE(folder.column("PRAGMA integrity_check"), QVariantList { "ok" });
    QCOMPARE(folder.column("SELECT titulo FROM Peliculas ORDER BY Clave"), (QVariantList { "Alien", "Brazil" }));
}

// A super-journal whose journals are gone, as a program killed at the end of a commit to the
// catalogue and its history leaves it, goes at the next start; one naming a journal that is there
// stays, and so does anything else of its name.
void TestAbandonedFiles::staleSuperJournalsGo()
{
    ProgramFolderFixture folder;
    folder.addFilm({ { "titulo", "Alien" } });
    const QString stale = folder.file("peliculas.mdb-mj0A1B2C9D3");
    writeAll(stale,
        QFile::encodeName(folder.file("peliculas.mdb-journal")) + '\0'
            + QFile::encodeName(folder.file("Papelera.mdb-journal")) + '\0');
    const QString named = folder.file("peliculas.mdb-mj0A1B2C9D4");
    writeAll(folder.file("otro-journal"), "de otro");
    writeAll(named, QFile::encodeName(folder.file("otro-journal")) + '\0');
    QVERIFY(QDir(folder.path()).mkdir("peliculas.mdb-mjcarpeta"));

    WatchedDesktop desktop(folder.path());
    Form1 form(desktop);
    form.Form_Paint();
    QVERIFY(form.startupDone());

    QVERIFY(!QFileInfo::exists(stale));
    QVERIFY(QFileInfo::exists(named));
    QVERIFY(QFileInfo(folder.file("peliculas.mdb-mjcarpeta")).isDir());
    QCOMPARE(folder.column("SELECT titulo FROM Peliculas"), QVariantList { "Alien" });
}

void TestAbandonedFiles::coverFoldersOfTheCsvExportAreSwept()
{
    ProgramFolderFixture folder;
    folder.addFilm({ { "titulo", "Alien" }, { "Front", QByteArray("\x89PNG portada") } });
    QTemporaryDir outside;
    // Killed exports' cover files: one beside the program folder's default CSV file, one beside a
    // CSV file elsewhere; and a cover another export wrote.
    QVERIFY(QDir(folder.path()).mkdir("Peliculas_caratulas"));
    const QString inProgramFolder = abandonedPartial(folder.file("Peliculas_caratulas"), "00000000000000dd");
    const QString kept = folder.file("Peliculas_caratulas/7-1.jpg");
    writeAll(kept, "de otra");
    QVERIFY(QDir(outside.path()).mkdir("lejos_caratulas"));
    const QString elsewhere = abandonedPartial(QDir(outside.path()).filePath("lejos_caratulas"), "00000000000000ee");

    WatchedDesktop desktop(folder.path());
    Form1 form(desktop);
    form.Form_Paint();
    QVERIFY(form.startupDone());
    QVERIFY(!QFileInfo::exists(inProgramFolder));
    QVERIFY(QFileInfo::exists(kept));
    QVERIFY(QFileInfo::exists(elsewhere));

    // The next export beside it sweeps the other.
    desktop.answerFile(QDir(outside.path()).filePath("lejos.csv"));
    desktop.answerMessage(QMessageBox::Yes);
    desktop.answerMessage(QMessageBox::Ok);
    form.ui().Exportar_CSV->trigger();
    QVERIFY(desktop.problems().isEmpty());
    QCOMPARE(
        QDir(outside.path()).entryList({ "*" }, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList { "lejos.csv", "lejos_caratulas" }));
    QCOMPARE(QDir(QDir(outside.path()).filePath("lejos_caratulas")).entryList(QDir::Files | QDir::Hidden),
        QStringList { "1-1.png" });
}

QTEST_MAIN(TestAbandonedFiles)
#include "TestAbandonedFiles.moc"
