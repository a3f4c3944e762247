// The whole-catalogue export on catalogues of 1,000 and 10,000 films, beside a baseline in the same
// run that walks the same films with bare SQLite, copies the template and inserts the row for each.
#include "bench/BenchDesktop.h"
#include "bench/BenchSupport.h"
#include "common/desktop/QtDesktop.h"
#include "vorna/catalogue/window/Form1.h"
#include "vorna/exchange/ExchangeCommands.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

using namespace vorna;
using namespace vorna::bench;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// How the bare export puts each file in place: written straight to its name; written under a name
// of its own, synced and renamed over it; and then its folder synced too, as the program does.
enum class Put { Unsynced, Synced, FolderSynced };

// Every film in title order: a fresh copy of the template, opened with the program's pragmas, the
// row inserted, closed, and put in place.
void bareExport(const QString &folder, Put put)
{
    const bool synced = put != Put::Unsynced;
    const std::filesystem::path templatePath = (folder + QStringLiteral("/Peliculas Temporal.mdb")).toStdString();
    sqlite3 *catalogue = nullptr;
    check(sqlite3_open_v2((folder + QStringLiteral("/peliculas.mdb")).toUtf8().constData(), &catalogue,
              SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK);
    sqlite3_stmt *films = nullptr;
    check(sqlite3_prepare_v2(catalogue, "SELECT titulo, Front, back, Observaciones FROM Peliculas ORDER BY titulo", -1,
              &films, nullptr)
        == SQLITE_OK);
    while (sqlite3_step(films) == SQLITE_ROW) {
        const QString title = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(films, 0)));
        const QByteArray final = (folder + '/' + title + QStringLiteral(".int")).toUtf8();
        const QByteArray target = synced ? final + ".partial" : final;
        std::filesystem::copy_file(
            templatePath, target.toStdString(), std::filesystem::copy_options::overwrite_existing);
        sqlite3 *db = nullptr;
        check(sqlite3_open_v2(target.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK);
        // The journal and sync the program writes an exchange file with.
        check(sqlite3_exec(db, "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr)
            == SQLITE_OK);
        sqlite3_stmt *insert = nullptr;
        check(sqlite3_prepare_v2(db,
                  "INSERT INTO Peliculas (titulo, Oslendo, Caratula, Vista, Prestamo, Front, back, "
                  "Observaciones) VALUES (?1, ' ', 0, 0, '', ?2, ?3, ?4)",
                  -1, &insert, nullptr)
            == SQLITE_OK);
        for (int column = 0; column < 4; ++column)
            sqlite3_bind_value(insert, column + 1, sqlite3_column_value(films, column));
        check(sqlite3_step(insert) == SQLITE_DONE);
        sqlite3_finalize(insert);
        sqlite3_close(db);
        if (synced) {
            const int fd = open(target.constData(), O_RDWR);
            check(fd >= 0 && fsync(fd) == 0);
            close(fd);
            check(std::rename(target.constData(), final.constData()) == 0);
        }
        if (put == Put::FolderSynced) {
            const int fd = open(folder.toUtf8().constData(), O_RDONLY | O_DIRECTORY);
            check(fd >= 0 && fsync(fd) == 0);
            close(fd);
        }
    }
    sqlite3_finalize(films);
    sqlite3_close(catalogue);
}

// A program folder of its own for the run: the catalogue of that size, the template and a skin.
void prepareFolder(const QString &source, const QString &folder)
{
    QDir().mkpath(folder + QStringLiteral("/Skins"));
    for (const QString &name : { QStringLiteral("peliculas.mdb"), QStringLiteral("Peliculas Temporal.mdb"),
             QStringLiteral("Skins/chizh.skn") })
        check(QFile::copy(source + '/' + name, folder + '/' + name));
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QList<int> sizes = sizesFromArguments(argc, argv, { 1000, 10000 });

    printHeader();
    QList<double> peaks;
    for (int films : sizes) {
        QTemporaryDir work(QDir::tempPath() + QStringLiteral("/vorna-bench/exchange-XXXXXX"));
        const QString folder = work.path();
        prepareFolder(catalogueFolder(films), folder);

        static Form1 *form = nullptr;
        const auto startForm = [&] {
            static int argcApp = 1;
            static char name[] = "bench";
            static char *argvApp[] = { name, nullptr };
            new QApplication(argcApp, argvApp);
            form = new Form1(*new BenchDesktop(folder));
            form->Form_Paint();
            check(form->startupDone());
        };
        // In turns, so that the disk's syncs, which other work on the machine slows, fall on every
        // side alike.
        const std::vector<Measure> measured = measureInTurns(
            { [] { form->exchange().Genera_Todos_INT_Click(); }, [&] { bareExport(folder, Put::FolderSynced); },
                [&] { bareExport(folder, Put::Synced); }, [&] { bareExport(folder, Put::Unsynced); } },
            3, { startForm });
        const Measure &ours = measured[0];
        const Measure &baseline = measured[1];
        const Measure &fileSynced = measured[2];
        const Measure &unsynced = measured[3];
        printRow(QStringLiteral("%1 films: Genera_Todos_INT (baseline: bare SQLite copy and insert, each file synced "
                                "and renamed into place, its folder synced)")
                     .arg(films),
            ours, baseline, QStringLiteral("-"));
        printRow({ QStringLiteral("%1 films: Genera_Todos_INT rate (baseline: the same)").arg(films),
            films / (ours.milliseconds / 1000.0), films / (baseline.milliseconds / 1000.0), QStringLiteral("films/s"),
            QStringLiteral("ratio >= 0.80") });
        printRow({ QStringLiteral("%1 films: Genera_Todos_INT rate (baseline: bare SQLite copy and insert, each file "
                                  "synced and renamed into place, the folder never synced)")
                       .arg(films),
            films / (ours.milliseconds / 1000.0), films / (fileSynced.milliseconds / 1000.0),
            QStringLiteral("films/s") });
        printRow({ QStringLiteral("%1 films: Genera_Todos_INT rate (baseline: bare SQLite copy and insert, unsynced)")
                       .arg(films),
            films / (ours.milliseconds / 1000.0), films / (unsynced.milliseconds / 1000.0),
            QStringLiteral("films/s") });
        peaks << ours.peakMegabytes;
    }
    if (peaks.size() > 1)
        printRow({ QStringLiteral("Genera_Todos_INT peak memory, %1 films (baseline: at %2 films)")
                       .arg(sizes.last())
                       .arg(sizes.first()),
            peaks.last(), peaks.first(), QStringLiteral("MB"), QStringLiteral("ratio <= 1.10 (no growth)") });
    return 0;
}
