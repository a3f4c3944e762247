/*
 * Runs the record set layer and the key index on an SQLite catalogue of nine films that is made
 * anew for each test. Most tests follow the same path: name the database and the source on a Data
 * object, call Refresh, then walk, read or change rows through its Recordset. What was written is
 * checked from outside, by queries of the fixture, so a value kept in memory alone does not pass.
 * The last two tests look at the file itself, with SQLite's query plans and comparisons of its
 * bytes.
 */
#include "tests/support/ExpectError.h"
#include "tests/support/ProgramFolderFixture.h"
#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/Database.h"
#include "vorna/catalogue/engine/KeyIndex.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <sqlite3.h>
#include <unistd.h>

using namespace vorna;
using vorna::test::expectError;
using vorna::test::ProgramFolderFixture;

class TestEngine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void statements_data();
    void statements();
    void tableOrderAndNamesWithoutCase();
    void parametersAreValues();
    void walkingTheRows();
    void emptyView();
    void addEditDelete();
    void keysOnlyGrowAfterDeletes();
    void readAheadColumns();
    void rowValuesAsEachColumnGives();
    void refusedValues_data();
    void refusedValues();
    void openFailures();
    void refusedRegistration();
    void bindingsShareOneFile();
    void readableBySqliteTool();
    void keyIndex();
    void keyIndexLeftAlone();

private:
    // The parameters take the places of the question marks in the source.
    QStringList titles(const QString &source, const QVariantList &parameters = {});

    std::unique_ptr<ProgramFolderFixture> m_folder;
};

// The films are chosen for the cases below: "nz" for a one-character pattern, "Rocky 2" for a
// digit, "M*A*S*H" for a literal star. The borrower occurs without a value, empty, as a single
// blank and as a name. Several tests count on the keys, such as 3 for Alien, so a new film belongs
// at the end, and the expected lists and counts change with it.
void TestEngine::init()
{
    m_folder = std::make_unique<ProgramFolderFixture>();
    // Keys follow the order of insertion: 1 .. 9.
    const QList<QVariantMap> films {
        { { "titulo", "casablanca" }, { "Prestamo", "Ana" }, { "Vista", true } },
        { { "titulo", "Ángel azul" }, { "Prestamo", "" }, { "Caratula", true } },
        { { "titulo", "Alien" }, { "Prestamo", " " }, { "Vista", true }, { "Observaciones", "Nostromo" } },
        { { "titulo", "Ñu salvaje" }, { "Caratula", true } },
        { { "titulo", "nz" } },
        { { "titulo", "M*A*S*H" }, { "Observaciones", "serie" } },
        { { "titulo", "ÁNGEL EXTERMINADOR" }, { "Vista", true } },
        { { "titulo", "Oro" } },
        { { "titulo", "Rocky 2" }, { "Prestamo", "Luis" } },
    };
    for (const QVariantMap &film : films)
        m_folder->addFilm(film);
}

// Opens its own Data, so it sees the catalogue as it is at the time of the call. An empty result
// is at Eof right after Refresh and gives an empty list.
QStringList TestEngine::titles(const QString &source, const QVariantList &parameters)
{
    Data data;
    data.setDatabaseName(m_folder->catalogue());
    data.setRecordSource(source, parameters);
    data.Refresh();
    QStringList result;
    // The record set belongs to data, so the reference holds as long as data does.
    Recordset &rs = *data.Recordset();
    while (!rs.Eof()) {
        result << rs.Fields(QStringLiteral("titulo")).Value().toString();
        rs.MoveNext();
    }
    return result;
}

// Statements in the spelling the program uses, with stars, question marks and number signs as
// patterns and True or False as values, each with the titles expected in order.
void TestEngine::statements_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("expected");

    // Case and accents do not separate words: both "Ángel" titles stand right after "Alien",
    // decided by the a and e that follow. Ñ, however, is a letter of its own behind n. As a plain
    // n, "Ñu" would come before "nz".
    const QStringList byTitle { "Alien", "Ángel azul", "ÁNGEL EXTERMINADOR", "casablanca", "M*A*S*H", "nz",
        "Ñu salvaje", "Oro", "Rocky 2" };
    QTest::newRow("order by title: case and accents") << "SELECT * from Peliculas ORDER BY Titulo" << byTitle;
    // The source has no space between the quotes and ORDER, and must be understood like that.
    QTest::newRow("lent: blank counts, empty and missing do not")
        << "SELECT * from peliculas where Prestamo <> ''ORDER BY Titulo"
        << QStringList { "Alien", "casablanca", "Rocky 2" };
    QTest::newRow("seen") << "SELECT * from peliculas where Vista = True ORDER BY Titulo"
                          << QStringList { "Alien", "ÁNGEL EXTERMINADOR", "casablanca" };
    // Films that were added without a value for Vista count as not seen.
    QTest::newRow("not seen") << "SELECT * from peliculas where Vista = False ORDER BY Titulo"
                              << QStringList { "Ángel azul", "M*A*S*H", "nz", "Ñu salvaje", "Oro", "Rocky 2" };
    QTest::newRow("without cover") << "SELECT * from peliculas where Caratula = False ORDER BY Titulo"
                                   << QStringList { "Alien", "ÁNGEL EXTERMINADOR", "casablanca", "M*A*S*H", "nz", "Oro",
                                          "Rocky 2" };
    QTest::newRow("like star, case ignored") << "SELECT * from peliculas where titulo like '*ángel*' ORDER BY Titulo"
                                             << QStringList { "Ángel azul", "ÁNGEL EXTERMINADOR" };
    QTest::newRow("like question") << "SELECT * from peliculas where titulo like 'n?' ORDER BY Titulo"
                                   << QStringList { "nz" };
    // The number sign stands for one digit, so "Rocky 2" is the single match.
    QTest::newRow("like digit") << "SELECT * from peliculas where titulo like '*#' ORDER BY Titulo"
                                << QStringList { "Rocky 2" };
    // The set ignores case, which lets "Alien" in, but not accents: both titles that begin with Á
    // stay out although they sort under a.
    QTest::newRow("like set") << "SELECT * from peliculas where titulo like '[a-c]*' ORDER BY Titulo"
                              << QStringList { "Alien", "casablanca" };
    QTest::newRow("like literal star") << "SELECT * from peliculas where titulo like '*[*]*' ORDER BY Titulo"
                                       << QStringList { "M*A*S*H" };
    // "serie" has no o, and notes without a value match nothing instead of raising an error.
    QTest::newRow("like on notes without value")
        << "SELECT * from peliculas where Observaciones like '*o*' ORDER BY Titulo" << QStringList { "Alien" };
    QTest::newRow("order by key") << "SELECT * from peliculas ORDER BY Clave"
                                  << QStringList { "casablanca", "Ángel azul", "Alien", "Ñu salvaje", "nz", "M*A*S*H",
                                         "ÁNGEL EXTERMINADOR", "Oro", "Rocky 2" };
}

// Checks the rows by walking them and then, on a second record set, the count straight after
// Refresh, before a move to the last row.
void TestEngine::statements()
{
    QFETCH(QString, source);
    QFETCH(QStringList, expected);
    QCOMPARE(titles(source), expected);

    Data data;
    data.setDatabaseName(m_folder->catalogue());
    data.setRecordSource(source);
    data.Refresh();
    QCOMPARE(data.Recordset()->RecordCount(), expected.size());
}

// A bare table name, in brackets or not, is taken as a source too and gives the rows in key order.
// Names of tables, columns and keywords may be written in either case.
void TestEngine::tableOrderAndNamesWithoutCase()
{
    QCOMPARE(titles("peliculas").size(), 9);
    QCOMPARE(titles("Peliculas").first(), QStringLiteral("casablanca"));
    QCOMPARE(titles("[Peliculas]").size(), 9);
    QCOMPARE(titles("select * FROM PELICULAS where VISTA = true order by TITULO").first(), QStringLiteral("Alien"));

    Data data;
    data.setDatabaseName(m_folder->catalogue());
    data.setRecordSource("Peliculas");
    data.Refresh();
    QCOMPARE(data.Recordset()->Fields("TITULO").Value().toString(), QStringLiteral("casablanca"));
    // Yes/no columns come back as bool, not as the 0 or 1 the table holds.
    QCOMPARE(data.Recordset()->Fields("vista").Value(), QVariant(true));
    QCOMPARE(data.Recordset()->Fields("caratula").Value(), QVariant(false));
}

// Pasted into the statement, the first text would close the quotes and select every row. As a
// value it is just a pattern that no title fits. The second one, "*a*", finds the six titles that
// contain a plain a in either case.
void TestEngine::parametersAreValues()
{
    const QString search = "SELECT * from peliculas where titulo like ? ORDER BY Titulo";
    QCOMPARE(titles(search, { "*' OR 1=1 --*" }), QStringList());
    QCOMPARE(titles(search, { "*a*" }).size(), 6);
}

// Covers both ends of the walk. Positions count from 0. Moving on from the last row reaches Eof
// without an error; a further move, or reading a value there, raises one.
void TestEngine::walkingTheRows()
{
    Data data;
    data.setDatabaseName(m_folder->catalogue());
    data.setRecordSource("SELECT * from peliculas ORDER BY Clave");
    data.Refresh();
    Recordset &rs = *data.Recordset();
    QVERIFY(!rs.Bof() && !rs.Eof());
    QCOMPARE(rs.AbsolutePosition(), 0);
    rs.MoveLast();
    QCOMPARE(rs.Fields("titulo").Value().toString(), QStringLiteral("Rocky 2"));
    rs.MoveNext();
    QVERIFY(rs.Eof());
    QVERIFY2(expectError(err::NoCurrentRecord, [&] { rs.Fields("titulo").Value(); }), "read past the end");
    QVERIFY2(expectError(err::NoCurrentRecord, [&] { rs.MoveNext(); }), "moved past the end");
    rs.MoveFirst();
    rs.MovePrevious();
    QVERIFY(rs.Bof());
    // The name is looked up before a row is needed: the record set stands before the first row
    // here, yet the error is about the column.
    QVERIFY2(expectError(err::ItemNotFound, [&] { rs.Fields("nonesuch"); }), "unknown column");
    // valueAt takes a row position, here 4 for "nz", and works without a current row.
    QVERIFY(!rs.valueAt(4, "Front").isValid()); // a missing value reads as no value
}

// An empty result is at both ends at once, and has no row to move to.
void TestEngine::emptyView()
{
    Data data;
    data.setDatabaseName(m_folder->catalogue());
    data.setRecordSource("SELECT * from peliculas where titulo like '*zzz*' ORDER BY Titulo");
    data.Refresh();
    Recordset &rs = *data.Recordset();
    QCOMPARE(rs.RecordCount(), 0);
    QVERIFY(rs.Eof() && rs.Bof());
    for (auto move : { &Recordset::MoveFirst, &Recordset::MoveLast })
        QVERIFY2(expectError(err::NoCurrentRecord, [&] { (rs.*move)(); }), "moved in an empty view");
}

// Takes one record through its life: added, edited, an edit given up, then another row deleted.
// The table is read from outside after the steps that write.
void TestEngine::addEditDelete()
{
    Data data;
    data.setDatabaseName(m_folder->catalogue());
    data.setRecordSource("SELECT * from peliculas ORDER BY Clave");
    data.Refresh();
    Recordset &rs = *data.Recordset();

    rs.AddNew();
    rs.Fields("titulo").setValue("Nueva");
    // The sizes are given because the bytes contain a zero, at which a plain C string would end.
    // The two chunks join to 00 01 ff.
    rs.Fields("Front").AppendChunk(QByteArray("\x00\x01", 2));
    rs.Fields("Front").AppendChunk(QByteArray("\xff", 1));
    rs.Update();
    QCOMPARE(rs.RecordCount(), 10);
    QCOMPARE(rs.AbsolutePosition(), 0); // the row current before AddNew stays current
    QCOMPARE(m_folder->column("SELECT Front FROM Peliculas WHERE titulo = 'Nueva'").value(0).toByteArray(),
        QByteArray("\x00\x01\xff", 3));
    // A yes/no column that was not set is stored as 0, not left without a value.
    QCOMPARE(m_folder->column("SELECT Vista FROM Peliculas WHERE titulo = 'Nueva'"), QVariantList { 0 });

    // The new record was put at the end of the record set, so this goes to "Nueva".
    rs.MoveLast();
    rs.Edit();
    rs.Fields("Front").AppendChunk("x"); // one chunk after Edit replaces the value
    // An empty text is a value of its own and must not turn into a column without one.
    rs.Fields("Prestamo").setValue(QString(""));
    // While an edit is open, reading gives the pending value; the table still has the old bytes
    // until Update.
    QCOMPARE(rs.Fields("Front").Value().toByteArray(), QByteArray("x"));
    rs.Update();
    QCOMPARE(
        m_folder->column("SELECT Front FROM Peliculas WHERE titulo = 'Nueva'").value(0).toByteArray(), QByteArray("x"));
    QCOMPARE(m_folder->column("SELECT Prestamo FROM Peliculas WHERE titulo = 'Nueva'"), QVariantList { "" });

    rs.Edit();
    rs.Fields("titulo").setValue("Cambiada");
    rs.CancelUpdate();
    QCOMPARE(rs.Fields("titulo").Value().toString(), QStringLiteral("Nueva"));

    rs.MoveFirst();
    // The count drops at once, but the position stays on the deleted row. Reading it raises an
    // error until a move leads to the next row, "Ángel azul".
    rs.Delete();
    QCOMPARE(rs.RecordCount(), 9);
    QVERIFY2(expectError(err::RecordDeleted, [&] { rs.Fields("titulo").Value(); }), "read a deleted row");
    rs.MoveNext();
    QCOMPARE(rs.Fields("titulo").Value().toString(), QStringLiteral("Ángel azul"));
    QCOMPARE(m_folder->column("SELECT count(*) FROM Peliculas"), QVariantList { 9 });

    QVERIFY2(expectError(err::UpdateWithoutEdit, [&] { rs.Update(); }), "update without edit");
}

// Columns named in setReadAhead are kept in memory, so the record set has to bring that copy up to
// date on its own edits, additions and deletions. The setting is made before Refresh, and the
// names match without regard to case.
void TestEngine::readAheadColumns()
{
    Data data;
    data.setDatabaseName(m_folder->catalogue());
    data.setRecordSource("SELECT * from peliculas ORDER BY Clave");
    data.setReadAhead({ "TITULO", "Vista" });
    data.Refresh();
    Recordset &rs = *data.Recordset();
    QCOMPARE(rs.Fields("titulo").Value().toString(), QStringLiteral("casablanca"));
    QCOMPARE(rs.valueAt(2, "Vista"), QVariant(true));
    QVERIFY(!rs.valueAt(3, "Observaciones").isValid()); // other columns are read as before

    // What another program changes later is not seen; this record set's own changes are.
    m_folder->exec("UPDATE Peliculas SET titulo = 'otro' WHERE Clave = 2");
    QCOMPARE(rs.valueAt(1, "titulo").toString(), QStringLiteral("Ángel azul"));
    rs.Edit();
    rs.Fields("titulo").setValue("Casablanca");
    rs.Update();
    QCOMPARE(rs.Fields("titulo").Value().toString(), QStringLiteral("Casablanca"));
    rs.AddNew();
    rs.Fields("titulo").setValue("Nueva");
    rs.Update();
    // The added row is last, at position RecordCount - 1 = 9, and its unset Vista reads as false
    // from the kept columns as well.
    QCOMPARE(rs.valueAt(rs.RecordCount() - 1, "titulo").toString(), QStringLiteral("Nueva"));
    QCOMPARE(rs.valueAt(rs.RecordCount() - 1, "Vista"), QVariant(false));
    rs.Delete(); // the first row, still the current one
    rs.MoveNext();
    QCOMPARE(rs.Fields("titulo").Value().toString(), QStringLiteral("Ángel azul"));
    QCOMPARE(rs.RecordCount(), 9);

    // A missing title stays missing, an empty one empty.
    m_folder->exec("INSERT INTO Peliculas (titulo) VALUES (NULL), ('')");
    data.Refresh();
    // The statement above adds two rows, so the one without a title is next to last and the empty
    // title is last.
    const int last = data.Recordset()->RecordCount() - 1;
    // A QVariant without a type differs from one holding an empty string, so the two comparisons
    // tell the cases apart.
    QCOMPARE(data.Recordset()->valueAt(last - 1, "titulo"), QVariant());
    QCOMPARE(data.Recordset()->valueAt(last, "titulo"), QVariant(QString("")));
}

// values fetches several columns in one call and must agree with reading them singly through
// Fields. The list holds a name in capitals, a picture, columns without values and the title
// twice, so order and repetition count too.
void TestEngine::rowValuesAsEachColumnGives()
{
    m_folder->exec("UPDATE Peliculas SET Front = x'00ff' WHERE Clave = 3");
    const QStringList columns { "titulo", "VISTA", "Front", "Observaciones", "Prestamo", "titulo" };
    auto eachOf = [&columns](Recordset &rs) {
        QVariantList values;
        for (const QString &column : columns)
            values.append(rs.Fields(column).Value());
        return values;
    };
    // Runs once with nothing read ahead and once with two of the columns, so that values also has
    // to combine kept columns with ones read from the row.
    for (const QStringList &readAhead : { QStringList {}, QStringList { "titulo", "Vista" } }) {
        Data data;
        data.setDatabaseName(m_folder->catalogue());
        data.setRecordSource("SELECT * from peliculas ORDER BY Clave");
        data.setReadAhead(readAhead);
        data.Refresh();
        Recordset &rs = *data.Recordset();
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            QCOMPARE(rs.values(columns), eachOf(rs));
        rs.MoveFirst();
        QCOMPARE(rs.values({ "Vista", "Caratula" }), (QVariantList { true, false }));

        // An open edit gives its pending values; a deleted row and an unknown column fail.
        rs.Edit();
        rs.Fields("titulo").setValue("Otra");
        QCOMPARE(rs.values(columns), eachOf(rs));
        QCOMPARE(rs.values({ "titulo" }), QVariantList { "Otra" });
        rs.CancelUpdate();
        // The row is deleted behind the record set's back. Its key is still in the set, so the
        // move lands on it and the error comes with the reading. Front is used because neither
        // pass reads it ahead.
        m_folder->exec(QStringLiteral("DELETE FROM Peliculas WHERE Clave = %1").arg(rs.keyAt(1)));
        rs.MoveNext();
        QVERIFY(expectError(err::RecordDeleted, [&] { rs.values({ "Front" }); }));
        // The row is gone here too, yet the error is about the unknown column, so the names are
        // checked first.
        QVERIFY(expectError(err::ItemNotFound, [&] { rs.values({ "titulo", "Director" }); }));
        // Brings the catalogue back to nine films for the second pass. The film returns under a
        // new key at the end, so in that pass the second row, the one deleted, is Alien.
        m_folder->addFilm({ { "titulo", "Ángel azul" }, { "Prestamo", "" }, { "Caratula", true } });
    }
}

// Deleting keys 8 and 9 leaves 7 as the highest, but the next film gets 10. Taking the highest key
// plus one would give 8 and hand a used key to another film.
void TestEngine::keysOnlyGrowAfterDeletes()
{
    m_folder->exec("DELETE FROM Peliculas WHERE Clave >= 8");
    Data data;
    data.setDatabaseName(m_folder->catalogue());
    data.setRecordSource("Peliculas");
    data.Refresh();
    data.Recordset()->AddNew();
    data.Recordset()->Fields("titulo").setValue("Otra");
    data.Recordset()->Update();
    QCOMPARE(m_folder->column("SELECT Clave FROM Peliculas WHERE titulo = 'Otra'"), QVariantList { 10 });
}

// The lengths are one above the limit. The ñ takes two bytes in UTF-8, as does the á in the test
// below, where 100 of them are accepted: characters are counted, not bytes.
void TestEngine::refusedValues_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("error");

    QTest::newRow("title too long") << "titulo" << QVariant(QString(101, u'x')) << err::FieldTooSmall;
    QTest::newRow("borrower too long") << "Prestamo" << QVariant(QString(51, u'ñ')) << err::FieldTooSmall;
    QTest::newRow("yes/no without value") << "Vista" << QVariant() << err::NotNull;
}

// setValue takes the value as it is; the refusal comes from Update. The edit stays open after it,
// and CancelUpdate ends it before the next Edit.
void TestEngine::refusedValues()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(int, error);

    Data data;
    data.setDatabaseName(m_folder->catalogue());
    data.setRecordSource("Peliculas");
    data.Refresh();
    Recordset &rs = *data.Recordset();
    rs.Edit();
    rs.Fields(column).setValue(value);
    const auto raised = expectError(error, [&] { rs.Update(); });
    QVERIFY2(raised, "the value was stored");
    // The text for the user has to name the column, as the error alone would not tell which value
    // is too long.
    if (error == err::FieldTooSmall)
        QVERIFY2(raised->description().contains(column), qPrintable(raised->description()));
    rs.CancelUpdate();
    QCOMPARE(m_folder->column("SELECT titulo FROM Peliculas WHERE Clave = 1"), QVariantList { "casablanca" });

    rs.Edit(); // a text of exactly the allowed length is stored
    rs.Fields("titulo").setValue(QString(100, u'á'));
    rs.Update();
}

// Opens a source that cannot work and compares the number of the error raised.
void TestEngine::openFailures()
{
    auto failure = [](const QString &path, const QString &source) {
        Data data;
        data.setDatabaseName(path);
        data.setRecordSource(source);
        try {
            data.Refresh();
        } catch (const RuntimeError &error) {
            // Three outcomes: 0 when nothing was raised, -1 when an error was raised but a record
            // set is there all the same, otherwise the error's number. Each comparison below thus
            // also checks that no record set is left.
            return data.Recordset() ? -1 : error.number();
        }
        return 0;
    };
    QCOMPARE(failure(m_folder->file("nonesuch.mdb"), "Peliculas"), err::DatabaseNotFound);
    vorna::test::writeAll(m_folder->file("text.mdb"), QByteArray(4096, 'x'));
    QCOMPARE(failure(m_folder->file("text.mdb"), "Peliculas"), err::NotADatabase);
    vorna::test::writeAll(m_folder->file("empty.mdb"), QByteArray());
    // SQLite takes an empty file as a database without tables, so the error is about the table and
    // not about the file.
    QCOMPARE(failure(m_folder->file("empty.mdb"), "Peliculas"), err::TableNotFound);
    QCOMPARE(failure(m_folder->catalogue(), "Otra"), err::TableNotFound);
    // A column list in place of the star is refused as unsupported, although SQLite itself could
    // run the statement.
    QCOMPARE(failure(m_folder->catalogue(), "SELECT titulo FROM Peliculas"), err::UnsupportedOperation);

    Data detached; // no database: no record set, no error
    detached.Refresh();
    QVERIFY(!detached.Recordset() && !detached.isAttached());
}

void TestEngine::refusedRegistration()
{
    // The engine refuses to replace a text order while a statement of the connection runs.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(m_folder->catalogue()).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    // Declared before the statement's owner, so the statement is finalized before the connection
    // closes.
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> connection(db, &sqlite3_close_v2);
    Database::registerTextFunctions(db);
    sqlite3_stmt *running = nullptr;
    // Sorting by NOCASE makes the statement use the order that is about to be registered again.
    QCOMPARE(
        sqlite3_prepare_v2(db, "SELECT titulo FROM Peliculas ORDER BY titulo COLLATE NOCASE", -1, &running, nullptr),
        SQLITE_OK);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(running, &sqlite3_finalize);
    // One step leaves the statement in the middle of its rows. Run to its end, it would no longer
    // count as active and the second registration would go through.
    QCOMPARE(sqlite3_step(running), SQLITE_ROW);

    const std::optional<RuntimeError> error = expectError(err::Reserved, [db] { Database::registerTextFunctions(db); });
    QVERIFY(error);
    // The text goes on with a reason in brackets, so only the fixed beginning is compared.
    QVERIFY2(error->description().startsWith(
                 QStringLiteral("Error del motor de base de datos: no se puede registrar NOCASE (")),
        qPrintable(error->description()));
}

// Both record sets are opened before the change. Neither reads columns ahead, which is why the
// second one sees the new title; readAheadColumns shows the opposite case.
void TestEngine::bindingsShareOneFile()
{
    Data first, second;
    for (Data *data : { &first, &second }) {
        data->setDatabaseName(m_folder->catalogue());
        data->setRecordSource("SELECT * from peliculas ORDER BY Clave");
        data->Refresh();
    }
    first.Recordset()->Edit();
    first.Recordset()->Fields("titulo").setValue("Casablanca (1942)");
    first.Recordset()->Update();
    // The other binding reads the row afresh: the change shows without a refresh.
    QCOMPARE(second.Recordset()->Fields("titulo").Value().toString(), QStringLiteral("Casablanca (1942)"));
}

// Has the sqlite3 command line tool read the catalogue without the program's text functions.
// "Alien" is first in byte order as well as in SQLite's own order without case, so the result does
// not hang on the program's sorting. The journal mode "delete" is the one that keeps no separate
// log file next to the database.
void TestEngine::readableBySqliteTool()
{
    const QString tool = QStandardPaths::findExecutable("sqlite3");
    if (tool.isEmpty())
        QSKIP("the sqlite3 tool is not installed");
    QProcess process;
    process.start(tool,
        { m_folder->catalogue(),
            "PRAGMA integrity_check; SELECT titulo FROM Peliculas ORDER BY "
            "titulo LIMIT 1; PRAGMA journal_mode;" });
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), QStringLiteral("ok\nAlien\ndelete\n"));
}

// Compares how SQLite plans to read the keys before and after keepKeyIndex, then checks that the
// results are the same as before. The orders without the index have to be taken first, as there is
// no way back within the test.
void TestEngine::keyIndex()
{
    // How the engine reads the row keys, in table order or in title order.
    auto plan = [this](const QByteArray &keys = "SELECT rowid FROM Peliculas") {
        // A plain connection, without the program's text functions. Column 3 of EXPLAIN QUERY PLAN
        // holds the readable description of a step.
        sqlite3 *db = nullptr;
        sqlite3_open(m_folder->catalogue().toUtf8().constData(), &db);
        sqlite3_stmt *explain = nullptr;
        sqlite3_prepare_v2(db, "EXPLAIN QUERY PLAN " + keys, -1, &explain, nullptr);
        QStringList steps;
        while (sqlite3_step(explain) == SQLITE_ROW)
            steps << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(explain, 3)));
        sqlite3_finalize(explain);
        sqlite3_close(db);
        return steps;
    };
    QCOMPARE(plan(), QStringList { "SCAN Peliculas" });
    QCOMPARE(m_folder->column("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'Peliculas'"),
        QVariantList());
    const QByteArray byTitle = "SELECT rowid FROM Peliculas ORDER BY titulo";
    QCOMPARE(plan(byTitle), (QStringList { "SCAN Peliculas", "USE TEMP B-TREE FOR ORDER BY" }));
    const QStringList before = titles("Peliculas");
    const QString titleOrder = QStringLiteral("SELECT * from Peliculas ORDER BY Titulo");
    const QStringList beforeByTitle = titles(titleOrder);

    keepKeyIndex(m_folder->catalogue());
    // The title index is in BINARY order, which is the same in every program. One in the program's
    // own NOCASE order would look out of order to a program that uses SQLite's built-in NOCASE.
    QCOMPARE(m_folder->column("SELECT sql FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'Peliculas'"),
        (QVariantList { "CREATE INDEX Peliculas_Clave ON Peliculas (Clave)",
            "CREATE INDEX Peliculas_Titulo ON Peliculas (titulo COLLATE BINARY)" }));
    // A covering index holds what the query needs, so the keys are read without going to the
    // table's rows.
    QCOMPARE(plan(), QStringList { "SCAN Peliculas USING COVERING INDEX Peliculas_Clave" });
    // The titles come from their index and are sorted in the program's order.
    QCOMPARE(plan(byTitle),
        (QStringList { "SCAN Peliculas USING COVERING INDEX Peliculas_Titulo", "USE TEMP B-TREE FOR ORDER BY" }));
    // The table's order, the title order, the rows and the files' checks are those of the table
    // without them.
    QCOMPARE(titles("Peliculas"), before);
    // As the index is in byte order, it does not give the title order by itself; the sorting step
    // stays in the plan above, and the result must equal the one from before.
    QCOMPARE(titles(titleOrder), beforeByTitle);
    QCOMPARE(m_folder->column("PRAGMA integrity_check"), QVariantList { "ok" });

    // Kept up by every write, and made once.
    m_folder->addFilm({ { "titulo", "Zelig" } });
    QCOMPARE(titles("Peliculas").last(), QStringLiteral("Zelig"));
    // The second call must find both indexes in place and write nothing, which the comparison of
    // the whole file shows byte for byte.
    const QByteArray kept = vorna::test::readAll(m_folder->catalogue());
    keepKeyIndex(m_folder->catalogue());
    QCOMPARE(vorna::test::readAll(m_folder->catalogue()), kept);
}

// keepKeyIndex is optional work: where it cannot be done, it has to return without an error and
// leave the file as it was.
void TestEngine::keyIndexLeftAlone()
{
    // A missing file and a file of another kind: nothing is made, nothing is raised.
    keepKeyIndex(m_folder->file("nonesuch.mdb"));
    // SQLite's plain open may create a file that does not exist, so its absence is checked
    // afterwards.
    QVERIFY(!QFile::exists(m_folder->file("nonesuch.mdb")));
    vorna::test::writeAll(m_folder->file("text.mdb"), QByteArray(4096, 'x'));
    keepKeyIndex(m_folder->file("text.mdb"));
    QCOMPARE(vorna::test::readAll(m_folder->file("text.mdb")), QByteArray(4096, 'x'));

    // Kept for the last part, since the loop below adds films to the catalogue.
    const QByteArray original = vorna::test::readAll(m_folder->catalogue());
    // Another program about to write, or writing: the index is left for another time, and the
    // other program's write goes through.
    for (const char *lock : { "BEGIN IMMEDIATE", "BEGIN EXCLUSIVE" }) {
        // BEGIN IMMEDIATE reserves the right to write while others can still read; BEGIN EXCLUSIVE
        // also shuts out readers in this journal mode.
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(m_folder->catalogue().toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, lock, nullptr, nullptr, nullptr), SQLITE_OK);
        keepKeyIndex(m_folder->catalogue());
        // The insertion and its COMMIT would fail if keepKeyIndex had kept a lock of its own on
        // the file.
        QCOMPARE(
            sqlite3_exec(other, "INSERT INTO Peliculas (titulo) VALUES ('Zelig'); COMMIT", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(other);
        // Zero indexes after both rounds: the attempt was given up whole, without one of the two
        // being made.
        QCOMPARE(m_folder->column("SELECT count(*) FROM sqlite_schema WHERE type = 'index'"), QVariantList { 0 });
        QCOMPARE(titles("Peliculas").last(), QStringLiteral("Zelig"));
    }

    // A write-protected catalogue is read as it is.
    if (geteuid() == 0)
        QSKIP("write protection does not hold for root");
    // The original bytes have to go back before the protection is set, as the file cannot be
    // written afterwards.
    vorna::test::writeAll(m_folder->catalogue(), original);
    QFile::setPermissions(m_folder->catalogue(), QFile::ReadOwner);
    keepKeyIndex(m_folder->catalogue());
    // Write access is given back before the comparison, so that it is restored even if that fails.
    QFile::setPermissions(m_folder->catalogue(), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(vorna::test::readAll(m_folder->catalogue()), original);
}

// Runs with a QCoreApplication, without a window system, as nothing here uses widgets.
QTEST_GUILESS_MAIN(TestEngine)
#include "TestEngine.moc"
