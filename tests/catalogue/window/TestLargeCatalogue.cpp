/*
 * Drives the film window over a generated catalogue of 100,000 films, and exports another of
 * 1,000, checking totals and current films against arithmetic on the film numbers. fill() writes
 * the rows straight into the database before the form exists, and the commands are called as
 * methods of the form's command objects, not through the menu. The steps of the large test build
 * on each other: the view and current film that one leaves are where the next starts.
 */
#include "tests/support/BoxComparison.h"
#include "tests/support/CoverPictures.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/SqliteFile.h"
#include "vorna/catalogue/views/ViewCommands.h"
#include "vorna/catalogue/window/Form1.h"
#include "vorna/catalogue/window/GridEvents.h"
#include "vorna/exchange/ExchangeCommands.h"
#include "vorna/listings/ListingCommands.h"

#include "ui_Form1.h"

#include <QLabel>
#include <QTableView>
#include <QtTest>

using namespace vorna;
using namespace vorna::test;

// A catalogue of 100,000 films through the window's commands: start-up, views, searches,
// sorting, the grid, the listing and the exchange of one film; and the export of a thousand.
class TestLargeCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void hundredThousandFilms();
    void exportOfAThousandFilms();
};

namespace {

// Films "Pelicula 000001" and on; every seventh lent, every third seen, every fifth without cover
// mark, and the notes name the film's number.
void fill(const ProgramFolderFixture &folder, int films)
{
    // The recursive query counts from 1 to the number given. Film 21, for example, is lent (21 % 7
    // is 0), seen (21 % 3 is 0) and has its cover mark (21 % 5 is 1). The first row has no
    // condition, so films must be at least 1. arg() replaces only the lowest marker, %1, and
    // leaves %06d for SQLite's printf.
    folder.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO Peliculas (titulo, Caratula, Vista, Prestamo, Observaciones, Oslendo) "
                               "SELECT printf('Pelicula %06d', i), i % 5 <> 0, i % 3 = 0, "
                               "CASE WHEN i % 7 = 0 THEN 'Ana' ELSE '' END, printf('ficha numero %d.', i), ' ' FROM n")
                    .arg(films));
}

QString count(Form1 &form)
{
    return form.context().panel(1)->text();
}

} // namespace

void TestLargeCatalogue::hundredThousandFilms()
{
    PrivateCacheFolder cache;
    ProgramFolderFixture folder;
    const int films = 100000;
    fill(folder, films);
    ScriptedDesktop desktop(folder.path());
    Form1 form(desktop);
    form.Form_Paint();
    QVERIFY(form.startupDone());
    QCOMPARE(count(form), QStringLiteral("Total Registros = 100000"));

    const struct
    {
        void (ViewCommands::*command)();
        // Integer division counts the multiples up to 100,000: 14285 lent, 20000 without cover
        // mark, 33333 seen and the other 66667 not.
        int expected;
    } views[] = { { &ViewCommands::Prestadas_Click, films / 7 }, { &ViewCommands::Sin_Caratula_Click, films / 5 },
        { &ViewCommands::Si_Click, films / 3 }, { &ViewCommands::No_Click, films - films / 3 },
        { &ViewCommands::Todas_Click, films } };
    for (const auto &view : views) {
        (form.views().*view.command)();
        QCOMPARE(count(form), QStringLiteral("Total Registros = %1").arg(view.expected));
    }

    desktop.answerInput("pelicula 09999");
    form.views().titulo_Click();
    QCOMPARE(count(form), QStringLiteral("Total Registros = 10")); // 099990 to 099999
    // The full stop pins the number: without it, 42420 to 42429 would be found too.
    desktop.answerInput("numero 4242.");
    form.views().Ficha_Click();
    QCOMPARE(count(form), QStringLiteral("Total Registros = 1"));
    QCOMPARE(form.Data1.Recordset()->Fields("titulo").Value().toString(), QStringLiteral("Pelicula 004242"));

    // Sorted by title backwards from the key order, then the grid's last row.
    folder.exec("UPDATE Peliculas SET titulo = 'Aaa' WHERE Clave = 100000");
    // The search left a single film in the view, yet the header click sorts the whole catalogue,
    // and the film with the last key comes first.
    form.gridEvents().DBGrid1_HeadClick(0);
    QCOMPARE(form.Data1.Recordset()->Fields("titulo").Value().toString(), QStringLiteral("Aaa"));
    QTableView &grid = *form.ui().DBGrid1;
    // With "Aaa" in row 0, film 99999 is in row 99999. Choosing a row in the grid must move the
    // recordset with it.
    grid.setCurrentIndex(grid.model()->index(films - 1, 0));
    QCOMPARE(form.Data1.Recordset()->Fields("titulo").Value().toString(), QStringLiteral("Pelicula 099999"));
    form.gridEvents().DBGrid1_HeadClick(1);
    QCOMPARE(form.Data1.Recordset()->Fields("Clave").Value().toInt(), 1);

    desktop.answerMessage(QMessageBox::Ok);
    form.listings().FicheroI_Click();
    const QList<QByteArray> lines = readAll(folder.file("Peliculas.TXT")).split('\n');
    QCOMPARE(lines.size(), films + 13); // heading, blank, titles, blank, newest six with their two rules, total, end
    // Lines end in CR LF, so splitting at the line feed leaves the \r on each, and an empty piece
    // after the last; the total is the piece before that.
    QCOMPARE(lines[films + 11], QByteArray("Total Peliculas = 100000\r"));

    // One film out and back in.
    desktop.answerMessage(QMessageBox::Ok);
    // Sorting by key made film 1 current, so it is the one written out. Loading its file adds a
    // second copy instead of replacing the first.
    form.exchange().Crea_Intercambio_Click();
    desktop.answerFile(folder.file("Pelicula 000001.int"));
    form.exchange().Carga_Intercambio_Click();
    QCOMPARE(count(form), QStringLiteral("Total Registros = 100001"));
    QCOMPARE(folder.column("SELECT count(*) FROM Peliculas WHERE titulo = 'Pelicula 000001'"), QVariantList { 2 });
    QVERIFY(desktop.problems().isEmpty());
}

void TestLargeCatalogue::exportOfAThousandFilms()
{
    PrivateCacheFolder cache;
    ProgramFolderFixture folder;
    fill(folder, 1000);
    folder.exec(QStringLiteral("UPDATE Peliculas SET Front = randomblob(20000)"));
    ScriptedDesktop desktop(folder.path());
    Form1 form(desktop);
    form.Form_Paint();
    // Two boxes are answered in the order queued, first Yes and then OK.
    desktop.answerMessage(QMessageBox::Yes);
    desktop.answerMessage(QMessageBox::Ok);
    form.exchange().Genera_Todos_INT_Click();
    QCOMPARE(QDir(folder.path()).entryList({ "*.int" }).size(), 1000);
    // One file is opened as a sample: it must hold its own film and the whole blob, not merely
    // exist.
    QCOMPARE(rowsOf(folder.file("Pelicula 000777.int"), "SELECT titulo, length(Front) FROM Peliculas"),
        (QList<QVariantList> { { "Pelicula 000777", 20000 } }));
    QVERIFY(desktop.problems().isEmpty());
}

QTEST_MAIN(TestLargeCatalogue)
#include "TestLargeCatalogue.moc"
