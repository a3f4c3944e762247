// Start-up and the Refresh of the catalogue view on catalogues of 1,000 to 100,000 films, each
// beside the same statement run bare on SQLite in the same run.
#include "bench/BenchSupport.h"
#include "common/QtDesktop.h"
#include "vorna/catalogue/Data.h"
#include "vorna/catalogue/Form1.h"

#include <QApplication>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

using namespace vorna;
using namespace vorna::bench;

namespace {

class BenchDesktop : public QtDesktop
{
public:
    explicit BenchDesktop(QString folder) : m_folder(std::move(folder)) {}
    QString programFolder() const override { return m_folder; }

private:
    QString m_folder;
};

// The statement as written, stepped to its end on a plain SQLite connection.
void bare(const QString &catalogue, const QByteArray &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(catalogue.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        std::abort();
    long rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (rows == 0)
        std::abort();
}

void refresh(const QString &catalogue, const QString &source)
{
    Data data;
    data.setDatabaseName(catalogue);
    data.setRecordSource(source);
    data.Refresh();
    if (data.Recordset()->RecordCount() == 0)
        std::abort();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QList<int> sizes = sizesFromArguments(argc, argv, {1000, 10000, 100000});

    printHeader();
    for (int films : sizes) {
        const QString folder = catalogueFolder(films);
        const QString catalogue = folder + QStringLiteral("/peliculas.mdb");

        static Form1 *form = nullptr;
        static BenchDesktop *desktop = nullptr;
        const Measure startup = measure([] { form->Form_Paint(); if (!form->startupDone()) std::abort(); },
                                        [&] {
                                            static int argcApp = 1;
                                            static char name[] = "bench";
                                            static char *argvApp[] = {name, nullptr};
                                            new QApplication(argcApp, argvApp); // lives for the child's run
                                            desktop = new BenchDesktop(folder);
                                            form = new Form1(*desktop);
                                        });
        printRow(QStringLiteral("%1 films: start-up sequence").arg(films), startup,
                 measure([&] { bare(catalogue, "SELECT * FROM Peliculas"); }), QStringLiteral("-"));

        for (const QString &source : {QStringLiteral("Peliculas"), QStringLiteral("SELECT * from Peliculas ORDER BY Titulo")}) {
            const Measure ours = measure([&] { refresh(catalogue, source); });
            const QByteArray sql = source == QLatin1String("Peliculas") ? QByteArray("SELECT * FROM Peliculas")
                                                                         : source.toUtf8();
            const Measure baseline = measure([&] { bare(catalogue, sql); });
            printRow(QStringLiteral("%1 films: Refresh %2").arg(films).arg(source), ours, baseline,
                     films == 100000 ? QStringLiteral("ratio <= 1.5") : QStringLiteral("-"),
                     films == 100000 ? QStringLiteral("< 150 MB") : QStringLiteral("-"));
        }
    }
    return 0;
}
