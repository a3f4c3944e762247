/*
 * Drives the backup and restore commands of a real window over a temporary program folder, then
 * reads the resulting database files directly to see what was done. A test queues the answers to
 * the coming dialogs, triggers the menu action and afterwards inspects the list of what was shown.
 * State taken before the command (rows, file names, a fingerprint of the catalogue) is compared
 * with the state after it, so a refused or cancelled command must leave no trace. Helper functions
 * build the copies to restore, from ordinary ones to ones whose schema is costly or misleading.
 */
#include "tests/support/BoxComparison.h"
#include "tests/support/Catalogue.h"
#include "tests/support/CoverPictures.h"
#include "tests/support/ExchangeRows.h"
#include "tests/support/FolderFiles.h"
#include "tests/support/HostileExchange.h"
#include "tests/support/SqliteFile.h"
#include "ui_Form1.h"
#include "vorna/catalogue/backup/BackupCommands.h"
#include "vorna/catalogue/engine/KeyIndex.h"
#include "vorna/catalogue/engine/Recordset.h"

#include <QDate>
#include <QFile>
#include <QMenuBar>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace vorna;
using namespace vorna::test;

// Backing up the catalogue to a chosen file and restoring it from one, through the window.
class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void menuPlaces();
    void backup();
    void backupCancelled();
    void backupOntoTheCatalogue();
    void restore();
    void restoreKeepsEarlierBackupsOfTheDay();
    void restoreOwnBackup();
    void restoreAnsweredNo();
    // QtTest pairs the two slots by the _data suffix: this one fills a table, and the test of the
    // same name runs once for each of its rows.
    void restoreRefused_data();
    void restoreRefused();
    void restoreHostile_data();
    void restoreHostile();
    void restoreCancelled();
    void restoreCancelledWhileReplacing();

private:
    static QList<QVariantMap> films();
    // The ISO form, year-month-day, is the one that the names proposed and kept by the program
    // carry.
    static QString today() { return QDate::currentDate().toString(Qt::ISODate); }
};

// Three rows that are easy to damage in a copy: covers in two picture formats, a note with a CR LF
// inside, a title outside ASCII and a title that is NULL. The tests rely on their number, and on
// Casablanca getting key 1.
QList<QVariantMap> TestBackup::films()
{
    return { { { "titulo", "Casablanca" }, { "Vista", true }, { "Front", pictureBytes("PNG", 1) },
                 { "back", pictureBytes("JPEG", 2) }, { "Observaciones", "Rick\r\nIlsa" } },
        { { "titulo", "Ñu" }, { "Prestamo", "Ana" }, { "Caratula", true } }, { { "titulo", QVariant() } } };
}

void TestBackup::menuPlaces()
{
    Catalogue c;
    // Separators are actions too, so they count among the eight and take up positions 1 and 5.
    const QList<QAction *> items = c.form.ui().Fichero->actions();
    // Salir first, as ever; then the collection's import and export; then these two.
    QCOMPARE(items.size(), 8);
    QCOMPARE(items[0], c.form.ui().Salir);
    QVERIFY(items[1]->isSeparator());
    QCOMPARE(items[2]->objectName(), QStringLiteral("Importar_CSV"));
    QCOMPARE(items[3]->objectName(), QStringLiteral("Exportar_CSV"));
    QCOMPARE(items[4]->objectName(), QStringLiteral("Importar_Tellico"));
    QCOMPARE(items[4]->text(), QStringLiteral("Importar colección de Tellico..."));
    QVERIFY(items[5]->isSeparator());
    QCOMPARE(items[6]->objectName(), QStringLiteral("Copia_Seguridad"));
    QCOMPARE(items[6]->text(), QStringLiteral("Copia de seguridad..."));
    QCOMPARE(items[7]->objectName(), QStringLiteral("Restaurar_Copia"));
    QCOMPARE(items[7]->text(), QStringLiteral("Restaurar copia..."));
}

// Answers are queued before the action is triggered, in the order the dialogs will ask for them:
// the command runs to its end inside trigger(), and the checks follow without waiting.
void TestBackup::backup()
{
    Catalogue c(films());
    // What is typed in the current row goes into the copy.
    QTest::keyClicks(c.form.ui().Text1, "Pepe");
    // The same name that the dialog must propose, so accepting the proposal is what gets tested.
    const QString target = c.folder.file("peliculas-" + today() + ".mdb");
    c.desktop.answerFile(target);
    c.desktop.answerMessage(QMessageBox::Ok);
    c.form.ui().Copia_Seguridad->trigger();

    QCOMPARE(c.desktop.shown.size(), 2);
    const FileDialog &dialog = c.desktop.shown[0].file;
    QCOMPARE(dialog.mode, FileDialog::Mode::Save);
    QCOMPARE(dialog.title, QStringLiteral("Guardar Copia de Seguridad..."));
    QCOMPARE(dialog.fileName, "peliculas-" + today() + ".mdb");
    QCOMPARE(dialog.initDir, c.folder.path());
    QCOMPARE(dialog.defaultExt, QStringLiteral("mdb"));
    QCOMPARE(dialog.filter, QStringLiteral("Copias de Seguridad mdb|*.mdb|Todos los Archivos (*.*)|*.*"));
    QCOMPARE(c.desktop.shown[1].box,
        (MessageBox { target, "Copia de seguridad creada en...", QMessageBox::Information, QMessageBox::Ok }));
    QVERIFY(c.desktop.problems().isEmpty());

    QCOMPARE(rowsOf(target, "PRAGMA integrity_check"), QList<QVariantList> { { "ok" } });
    const QList<QVariantList> copied = rowsOf(target, "SELECT * FROM Peliculas ORDER BY Clave");
    // Equal rows in both files also show that the text typed above was stored in the catalogue
    // itself, not just in the copy.
    QCOMPARE(copied, rowsOf(c.folder.catalogue(), "SELECT * FROM Peliculas ORDER BY Clave"));
    QCOMPARE(copied.size(), 3);
    // The row was not left after typing, so this count is 1 only if the command stored the pending
    // edit before it copied.
    QCOMPARE(
        rowsOf(target, "SELECT count(*) FROM Peliculas WHERE Prestamo LIKE 'Pepe%'"), QList<QVariantList> { { 1 } });
    // Nothing beside it but the copy.
    QCOMPARE(fileNames(c.folder.path()).filter("peliculas"),
        (QStringList { "peliculas-" + today() + ".mdb", "peliculas.mdb" }));
    // The filter above sees only names with "peliculas" in them; this one catches an unfinished
    // copy under another name.
    QVERIFY(fileNames(c.folder.path()).filter("partial").isEmpty());
}

// An empty answer stands for a dialog closed without a choice. One dialog shown means that no
// message follows it.
void TestBackup::backupCancelled()
{
    Catalogue c(films());
    const QStringList before = fileNames(c.folder.path());
    c.desktop.answerFile(std::nullopt);
    c.form.ui().Copia_Seguridad->trigger();
    QCOMPARE(c.desktop.shown.size(), 1);
    QVERIFY(c.desktop.problems().isEmpty());
    QCOMPARE(fileNames(c.folder.path()), before);
}

// Choosing the open catalogue as the target would have it overwritten by its own copy. The command
// must refuse with a single error box, and the window must still have its recordset afterwards.
void TestBackup::backupOntoTheCatalogue()
{
    Catalogue c(films());
    const QList<QVariantList> before = c.everything();
    c.desktop.answerFile(c.folder.catalogue());
    c.desktop.answerMessage(QMessageBox::Ok);
    c.form.ui().Copia_Seguridad->trigger();
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { { "La copia de seguridad no puede guardarse sobre el catálogo\r" + c.folder.catalogue(),
            "Vorna", QMessageBox::Critical, QMessageBox::Ok } }));
    QCOMPARE(c.everything(), before);
    QVERIFY(c.form.Data1.Recordset());
}

namespace {

// A backup of another collection: the catalogue's own file with other films in it.
QString otherCollection(const ProgramFolderFixture &folder, const QString &name)
{
    // The titles go in as Zulú, alien, Brazil, with keys 1 to 3. By title they must come out as
    // alien, Brazil, Zulú, which neither key order nor a comparison that minds letter case gives.
    QString path = folder.file(name);
    QFile::copy(ProgramFolderFixture::builtProgramFolder() + "/peliculas.mdb", path);
    execOn(path, "INSERT INTO Peliculas (titulo, Vista, Front) VALUES ('Zulú', 1, x'00ff00')");
    execOn(path, "INSERT INTO Peliculas (titulo, Prestamo) VALUES ('alien', 'Luis')");
    execOn(path, "INSERT INTO Peliculas (titulo) VALUES ('Brazil')");
    return path;
}

MessageBox question(const QString &chosen)
{
    // No is the default button, so pressing Enter on the question keeps the present catalogue. The
    // lines are parted by a lone carriage return, and the comparison is exact.
    return { "El catálogo se sustituirá por la copia\r" + chosen + "\r¿Desea continuar?", "Restaurar Copia",
        QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No, QMessageBox::No };
}

// The box names the file that the previous catalogue went to, so comparing it also checks which
// free name was picked.
MessageBox restored(const QString &kept)
{
    return { "Copia restaurada. El catálogo anterior se guardó en\r" + kept, "Restaurar Copia",
        QMessageBox::Information, QMessageBox::Ok };
}

} // namespace

// The full course of a successful restore: the dialogs in order, the new contents, the old
// catalogue kept beside them, and a window that shows and edits the new rows.
void TestBackup::restore()
{
    Catalogue c(films());
    const QString chosen = otherCollection(c.folder, "otra.mdb");
    const QList<QVariantList> before = c.everything();
    // Read before the command, so that the expectation comes from the copy as it was chosen.
    const QList<QVariantList> wanted = rowsOf(chosen, "SELECT * FROM Peliculas ORDER BY Clave");
    c.form.ui().Si->trigger();
    c.desktop.answerFile(chosen);
    c.desktop.answerMessage(QMessageBox::Yes);
    c.desktop.answerMessage(QMessageBox::Ok);
    c.form.ui().Restaurar_Copia->trigger();

    // The list of things shown holds the file dialog at 0, the progress of the check at 1, the
    // question at 2, the progress of the replacement at 3 and the closing box at 4. messages()
    // gives the two boxes at 2 and 4 without the progress ones.
    const QString kept = c.folder.file("peliculas-" + today() + ".mdb");
    QCOMPARE(c.desktop.shown[0].file.mode, FileDialog::Mode::Open);
    QCOMPARE(c.desktop.shown[0].file.title, QStringLiteral("Seleccionar Copia de Seguridad..."));
    QCOMPARE(c.desktop.shown[0].file.initDir, c.folder.path());
    // The check shows its progress, and its box is gone before the question.
    QCOMPARE(c.desktop.shown[1].kind, Shown::Kind::Progress);
    QCOMPARE(c.desktop.shown[1].box.text, QStringLiteral("Comprobando la copia de seguridad..."));
    QCOMPARE(c.desktop.shown[1].box.title, QStringLiteral("Restaurar Copia"));
    QVERIFY(c.desktop.shown[1].closed);
    QCOMPARE(c.desktop.messages(), (QList<MessageBox> { question(chosen), restored(kept) }));
    // So does putting it in place, between the question and the last box.
    QCOMPARE(c.desktop.shown.size(), 5);
    QCOMPARE(c.desktop.shown[3].kind, Shown::Kind::Progress);
    QCOMPARE(c.desktop.shown[3].box.text, QStringLiteral("Restaurando la copia de seguridad..."));
    QCOMPARE(c.desktop.shown[3].box.title, QStringLiteral("Restaurar Copia"));
    QVERIFY(c.desktop.shown[3].closed);
    QVERIFY(c.desktop.problems().isEmpty());
    QCOMPARE(rowsOf(c.folder.catalogue(), "SELECT * FROM Peliculas ORDER BY Clave"), wanted);
    QCOMPARE(rowsOf(c.folder.catalogue(), "PRAGMA integrity_check"), QList<QVariantList> { { "ok" } });
    // The restored catalogue gains the key and title indexes that the copy lacks.
    const QString indexes = "SELECT name FROM sqlite_schema WHERE type = 'index'";
    // The chosen file must still be without indexes: they are added to the catalogue, and the
    // user's copy is not altered.
    QCOMPARE(rowsOf(chosen, indexes), QList<QVariantList>());
    QCOMPARE(
        rowsOf(c.folder.catalogue(), indexes), (QList<QVariantList> { { "Peliculas_Clave" }, { "Peliculas_Titulo" } }));
    // The catalogue as it was, whole, beside it.
    QCOMPARE(rowsOf(kept, "SELECT * FROM Peliculas ORDER BY Clave") + rowsOf(kept, "SELECT seq FROM sqlite_sequence"),
        before);
    // Every film of the restored catalogue, by title, with its count.
    QCOMPARE(c.form.Data1.RecordSource(), QStringLiteral("SELECT * from Peliculas ORDER BY Titulo"));
    QCOMPARE(c.gridTitles(), (QStringList { "alien", "Brazil", "Zulú" }));
    // The count in the status panel shows that the window has read the new file and does not go on
    // with the old rows.
    QCOMPARE(c.form.context().panel(1)->text(), QStringLiteral("Total Registros = 3"));
    // The current row is the first by title, alien, whose loan is to Luis.
    QCOMPARE(c.form.ui().Text1->text(), QStringLiteral("Luis"));
    // The restored catalogue is written as any other.
    c.form.ui().Text1->selectAll();
    QTest::keyClicks(c.form.ui().Text1, "Eva");
    // Moving to another row is what stores the edit; the query after it reads the file, not the
    // window.
    c.selectRow(1);
    QCOMPARE(c.folder.column("SELECT Prestamo FROM Peliculas WHERE titulo = 'alien'"), QVariantList { "Eva" });
    QVERIFY(fileNames(c.folder.path()).filter("partial").isEmpty());
}

void TestBackup::restoreOwnBackup()
{
    // A copy the program made holds the catalogue's indexes, and is restored as it was made.
    Catalogue c(films());
    // This name is not the dated one, so the dated name stays free for the catalogue that the
    // restore sets aside.
    const QString copy = c.folder.file("copia.mdb");
    c.desktop.answerFile(copy);
    c.desktop.answerMessage(QMessageBox::Ok);
    c.form.ui().Copia_Seguridad->trigger();
    QCOMPARE(rowsOf(copy, "SELECT name FROM sqlite_schema WHERE type = 'index'"),
        (QList<QVariantList> { { "Peliculas_Clave" }, { "Peliculas_Titulo" } }));
    const QList<QVariantList> copied = rowsOf(copy, "SELECT * FROM Peliculas ORDER BY Clave");
    // With the catalogue emptied, the rows found after the restore can have come from nowhere but
    // the copy.
    c.folder.exec("DELETE FROM Peliculas");

    // Drops what the backup command showed, so that the messages compared below are those of the
    // restore alone.
    c.desktop.clear();
    c.desktop.answerFile(copy);
    c.desktop.answerMessage(QMessageBox::Yes);
    c.desktop.answerMessage(QMessageBox::Ok);
    c.form.ui().Restaurar_Copia->trigger();
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { question(copy), restored(c.folder.file("peliculas-" + today() + ".mdb")) }));
    QCOMPARE(rowsOf(c.folder.catalogue(), "SELECT * FROM Peliculas ORDER BY Clave"), copied);
    QCOMPARE(c.form.context().panel(1)->text(), QStringLiteral("Total Registros = 3"));
}

void TestBackup::restoreKeepsEarlierBackupsOfTheDay()
{
    Catalogue c(films());
    // The chosen copy already has the dated name under which the old catalogue would be kept.
    // Writing there would destroy the very file being restored, so numbered names have to be used.
    const QString chosen = otherCollection(c.folder, "peliculas-" + today() + ".mdb");
    const QList<QVariantList> wanted = rowsOf(chosen, "SELECT * FROM Peliculas ORDER BY Clave");
    for (int round = 0; round < 2; ++round) {
        c.desktop.answerFile(chosen);
        c.desktop.answerMessage(QMessageBox::Yes);
        c.desktop.answerMessage(QMessageBox::Ok);
        c.form.ui().Restaurar_Copia->trigger();
    }
    // The first round finds the plain dated name taken and uses -2; the second finds both taken
    // and uses -3.
    const QString second = c.folder.file("peliculas-" + today() + "-2.mdb");
    const QString third = c.folder.file("peliculas-" + today() + "-3.mdb");
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { question(chosen), restored(second), question(chosen), restored(third) }));
    QCOMPARE(rowsOf(chosen, "SELECT * FROM Peliculas ORDER BY Clave"), wanted);
    // The second round set aside what the first had restored, so this file holds the rows of the
    // chosen copy.
    QCOMPARE(rowsOf(third, "SELECT * FROM Peliculas ORDER BY Clave"), wanted);
    QCOMPARE(rowsOf(second, "SELECT count(*) FROM Peliculas"), QList<QVariantList> { { 3 } });
    // Both collections have three films, so the count cannot tell them apart. Key 1 can: it is
    // Casablanca in the first catalogue and Zulú in the copy.
    QCOMPARE(rowsOf(second, "SELECT titulo FROM Peliculas WHERE Clave = 1"), QList<QVariantList> { { "Casablanca" } });
}

// The copy is good and passes its check, so the answer alone stops the restore. The unchanged file
// list shows that the old catalogue is not set aside before the user agrees.
void TestBackup::restoreAnsweredNo()
{
    Catalogue c(films());
    const QString chosen = otherCollection(c.folder, "otra.mdb");
    const QList<QVariantList> before = c.everything();
    const QStringList files = fileNames(c.folder.path());
    c.desktop.answerFile(chosen);
    c.desktop.answerMessage(QMessageBox::No);
    c.form.ui().Restaurar_Copia->trigger();
    QCOMPARE(c.desktop.messages(), QList<MessageBox> { question(chosen) });
    QCOMPARE(c.everything(), before);
    QCOMPARE(fileNames(c.folder.path()), files);
}

void TestBackup::restoreRefused_data()
{
    // The value picks the branch of restoreRefused that does the damage. A value without a branch
    // there would leave a good copy, and the refusal expected by the test would not come.
    QTest::addColumn<QString>("damage");
    QTest::newRow("random bytes") << "random";
    QTest::newRow("cut short") << "truncated";
    QTest::newRow("a page overwritten") << "page";
    QTest::newRow("no films table") << "no table";
    QTest::newRow("films table without a column") << "no column";
    QTest::newRow("a column of another kind") << "column kind";
    QTest::newRow("a title that is bytes") << "value kind";
    QTest::newRow("a yes/no that is text") << "yes/no text";
    QTest::newRow("films as a view") << "view";
    QTest::newRow("a costly index") << "index bomb";
    QTest::newRow("a computed column") << "memory bomb";
    QTest::newRow("a virtual table") << "virtual";
    QTest::newRow("a link to a good backup") << "link";
    QTest::newRow("a pipe") << "fifo";
    QTest::newRow("a device") << "device";
    QTest::newRow("a folder") << "folder";
}

// Makes one bad copy, tries to restore it, and expects the same single error box whatever the
// damage, with the catalogue and the folder as they were.
void TestBackup::restoreRefused()
{
    QFETCH(QString, damage);
    Catalogue c(films());
    QString chosen = otherCollection(c.folder, "otra.mdb");
    if (damage == "random") {
        QByteArray bytes(70000, 0);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(QRandomGenerator::global()->generate());
        writeAll(chosen, bytes);
    } else if (damage == "truncated") {
        // The large cover spreads over many pages, so that half the file still starts with a valid
        // header but lacks pages which the header counts.
        execOn(chosen, "INSERT INTO Peliculas (titulo, Front) VALUES ('grande', randomblob(200000))");
        QFile::resize(chosen, QFileInfo(chosen).size() / 2);
    } else if (damage == "page") {
        execOn(chosen, "INSERT INTO Peliculas (titulo, Front) VALUES ('grande', randomblob(200000))");
        // The films table's first page, its header and first cells.
        const qint64 root
            = rowsOf(chosen, "SELECT rootpage FROM sqlite_schema WHERE name = 'Peliculas'")[0][0].toLongLong();
        // Pages are numbered from 1, so page r starts at (r - 1) * pageSize. With root 2 and pages
        // of 4096 bytes, the loop overwrites bytes 4096 to 4295 and leaves the file header on page
        // 1 intact.
        const qint64 pageSize = rowsOf(chosen, "PRAGMA page_size")[0][0].toLongLong();
        QByteArray bytes = readAll(chosen);
        for (qint64 i = (root - 1) * pageSize; i < (root - 1) * pageSize + 200; ++i)
            bytes[i] = char(0xA5);
        writeAll(chosen, bytes);
    } else if (damage == "no table") {
        // The file remains a sound database; what it lacks is a table with the expected name.
        execOn(chosen, "ALTER TABLE Peliculas RENAME TO Otras");
    } else if (damage == "no column") {
        execOn(chosen, "ALTER TABLE Peliculas DROP COLUMN back");
    } else if (damage == "column kind") {
        // Changes the declared type in the schema text alone. The stored cells stay as they were,
        // so the difference shows only in the declaration.
        hostile::editSchema(chosen,
            "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = replace(sql, 'Front BLOB', 'Front TEXT') "
            "WHERE name = 'Peliculas'");
    } else if (damage == "value kind") {
        // The bytes spell ABC, but a blob literal stays a blob even in a TEXT column, as SQLite's
        // type affinity does not convert blobs.
        execOn(chosen, "INSERT INTO Peliculas (titulo) VALUES (x'414243')");
    } else if (damage == "yes/no text") {
        execOn(
            chosen, "PRAGMA ignore_check_constraints = ON; INSERT INTO Peliculas (titulo, Vista) VALUES ('a', 'sí')");
    } else if (damage == "view") {
        // A SELECT on the view gives the same rows as the table did, so reading the films is not
        // enough to notice it; the kind of the object has to be looked at.
        execOn(chosen, "ALTER TABLE Peliculas RENAME TO Otras; CREATE VIEW Peliculas AS SELECT * FROM Otras");
    } else if (damage == "index bomb") {
        hostile::addIndexBomb(chosen, 3);
    } else if (damage == "memory bomb") {
        hostile::addMemoryBomb(chosen);
    } else if (damage == "virtual") {
        hostile::addVirtualTable(chosen);
    } else if (damage == "link") {
        // The target is a good copy, so the refusal must come from the link itself. The error
        // names the link, not its target.
        const QString link = c.folder.file("enlace.mdb");
        QVERIFY(QFile::link(chosen, link));
        chosen = link;
    } else if (damage == "fifo") {
        // Opening a pipe that has no writer blocks a plain read. A restore that opened it like an
        // ordinary file would hang here instead of failing.
        chosen = c.folder.file("tuberia.mdb");
        QCOMPARE(::mkfifo(QFile::encodeName(chosen).constData(), 0600), 0);
    } else if (damage == "device") {
        // The endless device, under a name the dialog keeps as it is.
        chosen = c.folder.file("cero.mdb");
        // Making a device node usually needs privileges, so without them this row is skipped, not
        // failed.
        if (::mknod(QFile::encodeName(chosen).constData(), S_IFCHR | 0600, makedev(1, 5)) != 0)
            QSKIP("no device can be made here");
    } else if (damage == "folder") {
        chosen = c.folder.file("carpeta.mdb");
        QVERIFY(QDir().mkdir(chosen));
    }
    // Taken after the damage, so that the list of files already includes the bad copy and, for the
    // link, its target as well.
    const QList<QVariantList> before = c.everything();
    const QByteArray print = fingerprint(c.folder.catalogue());
    const QStringList files = fileNames(c.folder.path());
    c.desktop.answerFile(chosen);
    c.desktop.answerMessage(QMessageBox::Ok);
    c.form.ui().Restaurar_Copia->trigger();

    // A single box means that the question was not asked: the copy is refused before the user is
    // offered the replacement.
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { { "Formato de base de datos no reconocido '" + chosen + "'.", "Vorna",
            QMessageBox::Critical, QMessageBox::Ok } }));
    QVERIFY(c.desktop.problems().isEmpty());
    QCOMPARE(c.everything(), before);
    QCOMPARE(fingerprint(c.folder.catalogue()), print);
    QCOMPARE(fileNames(c.folder.path()), files);
    // The window must still be attached to the catalogue after the error.
    QVERIFY(c.form.Data1.Recordset());
}

namespace {

// Named columns let one statement serve every table shape used below: an extra column is left to
// its default on insert and left out on comparison.
const QString FilmColumns = "Clave, titulo, Caratula, Vista, Prestamo, Observaciones, Oslendo, Front, back";

// A copy of three films, keys 3, 7 and 12, in a films table made by create (the catalogue's
// columns by default), stored with the file's checks off, its own pragmas set.
void makeCopy(const QString &path, const QString &create = {})
{
    if (create.isEmpty())
        QFile::copy(ProgramFolderFixture::builtProgramFolder() + "/peliculas.mdb", path);
    else
        execOn(path, create);
    // The gaps between the keys show whether they are kept or renumbered. The two marks, 1000 and
    // 5, differ from those expected in the restored catalogue, so adopting them would be noticed.
    // Checks are off because some of the tables would otherwise refuse these rows.
    execOn(path,
        "PRAGMA ignore_check_constraints = ON; PRAGMA user_version = 1000; PRAGMA application_id = 5;"
        "INSERT INTO Peliculas ("
            + FilmColumns
            + ") VALUES "
              "(3, 'Zulú', 0, 1, NULL, 'notas', NULL, x'00ff00', NULL),"
              "(7, 'alien', 1, 0, 'Luis', NULL, 'sí', NULL, x'0102'),"
              "(12, 'Brazil', 0, 0, NULL, NULL, NULL, NULL, NULL)");
}

// The second text goes behind the closing bracket, where table options such as WITHOUT ROWID
// belong.
QString tableOf(const QString &columns, const QString &after = {})
{
    return "CREATE TABLE Peliculas (" + columns + ")" + after;
}

// There is no AUTOINCREMENT, which SQLite does not allow in a WITHOUT ROWID table, and no CHECK,
// so callers can add their own. Files with such a table alone have no sqlite_sequence.
const QString PlainColumns = "Clave INTEGER PRIMARY KEY, titulo TEXT, Caratula BOOLEAN, Vista BOOLEAN, Prestamo TEXT, "
                             "Observaciones TEXT, Oslendo TEXT, Front BLOB, back BLOB";

// The catalogue's schema as the program keeps it: the shipped empty catalogue with its key index.
QList<QVariantList> programSchema(const QString &scratch)
{
    QFile::copy(ProgramFolderFixture::builtProgramFolder() + "/peliculas.mdb", scratch);
    // QFile::copy carries over the permissions of its source, and the index can be added only to a
    // writable file.
    QFile::setPermissions(scratch, QFile::ReadOwner | QFile::WriteOwner);
    keepKeyIndex(scratch);
    return rowsOf(scratch, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY name");
}

MessageBox refusal(const QString &chosen)
{
    return { "Formato de base de datos no reconocido '" + chosen + "'.", "Vorna", QMessageBox::Critical,
        QMessageBox::Ok };
}

} // namespace

void TestBackup::restoreHostile_data()
{
    QTest::addColumn<QString>("attack");
    // Tells whether the restore should go through. An odd schema does not by itself condemn a copy
    // whose films can be carried over; the rows marked false must be refused with nothing changed.
    QTest::addColumn<bool>("taken");
    QTest::newRow("films table WITHOUT ROWID") << "without rowid" << true;
    QTest::newRow("CHECK (0)") << "check 0" << true;
    QTest::newRow("CHECK calling randomblob(900000000)") << "check randomblob" << true;
    QTest::newRow("extra column DEFAULT (zeroblob(500000000))") << "default zeroblob" << true;
    QTest::newRow("extra column NOT NULL DEFAULT (zeroblob(500000000))") << "default zeroblob not null" << false;
    QTest::newRow("sqlite_sequence at its maximum") << "sequence" << true;
    QTest::newRow("WAL journal mode") << "wal" << true;
    QTest::newRow("extra table, index and page size") << "extra objects" << true;
    QTest::newRow("a key at the largest") << "largest key" << false;
    QTest::newRow("a title longer than the catalogue takes") << "long title" << false;
}

// Restores copies that are valid databases but awkward to read or to take over. Those taken must
// yield the program's own schema and settings with just the films in them; the others must leave
// the catalogue untouched.
void TestBackup::restoreHostile()
{
    QFETCH(QString, attack);
    QFETCH(bool, taken);
    Catalogue c(films());
    // As an earlier restore left it, read by the window afresh.
    c.folder.exec("PRAGMA user_version = 41");
    // The window has to know the mark 41 before the restore, because the mark expected afterwards
    // is one more, 42, and not the 1000 of the copy.
    c.form.context().reloadCatalogue();
    const QString chosen = c.folder.file("copia.mdb");
    if (attack == "without rowid") {
        makeCopy(chosen, tableOf(PlainColumns, " WITHOUT ROWID"));
    } else if (attack == "check 0") {
        // This check fails for any row, so the films get through only if they are put into a table
        // that does not have it.
        makeCopy(chosen, tableOf(PlainColumns + ", CHECK (0)"));
    } else if (attack == "check randomblob") {
        // Evaluating this check would build a blob of 900 million bytes for a row, so reading the
        // films must not run it.
        makeCopy(chosen, tableOf(PlainColumns + ", CHECK (length(randomblob(900000000)) > 0)"));
    } else if (attack.startsWith("default zeroblob")) {
        // The rows stored before the column came read it from its default.
        makeCopy(chosen);
        hostile::editSchema(chosen,
            QString("PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = replace(sql, 'back BLOB', "
                    "'back BLOB, Extra BLOB %1 DEFAULT (zeroblob(500000000))') WHERE name = 'Peliculas'")
                .arg(attack.endsWith("not null") ? "NOT NULL" : ""));
    } else if (attack == "sequence") {
        makeCopy(chosen);
        // With AUTOINCREMENT, a sequence at the largest 64-bit integer makes the next automatic
        // key fail. The restored catalogue must therefore take its sequence from the films, not
        // from this table.
        execOn(chosen, "UPDATE sqlite_sequence SET seq = 9223372036854775807");
    } else if (attack == "wal") {
        makeCopy(chosen);
        QCOMPARE(rowsOf(chosen, "PRAGMA journal_mode = WAL"), QList<QVariantList> { { "wal" } });
    } else if (attack == "extra objects") {
        execOn(chosen, "PRAGMA page_size = 1024");
        makeCopy(chosen, tableOf(PlainColumns + ", Extra TEXT DEFAULT 'x'"));
        // SQLite ignores letter case in names, so this unique index occupies the name of the
        // program's own Peliculas_Titulo. Carried over, it would stand in that one's way.
        execOn(chosen,
            "CREATE TABLE Otra (x INTEGER PRIMARY KEY, y TEXT); INSERT INTO Otra VALUES (1, 'espía');"
            "CREATE INDEX Otra_y ON Otra (y); CREATE UNIQUE INDEX Peliculas_titulo ON Peliculas (titulo)");
    } else if (attack == "largest key") {
        makeCopy(chosen);
        // No automatic key can follow this one, so a catalogue that took the film could not be
        // given another.
        execOn(chosen, "INSERT INTO Peliculas (Clave, titulo) VALUES (9223372036854775807, 'Última')");
    } else if (attack == "long title") {
        makeCopy(chosen, tableOf(PlainColumns));
        // The plain table has no CHECK, so the title of 101 letters is stored without turning
        // anything off.
        execOn(chosen, "INSERT INTO Peliculas (titulo) VALUES ('" + QString(101, 'a') + "')");
    }
    const QString copied = "SELECT " + FilmColumns + " FROM Peliculas ORDER BY Clave";
    // Naming the columns also keeps the extra one out of the read, and with it the 500 million
    // bytes of its default.
    const QList<QVariantList> wanted = rowsOf(chosen, copied);
    const QList<QVariantList> before = c.everything();
    const QByteArray print = fingerprint(c.folder.catalogue());
    const QStringList files = fileNames(c.folder.path());
    c.desktop.answerFile(chosen);
    // A refused copy brings the error box alone, so Yes is queued just for the copies that reach
    // the question.
    if (taken)
        c.desktop.answerMessage(QMessageBox::Yes);
    c.desktop.answerMessage(QMessageBox::Ok);
    c.form.ui().Restaurar_Copia->trigger();
    QVERIFY(c.desktop.problems().isEmpty());
    QVERIFY(fileNames(c.folder.path()).filter("partial").isEmpty());

    if (!taken) {
        QCOMPARE(c.desktop.messages(), QList<MessageBox> { refusal(chosen) });
        QCOMPARE(c.everything(), before);
        QCOMPARE(fingerprint(c.folder.catalogue()), print);
        QCOMPARE(fileNames(c.folder.path()), files);
        // What follows describes a completed restore and does not apply to a refused copy.
        return;
    }
    const QString catalogue = c.folder.catalogue();
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { question(chosen), restored(c.folder.file("peliculas-" + today() + ".mdb")) }));
    QCOMPARE(rowsOf(catalogue, copied), wanted);
    // Nothing of the copy but its films: the program's schema, journal and marks.
    QCOMPARE(rowsOf(catalogue, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY name"),
        programSchema(c.folder.file("esquema.mdb")));
    QCOMPARE(rowsOf(catalogue, "PRAGMA journal_mode"), QList<QVariantList> { { "delete" } });
    QCOMPARE(readAll(catalogue).mid(18, 2), QByteArray("\x01\x01", 2));
    // The mark goes on from the 41 of the replaced catalogue, so a restore always leaves a value
    // other than the one before it here.
    QCOMPARE(rowsOf(catalogue, "PRAGMA user_version"), QList<QVariantList> { { 42 } });
    QCOMPARE(rowsOf(catalogue, "PRAGMA application_id"), QList<QVariantList> { { 0 } });
    // 12 is the largest key among the films. It must be there even for the copies that have no
    // sequence of their own or one at its maximum.
    QCOMPARE(rowsOf(catalogue, "SELECT seq FROM sqlite_sequence"), QList<QVariantList> { { 12 } });
    QCOMPARE(rowsOf(catalogue, "PRAGMA integrity_check"), QList<QVariantList> { { "ok" } });
    QVERIFY(!QFileInfo::exists(catalogue + "-wal"));

    // Films are added and edited as ever; a new one is keyed after the restored ones.
    QCOMPARE(c.gridTitles(), (QStringList { "alien", "Brazil", "Zulú" }));
    c.form.ui().Text1->selectAll();
    QTest::keyClicks(c.form.ui().Text1, "Eva");
    c.selectRow(1);
    // Looking the film up by key 7 shows that the edit reached the row which the title order puts
    // first.
    QCOMPARE(c.folder.column("SELECT Prestamo FROM Peliculas WHERE Clave = 7"), QVariantList { "Eva" });
    Recordset &films = *c.form.Data1.Recordset();
    films.AddNew();
    films.Fields("titulo").setValue("Nueva");
    films.Update();
    // The next key is one past the restored sequence, 12 + 1 = 13.
    QCOMPARE(c.folder.column("SELECT Clave FROM Peliculas WHERE titulo = 'Nueva'"), QVariantList { 13 });
    // The new film was given no cover, so the column must be NULL. An empty blob would give a
    // length of 0 here.
    QCOMPARE(c.folder.column("SELECT length(CAST(Front AS BLOB)) FROM Peliculas WHERE Clave = 13"),
        QVariantList { QVariant() });
}

void TestBackup::restoreCancelled()
{
    // A copy large enough for its check to look up several times.
    Catalogue c(films());
    const QString chosen = otherCollection(c.folder, "grande.mdb");
    // Adds 20000 films, each with a note of 200 letters, which printf makes by repeating one
    // character.
    execOn(chosen,
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "INSERT INTO Peliculas (titulo, Observaciones) SELECT 'Film ' || i, printf('%.*c', 200, 'n') FROM n");
    const QList<QVariantList> before = c.everything();
    const QByteArray print = fingerprint(c.folder.catalogue());
    const QStringList files = fileNames(c.folder.path());
    // The temporary folder is shared, so files from elsewhere may match. The test compares the
    // list before and after instead of expecting none.
    const auto received = [] { return QDir(QDir::tempPath()).entryList({ "vorna-received-*" }, QDir::Files); };
    const QStringList receivedBefore = received();

    // Meanwhile the window takes no command.
    Ui::Form1 &ui = c.form.ui();
    QList<bool> enabled;
    c.desktop.beforeProgressLook = [&] {
        // One enabled control is enough to make the entry true, so false means that all six were
        // disabled at that look.
        enabled << (ui.Restaurar_Copia->isEnabled() || ui.Copia_Seguridad->isEnabled() || ui.Salir->isEnabled()
            || c.form.menuBar()->isEnabled() || c.grid()->isEnabled() || ui.Text1->isEnabled());
    };
    // The third look answers with a cancel, which is why three looks and three entries are
    // expected below. No message answer is queued, since no box may follow.
    c.desktop.cancelProgressAt = 3;
    c.desktop.answerFile(chosen);
    ui.Restaurar_Copia->trigger();

    // Cancelling is its own answer: no box after it, nothing changed, nothing left behind.
    QCOMPARE(c.desktop.shown.size(), 2);
    const Shown &progress = c.desktop.shown[1];
    QCOMPARE(progress.kind, Shown::Kind::Progress);
    QCOMPARE(progress.box.text, QStringLiteral("Comprobando la copia de seguridad..."));
    QCOMPARE(progress.box.title, QStringLiteral("Restaurar Copia"));
    QCOMPARE(progress.looks, 3);
    QVERIFY(progress.closed);
    QCOMPARE(enabled, (QList<bool> { false, false, false }));
    QVERIFY(c.desktop.problems().isEmpty());
    QCOMPARE(c.everything(), before);
    QCOMPARE(fingerprint(c.folder.catalogue()), print);
    QCOMPARE(fileNames(c.folder.path()), files);
    QCOMPARE(received(), receivedBefore);
    // And the window works as before.
    QVERIFY(ui.Restaurar_Copia->isEnabled() && c.form.menuBar()->isEnabled() && c.grid()->isEnabled());
    // A busy cursor left behind would show that the cancelled path skipped its cleanup.
    QCOMPARE(c.form.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(c.form.Data1.Recordset());
}

// Cancels at the later stage, when the user has agreed and the films are being written. The
// catalogue must come back whole, with no closing box.
void TestBackup::restoreCancelledWhileReplacing()
{
    // Covers enough for the copy into the catalogue to look up: it is one transaction, rolled back.
    Catalogue c(films());
    const QString chosen = otherCollection(c.folder, "grande.mdb");
    // Forty-eight covers of a million random bytes make about 48 MB to write.
    execOn(chosen,
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 48) "
        "INSERT INTO Peliculas (titulo, Front) SELECT 'Film ' || i, randomblob(1000000) FROM n");
    const QList<QVariantList> before = c.everything();
    // Naming the box keeps the cancel away from the earlier check, which must finish for the
    // question to be asked.
    c.desktop.cancelProgressOf = QStringLiteral("Restaurando la copia de seguridad...");
    c.desktop.cancelProgressAt = 1;
    c.desktop.answerFile(chosen);
    c.desktop.answerMessage(QMessageBox::Yes);
    c.form.ui().Restaurar_Copia->trigger();

    QCOMPARE(c.desktop.messages(), QList<MessageBox> { question(chosen) });
    // The file dialog, the check, the question and the interrupted replacement make four; a fifth
    // would be the box that reports success.
    QCOMPARE(c.desktop.shown.size(), 4);
    QCOMPARE(c.desktop.shown[3].looks, 1);
    QVERIFY(c.desktop.shown[3].closed);
    QVERIFY(c.desktop.problems().isEmpty());
    QCOMPARE(c.everything(), before);
    QCOMPARE(rowsOf(c.folder.catalogue(), "PRAGMA integrity_check"), QList<QVariantList> { { "ok" } });
    QVERIFY(fileNames(c.folder.path()).filter("partial").isEmpty());
    // The window is attached and works as before.
    QVERIFY(c.form.ui().Restaurar_Copia->isEnabled() && c.grid()->isEnabled());
    QCOMPARE(c.form.cursor().shape(), Qt::ArrowCursor);
    // The grid must list the three films of the old catalogue again, not the 51 of the copy.
    QCOMPARE(c.gridTitles().size(), films().size());
}

// Supplies a main() with an application object, which the window and its widgets need, and runs
// the private slots.
QTEST_MAIN(TestBackup)
#include "TestBackup.moc"
