/*
 * Loads exchange files into a catalogue and checks both sides: good files add exactly one film,
 * and files that are damaged, hostile or swapped at the last moment change nothing at all. Each
 * case starts with three films and the view of lent ones, builds a file in the inbox, scripts the
 * file dialog and triggers the menu item. Files come either from the template with rows inserted
 * or from the program's own export, which the refusal cases then spoil. A refusal is judged by
 * comparing the whole catalogue before and after, together with the view, SQLite's memory limits
 * and the folders where private copies could remain. The last two tests use the class that makes
 * the private copy directly.
 */
#include "tests/support/Catalogue.h"
#include "tests/support/CoverPictures.h"
#include "tests/support/ExchangeRows.h"
#include "tests/support/ExpectError.h"
#include "tests/support/FolderFiles.h"
#include "tests/support/HostileExchange.h"
#include "tests/support/SqliteFile.h"
#include "ui_Form1.h"
#include "vorna/catalogue/views/ViewCommands.h"
#include "vorna/exchange/ExchangeCommands.h"
#include "vorna/exchange/core/ExchangeReader.h"
#include "vorna/exchange/core/ReceivedCopy.h"

#include <QRandomGenerator>
#include <QtTest>

#include <sqlite3.h>
#include <sys/stat.h>

using namespace vorna;
using namespace vorna::test;

class TestExchangeLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void roundTrip_data();
    void roundTrip();
    void firstRowOnlyWithResetValuesAndAnyName();
    void throughALink();
    void cancelChangesNothing();
    void coverSizes_data();
    void coverSizes();
    void refusedFilesChangeNothing_data();
    void refusedFilesChangeNothing();
    void swapAfterTheDialogIsRefused_data();
    void swapAfterTheDialogIsRefused();
    void copyIsPrivateAndTakenOnce();
    void deviceGivesNoCopy();

private:
    void load(const QString &path)
    {
        // The answer has to be queued first, because the dialog is opened and answered within
        // trigger.
        m_catalogue->desktop.answerFile(path);
        m_catalogue->form.ui().Carga_Intercambio->trigger();
    }
    // A received file: a copy of the template holding the given rows.
    QString received(const QString &name, const QList<QVariantMap> &rows = {}) const;
    // A real exchange file of a film with two covers, written by the program, saved under name.
    QString realFile(const QString &name) const;
    // The load left the catalogue and its view as they were, the engine's limits as they were, and
    // no copy of the file in the temporary folder or beside the catalogue.
    void checkRefused(const QList<QVariantList> &before) const;
    // Names of copies left in the temporary folder or beside the catalogue; empty whenever no load
    // is under way.
    QStringList privateCopies() const;

    std::unique_ptr<Catalogue> m_catalogue;
    std::unique_ptr<QTemporaryDir> m_inbox; // where received files are saved
    // One for the whole run, unlike the catalogue and the inbox, so a copy left by one case is
    // also seen by the cases after it.
    QTemporaryDir m_temporary; // the temporary folder of this test alone
};

void TestExchangeLoader::initTestCase()
{
    QVERIFY(m_temporary.isValid());
    // On Unix, Qt takes its temporary folder from TMPDIR. Set before the first case, it keeps the
    // copies of other processes out of privateCopies.
    qputenv("TMPDIR", QFile::encodeName(m_temporary.path()));
}

void TestExchangeLoader::init()
{
    // Two of the three films are lent, so the starting view hides Alien, and a test can tell
    // whether the load changed the view. The rows a load adds come after these three, which is why
    // tests look at them with mid(3).
    m_catalogue = std::make_unique<Catalogue>(QList<QVariantMap> {
        { { "titulo", "Zelig" }, { "Prestamo", "Ana" } },
        { { "titulo", "Brazil" }, { "Prestamo", "Luis" }, { "Front", pictureBytes("PNG", 9) } },
        { { "titulo", "Alien" } },
    });
    m_inbox = std::make_unique<QTemporaryDir>();
    // The loader adds to whatever view is shown and ends on the view of all films.
    m_catalogue->form.ui().Prestadas->trigger();
    QCOMPARE(m_catalogue->gridTitles(), (QStringList { "Brazil", "Zelig" }));
}

// Adds a film, exports it, moves the file to the inbox and then undoes its traces, so that the
// catalogue and its view are again as init left them. Tests may therefore call it more than once,
// but should take their "before" state after it.
QString TestExchangeLoader::realFile(const QString &name) const
{
    Catalogue &c = *m_catalogue;
    c.folder.addFilm(
        { { "titulo", "Real" }, { "Front", pictureBytes("PNG", 60) }, { "back", pictureBytes("JPEG", 61) } });
    c.form.views().Todas_Click();
    // All films in title order are Alien, Brazil, Real and Zelig, so row 2 is the new one.
    c.selectRow(2);
    // Called directly, not through the menu, so no box is shown; checkRefused counts on the load's
    // file dialog being the only thing on the desktop.
    c.form.exchange().Crea_Registro_de_Intercambio();
    QString real = m_inbox->filePath(name);
    QFile::rename(c.exchangeFile("Real"), real);
    c.folder.exec("DELETE FROM Peliculas WHERE titulo = 'Real'");
    // Back to the view of lent films, which checkRefused expects to find after a refused load.
    c.form.views().Prestadas_Click();
    return real;
}

QStringList TestExchangeLoader::privateCopies() const
{
    QStringList copies;
    // Hidden and System add dot files and entries such as pipes and broken links, which a plain
    // listing would leave out.
    for (const QString &folder : { m_temporary.path(), m_catalogue->folder.path() })
        copies << QDir(folder).entryList(
            { "vorna-received-*", "~vorna-*.partial" }, QDir::AllEntries | QDir::Hidden | QDir::System);
    return copies;
}

void TestExchangeLoader::checkRefused(const QList<QVariantList> &before) const
{
    const Catalogue &c = *m_catalogue;
    QCOMPARE(c.desktop.shown.size(), 1); // the file dialog, and no box
    QVERIFY(c.desktop.problems().isEmpty());
    // Compares the catalogue's whole content, so a row added and only partly filled would be
    // noticed as well.
    QCOMPARE(c.everything(), before);
    QCOMPARE(c.gridTitles(), (QStringList { "Brazil", "Zelig" }));
    // A refusal must not leave an append or an edit open on Data1, where a later action could save
    // it.
    QCOMPARE(c.form.Data1.Recordset()->editMode(), Recordset::EditMode::None);
    QVERIFY(c.exchangeIdle());
    // A negative argument reads the limit without changing it, and 0 means none. The limits hold
    // for the whole process, so one left behind would also bind the catalogue's own queries.
    QCOMPARE(sqlite3_hard_heap_limit64(-1), 0);
    QCOMPARE(sqlite3_soft_heap_limit64(-1), 0);
    QCOMPARE(privateCopies(), QStringList());
}

QString TestExchangeLoader::received(const QString &name, const QList<QVariantMap> &rows) const
{
    QString path = m_inbox->filePath(name);
    QFile::copy(m_catalogue->folder.file("Peliculas Temporal.mdb"), path);
    for (const QVariantMap &row : rows) {
        // One mark for each column, so the values are bound and never become part of the SQL. A
        // map is sorted by key, and keys and values come in the same order: titulo and back give
        // "(back,titulo) VALUES (?,?)", with the cover bound first.
        QStringList marks;
        for (int i = 0; i < row.size(); ++i)
            marks << "?";
        execOn(path,
            QStringLiteral("INSERT INTO Peliculas (%1) VALUES (%2)").arg(row.keys().join(','), marks.join(',')),
            row.values());
    }
    return path;
}

void TestExchangeLoader::roundTrip_data()
{
    // QVariant columns, because an invalid QVariant stands for NULL and has to stay distinct from
    // an empty value.
    QTest::addColumn<QVariant>("front");
    QTest::addColumn<QVariant>("back");
    QTest::addColumn<QVariant>("notes");
    QTest::newRow("both covers") << QVariant(pictureBytes("JPEG", 3)) << QVariant(pictureBytes("PNG", 4))
                                 << QVariant("Primera línea\r\nSegunda línea «citada»");
    QTest::newRow("no covers, no notes") << QVariant() << QVariant() << QVariant();
    // An empty cover and empty notes must arrive empty, not as NULL.
    QTest::newRow("front only, empty back")
        << QVariant(pictureBytes("PNG", 5)) << QVariant(QByteArray("")) << QVariant("");
}

void TestExchangeLoader::roundTrip()
{
    QFETCH(QVariant, front);
    QFETCH(QVariant, back);
    QFETCH(QVariant, notes);
    Catalogue &c = *m_catalogue;
    const QString title = QStringLiteral("Ñu: l'ángel «2»");
    // Every field that the load resets has a value here, so one carried over by mistake would show
    // in the new row.
    const qint64 key = c.folder.addFilm({ { "titulo", "Ñu" }, { "Oslendo", "x" }, { "Caratula", true },
        { "Vista", true }, { "Prestamo", "Eva" }, { "Front", front }, { "back", back }, { "Observaciones", notes } });
    // The new film is lent to Eva, so it appears in this view and can be selected by its title.
    c.form.views().Prestadas_Click();
    c.selectRow(int(c.gridTitles().indexOf("Ñu")));
    c.form.exchange().Crea_Registro_de_Intercambio();
    const QString sent = c.exchangeFile("Ñu");
    const QString path = m_inbox->filePath("recibida.int");
    QVERIFY(QFile::rename(sent, path));
    // Renames the sender's film after the export. The loaded row, still called "Ñu", can then be
    // told from the original in the grid.
    execOn(c.folder.catalogue(), "UPDATE Peliculas SET titulo = ? WHERE Clave = ?", { title, key });
    const QByteArray fileBytes = fingerprint(path);
    QString attachedDuringLoad;
    // The signal arrives in the middle of the load, when Data3 has to be attached to the file;
    // after the load it has been released again, as exchangeIdle checks.
    connect(c.form.Data1.Recordset(), &Recordset::rowAppended, this, [&] {
        attachedDuringLoad = c.form.exchange().Data3.DatabaseName() + '|' + c.form.exchange().Data3.RecordSource();
    });

    load(path);

    QCOMPARE(c.desktop.shown.size(), 1);
    const FileDialog &dialog = c.desktop.shown[0].file;
    QCOMPARE(dialog.mode, FileDialog::Mode::Open);
    QCOMPARE(dialog.title, QStringLiteral("Seleccionar Archivo de Intercambio..."));
    QCOMPARE(dialog.defaultExt, QStringLiteral("int"));
    QCOMPARE(dialog.filter, QStringLiteral("Archivos de Intercambio int|*.int|Todos los Archivos (*.*)|*.*"));
    QCOMPARE(dialog.initDir, c.folder.path());
    // Data3 names the path the user chose, not that of a private copy.
    QCOMPARE(attachedDuringLoad, path + "|Peliculas");
    QVERIFY(c.exchangeIdle());
    const QList<QVariantList> rows = exchangeRows(c.folder.catalogue());
    // Three films from init, the one sent and the one loaded.
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.last(), (QVariantList { "Ñu", " ", 0, 0, "", front, back, notes }));
    // The loaded film gets the next free key of this catalogue.
    QCOMPARE(rowsOf(c.folder.catalogue(), "SELECT max(Clave) FROM Peliculas"), (QList<QVariantList> { { key + 1 } }));
    // The view of all films, ordered by title, on its first film.
    QCOMPARE(c.gridTitles(), (QStringList { "Alien", "Brazil", "Ñu", title, "Zelig" }));
    QCOMPARE(c.form.Data1.Recordset()->AbsolutePosition(), 0);
    QCOMPARE(c.form.context().panel(1)->text(), QStringLiteral("Total Registros = 5"));
    // The file is read where it lies, unchanged, and nothing is made beside it.
    QCOMPARE(fingerprint(path), fileBytes);
    // A journal or other side file made while reading would appear in this list.
    QCOMPARE(fileNames(m_inbox->path()), QStringList { "recibida.int" });
    QCOMPARE(privateCopies(), QStringList());
    QCOMPARE(sqlite3_hard_heap_limit64(-1), 0);
    QVERIFY(c.desktop.problems().isEmpty());
}

void TestExchangeLoader::firstRowOnlyWithResetValuesAndAnyName()
{
    Catalogue &c = *m_catalogue;
    const QVariantMap first { { "titulo", "Primera" }, { "Oslendo", "otro" }, { "Caratula", true }, { "Vista", true },
        { "Prestamo", "Luis" }, { "Observaciones", "la buena" } };
    // In a URI "#", "?" and "%20" would mean a fragment, a query and a space, so the name checks
    // that the path is taken literally. The extension shows that ".int" is not required either.
    const QString path = received("de Ana #1 ?%20.dat", { first, { { "titulo", "Segunda" } } });

    load(path);
    // The same file again: nothing looks for duplicates, so a second equal film is added.
    load(path);

    const QList<QVariantList> rows = exchangeRows(c.folder.catalogue());
    const QVariantList added { "Primera", " ", 0, 0, "", {}, {}, "la buena" };
    // The second row, "Segunda", never arrives: only the first film of a file is loaded.
    QCOMPARE(rows.mid(3), (QList<QVariantList> { added, added }));
    QCOMPARE(c.gridTitles(), (QStringList { "Alien", "Brazil", "Primera", "Primera", "Zelig" }));
    QVERIFY(c.exchangeIdle());
    QVERIFY(c.desktop.messages().isEmpty());
    QVERIFY(c.desktop.problems().isEmpty());
}

void TestExchangeLoader::throughALink()
{
    Catalogue &c = *m_catalogue;
    // A file of any name, reached through links to it, loads as the file itself would.
    const QString path = received("de Ana.int", { { { "titulo", "Enlazada" }, { "Observaciones", "la enlazada" } } });
    QVERIFY(QFile::link(path, m_inbox->filePath("enlace.int")));
    // A link to a link, so following a single step would not reach the file.
    QVERIFY(QFile::link(m_inbox->filePath("enlace.int"), m_inbox->filePath("enlace de enlace.int")));

    load(m_inbox->filePath("enlace de enlace.int"));

    QCOMPARE(exchangeRows(c.folder.catalogue()).mid(3),
        (QList<QVariantList> { { "Enlazada", " ", 0, 0, "", {}, {}, "la enlazada" } }));
    QVERIFY(c.exchangeIdle());
    QVERIFY(c.desktop.messages().isEmpty());
    QVERIFY(c.desktop.problems().isEmpty());
}

void TestExchangeLoader::cancelChangesNothing()
{
    Catalogue &c = *m_catalogue;
    const QList<QVariantList> before = c.everything();
    // No value stands for a cancelled dialog.
    c.desktop.answerFile(std::nullopt);
    c.form.ui().Carga_Intercambio->trigger();
    QCOMPARE(c.desktop.shown.size(), 1);
    QCOMPARE(c.everything(), before);
    QCOMPARE(c.gridTitles(), (QStringList { "Brazil", "Zelig" }));
    QVERIFY(c.exchangeIdle());
}

void TestExchangeLoader::coverSizes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("a large cover is taken") << 20 * 1024 * 1024 << true;
    // The limit itself is still allowed; the next case is a single byte above it.
    QTest::newRow("the largest cover is taken") << exchange::MaxExchangeValueBytes << true;
    QTest::newRow("a larger one is refused") << exchange::MaxExchangeValueBytes + 1 << false;
}

void TestExchangeLoader::coverSizes()
{
    QFETCH(int, size);
    QFETCH(bool, loaded);
    Catalogue &c = *m_catalogue;
    QByteArray cover = pictureBytes("PNG", 7);
    // Pads the picture to exactly the wanted size, its own bytes included: 20 * 1024 * 1024 gives
    // a cover of 20971520 bytes in all.
    cover.append(QByteArray(size - cover.size(), '\x5a'));
    const QString path = received("grande.int", { { { "titulo", "Grande" }, { "back", cover } } });
    const QList<QVariantList> before = c.everything();

    load(path);

    if (loaded)
        QCOMPARE(exchangeRows(c.folder.catalogue()).last(), (QVariantList { "Grande", " ", 0, 0, "", {}, cover, {} }));
    else
        QCOMPARE(c.everything(), before);
    QVERIFY(c.exchangeIdle());
    // Whether taken or refused, the load shows no message.
    QVERIFY(c.desktop.messages().isEmpty());
}

void TestExchangeLoader::refusedFilesChangeNothing_data()
{
    QTest::addColumn<QString>("kind");
    // Each name needs its own branch in the test body. One that matches none would leave the path
    // empty and pass as if it were "missing file".
    for (const char *kind : { "missing file", "a folder", "zero bytes", "random bytes", "header then random bytes",
             "truncated real file", "damaged table page", "damaged page of another table", "films table as a view",
             "table with a trigger", "virtual films table", "column missing", "title of another kind", "cover as text",
             "no rows", "title too long for the catalogue", "too large", "a link to /dev/zero", "index bomb",
             "memory bomb", "virtual table beside the films table", "index on an expression", "partial index",
             "computed column in the films table", "title not UTF-8", "notes not UTF-8",
             "lone surrogate in a UTF-16 file", "more rows than the check may take" })
        QTest::newRow(kind) << QString(kind);
}

void TestExchangeLoader::refusedFilesChangeNothing()
{
    QFETCH(QString, kind);
    Catalogue &c = *m_catalogue;
    QString path = m_inbox->filePath("hostil.int");
    // Runs the SQL and then, if values are given, inserts them into Peliculas. The statement has
    // four marks and names no columns, so the table must have exactly four.
    auto table = [&](const QString &sql, const QVariantList &values = {}) {
        execOn(path, sql);
        if (!values.isEmpty())
            execOn(path, "INSERT INTO Peliculas VALUES (?, ?, ?, ?)", values);
    };
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    QRandomGenerator random(5);
    QByteArray noise(qsizetype(64) * 1024, 0);
    for (char &byte : noise)
        byte = char(random.bounded(256));

    if (kind == "missing file") {
        // nothing at the path
    } else if (kind == "a folder") {
        QDir(m_inbox->path()).mkdir("hostil.int");
    } else if (kind == "zero bytes") {
        writeAll(path, {});
    } else if (kind == "random bytes") {
        writeAll(path, noise);
    } else if (kind == "header then random bytes") {
        // The text has 15 characters; the length of 16 takes in the closing zero, which is part of
        // SQLite's file header.
        writeAll(path, QByteArray("SQLite format 3", 16) + noise);
    } else if (kind == "truncated real file") {
        const QByteArray bytes = readAll(realFile("hostil.int"));
        writeAll(path, bytes.left(bytes.size() / 2));
    } else if (kind == "damaged table page") {
        QByteArray bytes = readAll(realFile("hostil.int"));
        // Bytes 16 and 17 of the header hold the page size, high byte first: 0x10 and 0x00 give
        // 4096. That is also the offset of the second page, whose first 12 bytes, where its b-tree
        // header lies, are overwritten next.
        const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
        bytes.replace(pageSize, 12, QByteArray(12, '\xff'));
        writeAll(path, bytes);
    } else if (kind == "damaged page of another table") {
        // The film's own row stays readable: only the check of the whole file finds the damage.
        path = received("hostil.int", { { { "titulo", "Dañada" } } });
        execOn(path, "CREATE TABLE Otra (x); INSERT INTO Otra VALUES (1)");
        const qint64 root = rowsOf(path, "SELECT rootpage FROM sqlite_schema WHERE name = 'Otra'")[0][0].toLongLong();
        QByteArray bytes = readAll(path);
        const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
        // Pages count from 1, so page 5 of 4096 bytes starts at 16384. The first byte of a b-tree
        // page gives its type, and 7 is not one of SQLite's types.
        bytes[(root - 1) * pageSize] = '\x07';
        writeAll(path, bytes);
    } else if (kind == "films table as a view") {
        // A SELECT on this view would return a proper film; it is refused for being a view and not
        // a table.
        table("CREATE TABLE Datos (titulo TEXT, Front BLOB, back BLOB, Observaciones TEXT);"
              "INSERT INTO Datos VALUES ('Vista', NULL, NULL, NULL);"
              "CREATE VIEW Peliculas AS SELECT * FROM Datos");
    } else if (kind == "table with a trigger") {
        path = received("hostil.int", { { { "titulo", "Disparo" } } });
        // The film itself is valid, but the schema carries SQL that would run on an update.
        execOn(path,
            "CREATE TABLE Registro (x); CREATE TRIGGER espia AFTER UPDATE ON Peliculas "
            "BEGIN INSERT INTO Registro VALUES (1); END");
    } else if (kind == "virtual films table") {
        table(
            "CREATE VIRTUAL TABLE Peliculas USING fts5(titulo, Front, back, Observaciones)", { "Virtual", {}, {}, {} });
    } else if (kind == "column missing") {
        // Four columns as expected, but the notes go by another name.
        table("CREATE TABLE Peliculas (titulo TEXT, Front BLOB, back BLOB, Notas TEXT)", { "Sin notas", {}, {}, {} });
    } else if (kind == "title of another kind") {
        // The columns have no declared type, so SQLite keeps 42 as an integer; a TEXT column would
        // have turned it into text.
        table("CREATE TABLE Peliculas (titulo, Front, back, Observaciones)", { 42, {}, {}, {} });
    } else if (kind == "cover as text") {
        table("CREATE TABLE Peliculas (titulo, Front, back, Observaciones)", { "Texto", "no es imagen", {}, {} });
    } else if (kind == "no rows") {
        // The bare template: the right table without a film in it.
        path = received("hostil.int");
    } else if (kind == "title too long for the catalogue") {
        table("CREATE TABLE Peliculas (titulo TEXT, Front BLOB, back BLOB, Observaciones TEXT)",
            { QString(101, 'x'), {}, {}, "larga" });
    } else if (kind == "too large") {
        const QString real = realFile("hostil.int");
        QFile file(real);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Growing the file leaves the real film at its start intact, so the size alone is the
        // reason to refuse it.
        QVERIFY(file.resize(exchange::MaxExchangeFileBytes + 1));
    } else if (kind == "a link to /dev/zero") {
        // The device never ends, so a load that tried to read it whole would not return.
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (kind == "index bomb") {
        hostile::addIndexBomb(realFile("hostil.int"), 3);
    } else if (kind == "memory bomb") {
        hostile::addMemoryBomb(realFile("hostil.int"));
    } else if (kind == "virtual table beside the films table") {
        hostile::addVirtualTable(realFile("hostil.int"));
    } else if (kind == "index on an expression") {
        // The film in the file stays good; only the index makes it unacceptable, as it has SQLite
        // evaluate an expression that came with the file.
        execOn(realFile("hostil.int"), "CREATE INDEX Peliculas_largo ON Peliculas (length(titulo))");
    } else if (kind == "partial index") {
        execOn(realFile("hostil.int"), "CREATE INDEX Peliculas_vistas ON Peliculas (titulo) WHERE Vista");
    } else if (kind == "computed column in the films table") {
        table("CREATE TABLE Peliculas (titulo TEXT, Front BLOB, back BLOB, Observaciones TEXT AS (upper(titulo)))");
        // A computed column takes no value in an INSERT, so the row cannot go through the helper,
        // which fills all four.
        execOn(path, "INSERT INTO Peliculas (titulo) VALUES ('Calculada')");
    } else if (kind == "title not UTF-8") {
        // CAST relabels a blob as text without checking its bytes, which is how invalid text gets
        // into the column.
        execOn(realFile("hostil.int"), "UPDATE Peliculas SET titulo = CAST(x'416cff69656e' AS TEXT)");
    } else if (kind == "notes not UTF-8") {
        execOn(realFile("hostil.int"), "UPDATE Peliculas SET Observaciones = CAST(x'c3a9c3' AS TEXT)");
    } else if (kind == "lone surrogate in a UTF-16 file") {
        table("PRAGMA encoding = 'UTF-16le';"
              "CREATE TABLE Peliculas (titulo TEXT, Front BLOB, back BLOB, Observaciones TEXT);"
              "INSERT INTO Peliculas VALUES (CAST(x'41003dd8' AS TEXT), NULL, NULL, NULL)");
    } else if (kind == "more rows than the check may take") {
        // A side table whose check alone takes more steps than a received file is granted.
        execOn(realFile("hostil.int"),
            "CREATE TABLE Registro (x INTEGER, y TEXT);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
            "INSERT INTO Registro SELECT i, 'r' || i FROM n;"
            "CREATE INDEX Registro_x ON Registro (x); CREATE INDEX Registro_y ON Registro (y);"
            "CREATE INDEX Registro_xy ON Registro (x, y)");
    }
    // Taken once the file is built, because realFile adds and deletes a film on the way.
    const QList<QVariantList> before = c.everything();
    const QStringList inbox = fileNames(m_inbox->path());
    const QByteArray bytes = fingerprint(path);

    load(path);

    checkRefused(before);
    QCOMPARE(fileNames(m_inbox->path()), inbox);
    QCOMPARE(fingerprint(path), bytes);
}

void TestExchangeLoader::swapAfterTheDialogIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : { "a pipe", "a file over the cap", "a link to a pipe", "a folder" })
        QTest::newRow(kind) << QString(kind);
}

void TestExchangeLoader::swapAfterTheDialogIsRefused()
{
    QFETCH(QString, kind);
    Catalogue &c = *m_catalogue;
    const QString path = realFile("elegida.int");
    // A second good file, needed because the first one is removed during the swap.
    const QString other = realFile("otra.int");
    const QString pipe = m_inbox->filePath("tubo");
    // Opening a pipe for reading normally waits for a writer, and there is none here: a load that
    // opened the path without care would hang the test.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QList<QVariantList> before = c.everything();
    // The chosen file is a good one; what lies at its path once the dialog has closed is not.
    c.desktop.afterFileChosen = [&] {
        // Removed first, because rename, copy, link and mkdir all fail if something already lies
        // at the path.
        QVERIFY(QFile::remove(path));
        if (kind == "a pipe") {
            QVERIFY(QFile::rename(pipe, path));
        } else if (kind == "a file over the cap") {
            QVERIFY(QFile::copy(other, path));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.resize(exchange::MaxExchangeFileBytes + 1));
        } else if (kind == "a link to a pipe") {
            QVERIFY(QFile::link(pipe, path));
        } else if (kind == "a folder") {
            QVERIFY(QDir(m_inbox->path()).mkdir("elegida.int"));
        }
    };

    load(path);

    checkRefused(before);
}

void TestExchangeLoader::copyIsPrivateAndTakenOnce()
{
    const QString path = realFile("recibida.int");
    const QByteArray bytes = readAll(path);
    // Group and others may read the original, so a copy that took over its permissions would fail
    // the check further down.
    QFile(path).setPermissions(
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    {
        // The block limits the life of the copy: its file has to disappear with the object, which
        // the check after the block confirms.
        LongWork work;
        const exchange::ReceivedCopy copy(
            path, exchange::MaxExchangeFileBytes, work, m_temporary.path(), m_temporary.filePath("peliculas.mdb"));
        // What is read is what was there when the file was opened, in a file of this user alone.
        writeAll(path, QByteArray("SQLite format 3", 16) + QByteArray(4096, 'x'));
        QCOMPARE(readAll(copy.path()), bytes);
        QCOMPARE(QFileInfo(copy.path()).dir().path(), QDir(m_temporary.path()).path());
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Only the bits of group and others are compared; what the owner may do is left open.
        QCOMPARE(QFile(copy.path()).permissions() & others, QFileDevice::Permissions());
    }
    QCOMPARE(privateCopies(), QStringList());
}

void TestExchangeLoader::deviceGivesNoCopy()
{
    // The open dialog adds ".int" to a name without extension, so a device is named here directly:
    // read whole it would never end, and it is refused before the copy takes a byte.
    const ProgramFolderFixture &folder = m_catalogue->folder;
    // The constructor itself has to throw, so there is no object whose destructor could clear up a
    // file it had begun.
    QVERIFY(expectError(err::NotADatabase, [&] {
        LongWork work;
        // The copy would go into the catalogue's folder here, which privateCopies lists too.
        exchange::ReceivedCopy copy(
            "/dev/zero", exchange::MaxExchangeFileBytes, work, folder.path(), folder.catalogue());
    }));
    QCOMPARE(privateCopies(), QStringList());
}

QTEST_MAIN(TestExchangeLoader)
#include "TestExchangeLoader.moc"
