// The text listing of 100,000 films beside a bare SQLite query writing the same titles, and the
// time to the first report page for 10,000 films beside a bare query of the same rows, and the
// report on screen for 10,000 and 100,000 films.
#include "bench/BenchDesktop.h"
#include "bench/BenchSupport.h"
#include "common/desktop/QtDesktop.h"
#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/Database.h"
#include "vorna/catalogue/window/Form1.h"
#include "vorna/listings/ListingCommands.h"
#include "vorna/listings/Report.h"
#include "vorna/listings/ReportPreview.h"
#include "vorna/listings/ReportRenderer.h"
#include "vorna/listings/core/TextListing.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A program folder with the shipped catalogue and template, holding films titled in shuffled order.
QString programFolder(QTemporaryDir &dir, int films)
{
    QDir(dir.path()).mkdir("Skins");
    for (const char *name : { "peliculas.mdb", "listado.rpt", "Skins/chizh.skn" })
        if (!QFile::copy(QStringLiteral(VORNA_BUILT_PROGRAM_FOLDER "/") + name, dir.filePath(name)))
            qFatal("cannot copy %s from the built program folder", name);
    sqlite3 *db = nullptr;
    vorna::bench::check(sqlite3_open(dir.filePath("peliculas.mdb").toUtf8().constData(), &db), db);
    const QByteArray count = QByteArray::number(films);
    const QByteArray sql = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + count
        + ") INSERT INTO Peliculas (titulo, Vista, Prestamo) "
          "SELECT (CASE i % 4 WHEN 0 THEN 'El ' WHEN 1 THEN 'Ágora ' WHEN 2 THEN 'la ' ELSE 'Ñu ' END) "
          "|| 'película ' || printf('%06d', (i * 7919) % "
        + count + "), i % 2, CASE WHEN i % 9 = 0 THEN 'Ana' END FROM n";
    vorna::bench::check(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    return dir.path();
}

// The best of three runs, in milliseconds.
double best(const std::function<void()> &run)
{
    double fastest = 1e300;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e6);
    }
    return fastest;
}

// Bare SQLite: the same titles in the same order and the six newest, written the same way.
void bareListing(const QString &catalogue, const QString &path)
{
    sqlite3 *db = nullptr;
    vorna::bench::check(sqlite3_open_v2(catalogue.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    vorna::Database::registerTextFunctions(db);
    QSaveFile file(path);
    file.open(QIODevice::WriteOnly);
    auto titles = [&](const char *sql, const QByteArray &prefix) {
        sqlite3_stmt *stmt = nullptr;
        vorna::bench::check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
            file.write(prefix + QString::fromUtf8(text, sqlite3_column_bytes(stmt, 0)).toLocal8Bit() + "\r\n");
        }
        sqlite3_finalize(stmt);
    };
    titles("SELECT titulo FROM Peliculas ORDER BY titulo", {});
    titles("SELECT titulo FROM (SELECT titulo, Clave FROM Peliculas ORDER BY Clave DESC LIMIT 6) ORDER BY Clave",
        "      ");
    file.commit();
    sqlite3_close(db);
}

// Bare SQLite: the report's rows in its order, read into memory; all of them, or the first ones.
size_t bareReportRows(const QString &catalogue, int most = -1)
{
    sqlite3 *db = nullptr;
    vorna::bench::check(sqlite3_open_v2(catalogue.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    vorna::Database::registerTextFunctions(db);
    sqlite3_stmt *stmt = nullptr;
    vorna::bench::check(
        sqlite3_prepare_v2(db,
            "SELECT titulo, Clave, Vista, Caratula, Prestamo FROM Peliculas ORDER BY titulo, Clave LIMIT ?1", -1, &stmt,
            nullptr),
        db);
    sqlite3_bind_int(stmt, 1, most);
    std::vector<QStringList> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList cells;
        for (int i = 0; i < 5; ++i)
            cells << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
        rows.push_back(cells);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows.size();
}

// Bare SQLite: what the report's first page needs, the count of its rows and the first rows of
// them in the report's order.
size_t bareReportPage(const QString &catalogue, int pageRows)
{
    sqlite3 *db = nullptr;
    vorna::bench::check(sqlite3_open_v2(catalogue.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    sqlite3_stmt *count = nullptr;
    vorna::bench::check(sqlite3_prepare_v2(db, "SELECT count(*) FROM Peliculas", -1, &count, nullptr), db);
    vorna::bench::check(sqlite3_step(count), db);
    const auto total = size_t(sqlite3_column_int64(count, 0));
    sqlite3_finalize(count);
    sqlite3_close(db);
    return total + bareReportRows(catalogue, pageRows);
}

// The rows the report's first page holds, as the program lays it out for a PDF.
int firstPageRows(const QString &folder)
{
    const vorna::Report report = vorna::Report::run(folder + "/listado.rpt");
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setPageLayout(report.layout.pageLayout);
    const vorna::ReportPages pages(report, writer);
    return pages.rowsOn(1);
}

QByteArrayList fileLines(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll().split('\n');
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    vorna::QtDesktop desktop;
    vorna::bench::printHeader();

    // The text listing at each size asked for (100,000 films by default); the report's rows only
    // in the default run.
    const QList<int> sizes = vorna::bench::sizesFromArguments(argc, argv, { 100000 });
    for (int films : sizes) {
        QTemporaryDir dir;
        const QString folder = programFolder(dir, films);
        const QString catalogue = folder + "/peliculas.mdb";
        const vorna::bench::Measure listing = vorna::bench::measure([&] {
            vorna::Data cursor;
            cursor.setDatabaseName(catalogue);
            vorna::writeTextListing(
                cursor, folder + "/Peliculas.TXT", QDate::currentDate(), [&desktop] { desktop.doEvents(); });
        });
        const vorna::bench::Measure bare = vorna::bench::measure([&] { bareListing(catalogue, folder + "/bare.txt"); });

        // Both wrote the same titles in the same order.
        const QByteArrayList lines = fileLines(folder + "/Peliculas.TXT");
        const QByteArrayList bareLines = fileLines(folder + "/bare.txt");
        const bool same
            = lines.mid(2, films) == bareLines.mid(0, films) && lines.mid(films + 4, 6) == bareLines.mid(films, 6);
        vorna::bench::printRow(QStringLiteral("text listing, %1 films (baseline: bare SQLite query)")
                                   .arg(QLocale(QLocale::English).toString(films)),
            listing, bare, films == 100000 ? QStringLiteral("ratio <= 1.5") : QStringLiteral("-"),
            films == 1000000 ? QStringLiteral("< 120 MB") : QStringLiteral("-"));
        std::printf("  %d films: same titles in the same order: %s\n", films, same ? "yes" : "NO");
    }
    if (argc > 1)
        return 0;
    {
        QTemporaryDir dir;
        const QString folder = programFolder(dir, 10000);
        int pages = 0;
        // Runs the report and draws it as a PDF in memory: its first page alone, or all of them.
        auto runReport = [&](bool firstPageOnly) {
            const vorna::Report report = vorna::Report::run(folder + "/listado.rpt");
            QBuffer pdf;
            pdf.open(QIODevice::WriteOnly);
            QPdfWriter writer(&pdf);
            writer.setPageLayout(report.layout.pageLayout);
            QPageRanges firstOnly;
            if (firstPageOnly)
                firstOnly.addPage(1);
            writer.setPageRanges(firstOnly);
            pages = vorna::renderReport(report, writer);
        };
        const double firstPage = best([&] { runReport(true); });
        const double allPages = best([&] { runReport(false); });
        const int pageRows = firstPageRows(folder);
        const double bare = best([&] { bareReportPage(folder + "/peliculas.mdb", pageRows); });
        const double bareAll = best([&] { bareReportRows(folder + "/peliculas.mdb"); });
        vorna::bench::printRow({ QStringLiteral("report, first page of 10,000 films (baseline: count and one page of "
                                                "rows, bare SQLite)"),
            firstPage, bare, QStringLiteral("ms") });
        vorna::bench::printRow({ QStringLiteral("report, all pages of 10,000 films (baseline: every row, bare SQLite)"),
            allPages, bareAll, QStringLiteral("ms") });
        const size_t rows = 10000;
        std::printf("  %d pages, %zu rows\n", pages, rows);
    }
    {
        // The report on screen as the main window opens it: the preview lays out and draws the
        // first page, then measures the rest in steps while the window's events run. Peak memory at
        // 10,000 and 100,000 films, until the first page is shown and until every page is counted.
        std::vector<vorna::bench::Measure> counted;
        for (int films : { 10000, 100000 }) {
            QTemporaryDir dir;
            const QString folder = programFolder(dir, films);
            // The command run from the main window, started and shown before the timing.
            static vorna::Form1 *form = nullptr;
            const auto startForm = [&] {
                form = new vorna::Form1(*new vorna::bench::BenchDesktop(folder));
                form->Form_Paint();
                form->show();
                QCoreApplication::processEvents();
            };
            const vorna::bench::Measure onScreen = vorna::bench::measure(
                [] {
                    form->listings().Pantalla_Click();
                    QCoreApplication::sendPostedEvents();
                },
                startForm);
            // The preview alone, so that its peak memory is not the main window's.
            counted.push_back(vorna::bench::measure([&] {
                auto *preview = new vorna::ReportPreview(
                    vorna::Report::run(folder + "/listado.rpt"), desktop,
                    [](const std::function<void()> &command) { command(); }, nullptr);
                preview->show();
                while (!preview->pagesCounted())
                    QCoreApplication::processEvents();
            }));
            const int pageRows = firstPageRows(folder);
            const vorna::bench::Measure bare
                = vorna::bench::measure([&] { bareReportPage(folder + "/peliculas.mdb", pageRows); });
            const QString size = QLocale(QLocale::English).toString(films);
            vorna::bench::printRow(
                QStringLiteral("report on screen, %1 films: first page shown (baseline: count and one "
                               "page of rows, bare SQLite)")
                    .arg(size),
                onScreen, bare, films == 100000 ? QStringLiteral("ratio <= 1.5") : QStringLiteral("-"),
                films == 100000 ? QStringLiteral("< 100 MB") : QStringLiteral("-"));
            vorna::bench::printRow(
                QStringLiteral(
                    "report on screen, %1 films: every page counted, the preview alone (baseline: every row, "
                    "bare SQLite)")
                    .arg(size),
                counted.back(), vorna::bench::measure([&] { bareReportRows(folder + "/peliculas.mdb"); }),
                QStringLiteral("-"));
            std::printf("  report on screen, %d films: %d rows on the first page\n", films, pageRows);
        }
        vorna::bench::printRow(
            { QStringLiteral("report on screen, peak memory of the preview alone until every page is "
                             "counted, 100,000 films (baseline: at 10,000 films)"),
                counted[1].peakMegabytes, counted[0].peakMegabytes, QStringLiteral("MB"),
                QStringLiteral("ratio <= 1.10 (no growth)") });
        std::printf("  report on screen: median of 3 runs, each in a fresh process\n");
    }
    return 0;
}
