/*
 * Checks how the report template's text becomes a ReportTemplate, and with which message a bad one
 * is refused. Good templates are compared field by field, both the shipped file and one that uses
 * the keys with varied spelling. Bad ones are table-driven: parse() gets a minimal template plus
 * one faulty line, where the message names the line, and load() gets whole files whose fault
 * belongs to the file as a whole. The expected messages are compared in full, so a change of
 * wording has to be made here too.
 */
#include "tests/support/ExpectError.h"
#include "tests/support/GuardedFifo.h"
#include "tests/support/ProgramFolderFixture.h"
#include "vorna/listings/ReportTemplate.h"

#include "common/core/RuntimeError.h"

#include <QtTest>

#include <optional>

using namespace vorna;
using vorna::test::expectError;
using vorna::test::raisedError;

namespace {

// parse() receives the text itself; this path is there for its messages.
const QString Path = QStringLiteral("/carpeta/listado.rpt");
const QString Minimal
    = QStringLiteral("title: T\ndatabase: peliculas.mdb\ntable: Peliculas\ncolumn: titulo | Titulo | 1\n");

} // namespace

// Keeps no state between tests: each one builds its template from a literal, the shipped file or a
// temporary folder.
class TestReportTemplate : public QObject
{
    Q_OBJECT

private slots:
    void shippedTemplate();
    void everyKey();
    void broken_data();
    void broken();
    void loadFailures_data();
    void loadFailures();
};

void TestReportTemplate::shippedTemplate()
{
    // Reads the file from the built program's folder, so a change to the shipped template that
    // alters its columns, order or page is noticed here.
    const ReportTemplate report = ReportTemplate::load(
        vorna::test::ProgramFolderFixture::builtProgramFolder() + QStringLiteral("/listado.rpt"));
    QCOMPARE(report.title, QStringLiteral("Listado de Peliculas"));
    QCOMPARE(report.database, QStringLiteral("peliculas.mdb"));
    QCOMPARE(report.table, QStringLiteral("Peliculas"));
    QStringList fields, headings;
    // Gathers fields and headings into lists, so that one comparison checks their number and order
    // as well as their text.
    for (const ReportColumn &column : report.columns) {
        fields << column.field;
        headings << column.heading;
    }
    QCOMPARE(fields, (QStringList { "titulo", "Clave", "Vista", "Caratula", "Prestamo" }));
    QCOMPARE(headings, (QStringList { "Titulo", "Clave", "Vista", "Caratula", "Prestada a" }));
    QCOMPARE(report.order.size(), 2);
    QCOMPARE(report.order[0].field, QStringLiteral("titulo"));
    QCOMPARE(report.pageLayout.pageSize().id(), QPageSize::A4);
    QCOMPARE(report.pageLayout.orientation(), QPageLayout::Portrait);
    QCOMPARE(report.total, QStringLiteral("Total Peliculas ="));
}

void TestReportTemplate::everyKey()
{
    // Mixes what the format allows: a comment, a blank line, CR LF and LF endings, blanks around
    // key and value, and keys and words in other letter case.
    const ReportTemplate report = ReportTemplate::parse(
        QStringLiteral("# a comment\r\n\r\n  Title :  Préstamos  \r\ndatabase: otra.mdb\ntable: Peliculas\n"
                       "column: Prestamo | Prestada a | 30 | right\ncolumn: titulo|Título|70.5|CENTER\n"
                       "order: Prestamo desc,  titulo ASC\npaper: letter\norientation: Landscape\n"
                       "margins: 10 20 30 40\nfont: 11.5\ntotal: Prestadas:\n"),
        Path);
    QCOMPARE(report.title, QStringLiteral("Préstamos"));
    QCOMPARE(report.database, QStringLiteral("otra.mdb"));
    QCOMPARE(report.columns.size(), 2);
    QCOMPARE(report.columns[0].field, QStringLiteral("Prestamo"));
    QCOMPARE(report.columns[0].alignment, Qt::AlignRight);
    // Comments and blank lines count: comment 1, blank 2, title 3, database 4, table 5, first
    // column 6. Errors found later against the table rely on this number.
    QCOMPARE(report.columns[0].line, 6);
    QCOMPARE(report.columns[1].heading, QStringLiteral("Título"));
    // Numbers in a template use a decimal point, and the bars between the parts need no blanks
    // around them.
    QCOMPARE(report.columns[1].width, 70.5);
    QCOMPARE(report.columns[1].alignment, Qt::AlignHCenter);
    QCOMPARE(report.order.size(), 2);
    QCOMPARE(report.order[0].field, QStringLiteral("Prestamo"));
    QVERIFY(report.order[0].descending);
    // "ASC" is accepted in capitals and means the same as giving no direction.
    QVERIFY(!report.order[1].descending);
    QCOMPARE(report.pageLayout.pageSize().id(), QPageSize::Letter);
    QCOMPARE(report.pageLayout.orientation(), QPageLayout::Landscape);
    // The four margins are read in the order left, top, right, bottom, the same order QMarginsF
    // takes them.
    QCOMPARE(report.pageLayout.margins(QPageLayout::Millimeter), QMarginsF(10, 20, 30, 40));
    QCOMPARE(report.fontSize, 11.5);
    // The line is split at its first colon, so a value may itself end in one.
    QCOMPARE(report.total, QStringLiteral("Prestadas:"));

    // Left out, the page is A4 upright with 15 mm margins, the rows in the table's own order.
    const ReportTemplate defaults = ReportTemplate::parse(Minimal, Path);
    QCOMPARE(defaults.pageLayout.pageSize().id(), QPageSize::A4);
    QCOMPARE(defaults.pageLayout.orientation(), QPageLayout::Portrait);
    QCOMPARE(defaults.pageLayout.margins(QPageLayout::Millimeter), QMarginsF(15, 15, 15, 15));
    QVERIFY(defaults.order.isEmpty());
    QVERIFY(defaults.total.isEmpty());
}

void TestReportTemplate::broken_data()
{
    QTest::addColumn<QString>("extra"); // appended to a minimal good template (lines 1 to 4)
    QTest::addColumn<QString>("message");

    // Each row adds its fault as the fifth line, so they share this beginning. In the rows + binds
    // tighter than <<, which joins the message before it is added as a column.
    const QString at5 = QStringLiteral("La plantilla del informe '/carpeta/listado.rpt' no es válida (línea 5): ");
    QTest::newRow("no colon") << "font 9" << at5 + "falta «:» entre la clave y el valor.";
    QTest::newRow("unknown key") << "colour: red" << at5 + "la clave «colour» no se conoce.";
    // A second title is an error and does not replace the first, whereas "column:" may be
    // repeated, as everyKey() does.
    QTest::newRow("title twice") << "title: Otro" << at5 + "el valor ya se dio antes.";
    QTest::newRow("column of two parts") << "column: Clave | Clave"
                                         << at5
            + "una columna es «campo | título | ancho», y «| left», «| center» o «| right» si se quiere.";
    // The part must be a single name; the message quotes the whole part, with what follows the
    // name.
    QTest::newRow("field that is no name")
        << "column: Clave; DROP | Clave | 1" << at5 + "«Clave; DROP» no es un nombre de campo.";
    // The message writes the limit with a decimal comma, as Spanish does, although the template
    // itself takes a point.
    QTest::newRow("width not a number") << "column: Clave | Clave | ancho"
                                        << at5 + "el ancho «ancho» no es un número entre 0,1 y 1000.";
    // Zero is a number but lies below the smallest width of 0.1, so it gets the same message as a
    // word.
    QTest::newRow("width zero") << "column: Clave | Clave | 0"
                                << at5 + "el ancho «0» no es un número entre 0,1 y 1000.";
    QTest::newRow("alignment") << "column: Clave | Clave | 1 | middle"
                               << at5 + "la alineación «middle» no es left, center ni right.";
    // An entry is one name with at most asc or desc after it; other text in the entry makes it
    // invalid.
    QTest::newRow("order with a statement")
        << "order: titulo; DELETE" << at5 + "«titulo; DELETE» no es «campo», «campo asc» ni «campo desc».";
    QTest::newRow("order direction") << "order: titulo up"
                                     << at5 + "«titulo up» no es «campo», «campo asc» ni «campo desc».";
    QTest::newRow("paper") << "paper: B7" << at5 + "el papel «B7» no es A3, A4, A5, Letter ni Legal.";
    QTest::newRow("orientation") << "orientation: sideways"
                                 << at5 + "la orientación «sideways» no es portrait ni landscape.";
    // One value stands for the four sides and four give them singly; two or three are refused as
    // ambiguous.
    QTest::newRow("three margins") << "margins: 1 2 3"
                                   << at5
            + "los márgenes son uno para todos o cuatro: izquierdo, superior, derecho e inferior.";
    QTest::newRow("margin too wide") << "margins: 100"
                                     << at5 + "el margen «100» no es un número de milímetros entre 0 y 60.";
    QTest::newRow("font") << "font: 2" << at5 + "el tamaño de letra «2» no es un número entre 5 y 24.";
    // A key with nothing after its colon is an error. To have no total, leave the line out, as the
    // minimal template does.
    QTest::newRow("empty value") << "total:" << at5 + "falta el valor.";
}

void TestReportTemplate::broken()
{
    QFETCH(QString, extra);
    QFETCH(QString, message);
    // The newline ends the added line like those before it. Besides the text, the kind of error is
    // checked: each of these faults must be an invalid file format.
    const auto error = expectError(
        err::InvalidFileFormat, [&] { ReportTemplate::parse(Minimal + extra + QLatin1Char('\n'), Path); });
    // An empty result means that nothing was raised, so the faulty template had been accepted.
    QVERIFY2(error, "the template was taken");
    QCOMPARE(error->description(), message);
}

void TestReportTemplate::loadFailures_data()
{
    // The content "fifo" is a marker too: loadFailures() then puts a pipe at the path instead of a
    // file with that text.
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("message"); // %1: the path

    // These faults belong to no single line, so the message has no line number. As "%1" is passed
    // for the path, the placeholder survives until the temporary folder is known.
    const QString whole = QStringLiteral("La plantilla del informe '%1' no es válida: %2.");
    QTest::newRow("missing") << QByteArray() << "No se ha encontrado el archivo '%1'.";
    QTest::newRow("no column") << QByteArray("title: T\ndatabase: x.mdb\ntable: Peliculas\n")
                               << whole.arg("%1", "falta al menos una «column:»");
    QTest::newRow("no title") << QByteArray("database: x.mdb\ntable: Peliculas\ncolumn: a | A | 1\n")
                              << whole.arg("%1", "falta «title:»");
    QTest::newRow("no database") << QByteArray("title: T\ntable: Peliculas\ncolumn: a | A | 1\n")
                                 << whole.arg("%1", "falta «database:»");
    QTest::newRow("no table") << QByteArray("title: T\ndatabase: x.mdb\ncolumn: a | A | 1\n")
                              << whole.arg("%1", "falta «table:»");
    // The database has to lie beside the template, so a name with a path in it is refused even
    // before anyone looks whether the file exists.
    QTest::newRow("database elsewhere") << QByteArray(
        "title: T\ndatabase: ../x.mdb\ntable: Peliculas\ncolumn: a | A | 1\n")
                                        << whole.arg("%1",
                                               "«database:» nombra un fichero de la carpeta de la plantilla, sin ruta");
    QTest::newRow("table that is no name")
        << QByteArray("title: T\ndatabase: x.mdb\ntable: Peliculas x\ncolumn: a | A | 1\n")
        << whole.arg("%1", "«Peliculas x» no es un nombre de tabla");
    // The byte ED followed by "c" is not valid UTF-8. The literal is cut in two because "c" is a
    // hexadecimal digit and would otherwise be read as part of the escape.
    QTest::newRow("not UTF-8") << QByteArray("title: Pel\xed"
                                             "culas\n")
                               << whole.arg("%1", "no es texto UTF-8");
    // Past its cap, or no regular file: refused before it is read.
    QTest::newRow("past its cap") << QByteArray(ReportTemplate::MaxTemplateBytes + 1, '\n')
                                  << "Permiso denegado: '%1'.";
    QTest::newRow("a pipe") << QByteArray("fifo") << "Permiso denegado: '%1'.";
}

void TestReportTemplate::loadFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("listado.rpt"));
    // Declared outside the branch so that the pipe lasts until load() has returned and can be
    // asked about it afterwards.
    std::optional<vorna::test::GuardedFifo> fifo;
    if (content == "fifo")
        fifo.emplace(path);
    else if (!content.isEmpty())
        vorna::test::writeAll(path, content);
    // Accepts any kind of error, because the rows differ: a missing file, a bad format and a
    // denied permission.
    const auto error = raisedError([&] { ReportTemplate::load(path); });
    QVERIFY2(error, "the template was taken");
    QCOMPARE(error->description(), message.arg(path));
    // Opening a pipe to read normally waits until somebody opens it to write, so load() must
    // refuse it without getting stuck there.
    QVERIFY(!fifo || !fifo->blockedAReader());
}

// Nothing here needs a window, so the test runs with a QCoreApplication and without a display.
QTEST_GUILESS_MAIN(TestReportTemplate)
#include "TestReportTemplate.moc"
