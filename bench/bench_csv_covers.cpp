// CSV export with covers of 2,000 and 20,000 films, each with two covers of 100 KB, beside a
// baseline in the same run: bare queries reading the same fields, and each cover written, synced
// and renamed into place as a plain file. The time per film must not grow with the films. Medians
// of three runs, the works taking turns.
#include "bench/BenchSupport.h"
#include "bench/CsvExportRun.h"
#include "vorna/catalogue/engine/Database.h"
#include "vorna/catalogue/engine/Statement.h"
#include "vorna/exchange/collection/core/CsvExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace vorna;
using namespace vorna::bench;

namespace {

constexpr qsizetype CoverSize = qsizetype(100) * 1024;

// A cover's bytes: a JPEG's first bytes, then noise.
QByteArray cover(int side)
{
    QByteArray bytes(CoverSize, Qt::Uninitialized);
    QRandomGenerator random { quint32(side) };
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    bytes.replace(0, 3, "\xFF\xD8\xFF");
    return bytes;
}

// A catalogue of films each with both covers, made once per size under the bench folder.
QString coverCatalogue(int films)
{
    const QString folder = QStringLiteral("/tmp/vorna-bench/%1-films-two-covers").arg(films);
    QString path = QDir(folder).filePath(QStringLiteral("peliculas.mdb"));
    if (QFile::exists(path))
        return path;
    QDir().mkpath(folder);
    const QString building = path + QStringLiteral(".making");
    QFile::remove(building);
    QFile::copy(QDir(builtProgramFolder()).filePath(QStringLiteral("peliculas.mdb")), building);
    QFile::setPermissions(building, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray front = cover(1), back = cover(2);
    BareInsert rows(building, "PRAGMA synchronous = OFF; BEGIN",
        "INSERT INTO Peliculas (titulo, Oslendo, Caratula, Vista, Prestamo, Observaciones, Front, back) "
        "VALUES (?, ' ', 1, 0, '', 'notas', ?, ?)");
    sqlite3_stmt *insert = rows.statement();
    for (int i = 0; i < films; ++i) {
        const QByteArray title = QStringLiteral("Película %1").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
        sqlite3_bind_text(insert, 1, title.constData(), int(title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 2, front.constData(), int(front.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 3, back.constData(), int(back.size()), SQLITE_STATIC);
        rows.row();
    }
    rows.commit();
    QFile::rename(building, path);
    return path;
}

// Writes the bytes to a file of the folder, synced and renamed into place.
void writeSynced(const QByteArray &folder, const QByteArray &name, const void *bytes, int size)
{
    const QByteArray partial = folder + "/~" + name, target = folder + '/' + name;
    const int fd = ::open(partial.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes, size_t(size)) != size || ::fsync(fd) != 0)
        std::abort();
    ::close(fd);
    if (::rename(partial.constData(), target.constData()) != 0)
        std::abort();
}

// The same fields and covers as the export writes, read by bare queries: the keys in title order,
// then each film by its key (sorting whole rows would sort their covers too).
void bareExport(const QString &catalogue, const QString &folder)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(catalogue.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    Database::registerTextFunctions(db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    {
        std::vector<qint64> keys;
        Statement order(db, "SELECT Clave FROM Peliculas ORDER BY titulo");
        while (order.step())
            keys.push_back(order.columnInt64(0));
        Statement query(db,
            "SELECT titulo, Clave, Caratula, Vista, Prestamo, Observaciones, Front, back FROM Peliculas "
            "WHERE rowid = ?");
        const QByteArray covers = QFile::encodeName(QDir(folder).filePath(QStringLiteral("Peliculas_caratulas")));
        QByteArray buffer;
        for (const qint64 film : keys) {
            StatementUse use(query);
            query.bind(1, film);
            if (!query.step())
                std::abort();
            const QByteArray key = QByteArray::number(query.columnInt64(1));
            for (int c = 0; c < 6; ++c) {
                buffer += query.column(c).toString().toUtf8();
                buffer += ';';
            }
            for (int side = 1; side <= 2; ++side) {
                const QByteArray name = key + '-' + QByteArray::number(side) + ".jpg";
                writeSynced(covers, name, sqlite3_column_blob(query.handle(), 5 + side),
                    sqlite3_column_bytes(query.handle(), 5 + side));
                buffer += "Peliculas_caratulas/" + name + ';';
            }
            buffer += "\r\n";
        }
        writeSynced(QFile::encodeName(folder), "Peliculas.csv", buffer.constData(), int(buffer.size()));
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

constexpr int Runs = 3;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<int> sizes = sizesFromArguments(argc, argv, { 2000, 20000 });
    const QString out = QStringLiteral("/tmp/vorna-bench/csv-covers-out");
    QDir(out).removeRecursively();
    // Each work writes into a folder of its own; the first, unmeasured round makes the files, and
    // every measured run replaces them. The works take turns, so that a change in the machine's
    // load falls on every size alike.
    std::vector<std::function<void()>> works;
    for (int films : sizes) {
        const QString catalogue = coverCatalogue(films);
        const QString exported = QDir(out).filePath(QStringLiteral("program-%1").arg(films));
        const QString bare = QDir(out).filePath(QStringLiteral("bare-%1").arg(films));
        QDir().mkpath(exported);
        QDir().mkpath(QDir(bare).filePath(QStringLiteral("Peliculas_caratulas")));
        works.push_back(
            [catalogue, exported] { exportInTitleOrder(catalogue, QDir(exported).filePath("Peliculas.csv"), true); });
        works.push_back([catalogue, bare] { bareExport(catalogue, bare); });
    }
    const std::vector<Measure> measured = measureInTurns(works, Runs);
    printHeader();
    for (int i = 0; i < sizes.size(); ++i)
        printRow(
            QStringLiteral("%1 films, two 100 KB covers each: CSV export with covers (baseline: bare SQLite keys in "
                           "title order, then each film by key, each cover synced and renamed into place)")
                .arg(sizes[i]),
            measured[2 * size_t(i)], measured[2 * size_t(i) + 1], QStringLiteral("-"));
    // Linear: the time per film at the most films over that at the fewest.
    if (sizes.size() > 1) {
        const double most = measured[size_t(2 * (sizes.size() - 1))].milliseconds / sizes.last();
        const double fewest = measured[0].milliseconds / sizes.first();
        printRow({ QStringLiteral("CSV export with covers, time per film: %1 films (baseline: %2 films)")
                       .arg(sizes.last())
                       .arg(sizes.first()),
            most, fewest, QStringLiteral("ms"), QStringLiteral("ratio <= 1.2") });
    }
    QDir(out).removeRecursively();
    return 0;
}
