#include "bench/BenchSupport.h"

#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/Database.h"
#include "vorna/catalogue/engine/KeyIndex.h"
#include "vorna/catalogue/engine/Recordset.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace vorna::bench {

namespace {

// The fixed seed gives the same picture on each call, so the size coverBytes() reports is that of
// the covers catalogueFolder() stores.
QByteArray coverJpeg()
{
    QImage image(450, 600, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x + int(random.bounded(40))) % 256, (y * 2) % 256, int(random.bounded(60))));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

} // namespace

HeadlessStart::HeadlessStart()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The folder is removed together with this object, so the object must outlive the application
    // that uses the cache.
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
}

void check(int rc, sqlite3 *db)
{
    // Stepping a statement answers SQLITE_ROW or SQLITE_DONE where other calls answer SQLITE_OK,
    // so all three pass. The message is read from db, which must still be open.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

BareInsert::BareInsert(const QString &file, const char *begin, const char *sql)
{
    const int opened = sqlite3_open(file.toUtf8().constData(), &m_db);
    if (opened != SQLITE_OK) {
        const std::runtime_error failure(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        throw failure;
    }
    try {
        Database::registerTextFunctions(m_db);
        check(sqlite3_exec(m_db, begin, nullptr, nullptr, nullptr), m_db);
        check(sqlite3_prepare_v2(m_db, sql, -1, &m_insert, nullptr), m_db);
    } catch (...) {
        sqlite3_close_v2(m_db);
        throw;
    }
}

BareInsert::~BareInsert()
{
    sqlite3_finalize(m_insert);
    // Closing with the transaction open rolls it back.
    sqlite3_close_v2(m_db);
}

void BareInsert::row()
{
    if (sqlite3_step(m_insert) != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    sqlite3_reset(m_insert);
}

void BareInsert::commit()
{
    sqlite3_finalize(m_insert);
    m_insert = nullptr;
    check(sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr), m_db);
    sqlite3_close(m_db);
    m_db = nullptr;
}

QString startCatalogueCopy(const QString &folder)
{
    QDir().mkpath(folder + QStringLiteral("/Skins"));
    const QDir built(builtProgramFolder());
    QFile::copy(built.filePath(QStringLiteral("Skins/chizh.skn")), folder + QStringLiteral("/Skins/chizh.skn"));
    QString partial = folder + QStringLiteral("/peliculas.mdb.partial");
    QFile::remove(partial);
    QFile::copy(built.filePath(QStringLiteral("peliculas.mdb")), partial);
    QFile(partial).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return partial;
}

qsizetype coverBytes()
{
    static const qsizetype size = coverJpeg().size();
    return size;
}

QByteArray noiseJpeg(const QSize &size, qsizetype maxBytes, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // An RGB32 image stores each pixel as one QRgb, so a line can be written directly as an
        // array of them.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The sums wrap at 256: a gradient value of 250 with noise 20 becomes 14. These jumps
            // add detail that JPEG cannot compress away.
            const int noise = int(random.bounded(96));
            line[x] = qRgb(
                (x * 255 / image.width() + noise) % 256, (y * 255 / image.height() + noise) % 256, (noise * 2) % 256);
        }
    }
    // Tries qualities 95, 90 and so on down to 15 and returns the first result that fits, so the
    // picture comes as near to maxBytes as these steps allow. The result is empty when even
    // quality 15 is too large.
    for (int quality = 95; quality > 10; quality -= 5) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", quality);
        if (bytes.size() <= maxBytes)
            return bytes;
    }
    return {};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // For an even count this is the upper of the two middle values, unlike the mean that summary()
    // takes. There must be at least one value.
    return values[values.size() / 2];
}

long statusKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:   1234 kB" loses its key, is trimmed to "1234 kB" and yields 1234.
    // The key must include the colon. An unknown key gives -1, as an unreadable file does.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return -1;
}

void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 makes the kernel set VmHWM back to the present resident size. If the file cannot
    // be opened, the old peak stays.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

QString builtProgramFolder()
{
    return QStringLiteral(VORNA_BUILT_PROGRAM_FOLDER);
}

QString catalogueFolder(int films)
{
    QString folder = QDir::tempPath() + QStringLiteral("/vorna-bench/%1-films").arg(films);
    const QString catalogue = folder + QStringLiteral("/peliculas.mdb");
    // The catalogue as the program keeps it: with its key index (made once for an older one).
    if (QFile::exists(catalogue)) {
        keepKeyIndex(catalogue);
        return folder;
    }

    const QString partial = startCatalogueCopy(folder);
    const QDir built(builtProgramFolder());
    for (const QString &name : { QStringLiteral("Peliculas Temporal.mdb"), QStringLiteral("listado.rpt") })
        QFile::copy(built.filePath(name), folder + '/' + name);

    BareInsert rows(partial, "BEGIN",
        "INSERT INTO Peliculas (titulo, Vista, Caratula, Prestamo, Observaciones, Front, back) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    sqlite3_stmt *insert = rows.statement();
    const QByteArray cover = coverJpeg();
    static const char *const words[] = { "amor", "guerra", "noche", "ciudad", "río", "Ángel", "sombra", "viaje",
        "último", "tren", "Ñandú", "mar", "fuego", "silencio" };
    QRandomGenerator random(7);
    for (int i = 0; i < films; ++i) {
        QString title
            = QStringLiteral("%1 %2 %3")
                  .arg(QString::fromUtf8(words[random.bounded(14)]), QString::fromUtf8(words[random.bounded(14)]))
                  .arg(random.bounded(100000));
        if (i % 2)
            title = title.toUpper();
        const QByteArray titleBytes = title.toUtf8();
        const QByteArray notes = QStringLiteral("Notas de la película %1: dirigida, interpretada y vista en "
                                                "buena compañía. Edición especial con extras.")
                                     .arg(i)
                                     .toUtf8();
        sqlite3_bind_text(insert, 1, titleBytes.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, i % 3 == 0);
        sqlite3_bind_int(insert, 3, i % 10 == 0);
        if (i % 7 == 0)
            sqlite3_bind_text(insert, 4, "Luis", -1, SQLITE_STATIC);
        else
            sqlite3_bind_text(insert, 4, "", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 5, notes.constData(), -1, SQLITE_TRANSIENT);
        if (i % 10 == 0) {
            sqlite3_bind_blob(insert, 6, cover.constData(), int(cover.size()), SQLITE_STATIC);
            sqlite3_bind_blob(insert, 7, cover.constData(), int(cover.size()), SQLITE_STATIC);
        } else {
            sqlite3_bind_null(insert, 6);
            sqlite3_bind_null(insert, 7);
        }
        rows.row();
    }
    rows.commit();
    keepKeyIndex(partial);
    QFile::rename(partial, catalogue);
    return folder;
}

double awaitRun(pid_t child, bool reported)
{
    int status = 0;
    rusage usage {};
    // Waits before judging the result, so that a failed child is reaped too. Linux gives ru_maxrss
    // in KiB: 204800 becomes 200 MB.
    wait4(child, &status, 0, &usage);
    if (!reported || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("a measured run failed");
    return double(usage.ru_maxrss) / 1024.0;
}

namespace {

// Runs work once in a fresh process: its time in milliseconds, and the process's peak memory.
Measure runOnce(const std::function<void()> &work, const std::function<void()> &setup)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe");
    // The child inherits a copy of the output buffer; emptied here, it holds no text that could be
    // printed twice.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // Outside the timer, but in the same process, so the memory the setup uses still counts
        // towards the peak.
        if (setup)
            setup();
        QElapsedTimer timer;
        timer.start();
        work();
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        (void)!write(pipeEnds[1], &elapsed, sizeof elapsed);
        // Leaves without running the exit handlers and static destructors inherited from the
        // parent, and without flushing stdio: what work prints must be flushed by work itself.
        _exit(0);
    }
    // With the parent's write end closed, a child that dies early makes the read below end with
    // nothing instead of waiting forever. awaitRun() then raises.
    close(pipeEnds[1]);
    double elapsed = 0;
    const bool got = read(pipeEnds[0], &elapsed, sizeof elapsed) == sizeof elapsed;
    close(pipeEnds[0]);
    return { elapsed, awaitRun(child, got) };
}

// The median of the times and the largest peak memory.
Measure summary(std::vector<Measure> runs)
{
    std::sort(
        runs.begin(), runs.end(), [](const Measure &a, const Measure &b) { return a.milliseconds < b.milliseconds; });
    Measure result { 0, 0 };
    for (const Measure &run : runs)
        result.peakMegabytes = std::max(result.peakMegabytes, run.peakMegabytes);
    const size_t n = runs.size();
    // The middle time, or the mean of the two middle ones: 3, 5, 9 and 11 ms give 7. The peak may
    // come from another run than the median. At least one run is needed.
    result.milliseconds
        = n % 2 ? runs[n / 2].milliseconds : (runs[n / 2 - 1].milliseconds + runs[n / 2].milliseconds) / 2;
    return result;
}

} // namespace

Measure measure(const std::function<void()> &work, const std::function<void()> &setup, int runs)
{
    std::vector<Measure> times;
    times.reserve(size_t(runs));
    for (int run = 0; run < runs; ++run)
        times.push_back(runOnce(work, setup));
    return summary(times);
}

std::vector<Measure> measureInTurns(
    const std::vector<std::function<void()>> &works, int runs, const std::vector<std::function<void()>> &setups)
{
    std::vector<std::vector<Measure>> times(works.size());
    auto setup = [&setups](size_t i) { return i < setups.size() ? setups[i] : std::function<void()>(); };
    // A first round unmeasured, so that no work pays for bringing the files into memory.
    for (size_t i = 0; i < works.size(); ++i)
        runOnce(works[i], setup(i));
    for (int run = 0; run < runs; ++run)
        for (size_t i = 0; i < works.size(); ++i)
            times[i].push_back(runOnce(works[i], setup(i)));
    std::vector<Measure> results;
    results.reserve(times.size());
    for (const auto &one : times)
        results.push_back(summary(one));
    return results;
}

long bareStatement(
    const QString &catalogue, const QByteArray &sql, TextFunctions functions, const QByteArray &parameter)
{
    sqlite3 *db = nullptr;
    // In a measured child, abort ends the process by a signal, which awaitRun() reports as a
    // failed run.
    if (sqlite3_open_v2(catalogue.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::abort();
    // Must come before the statement is prepared, because that is when SQLite looks up its
    // functions and collations.
    if (functions == TextFunctions::Program)
        Database::registerTextFunctions(db);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        std::abort();
    if (!parameter.isEmpty())
        sqlite3_bind_text(stmt, 1, parameter.constData(), int(parameter.size()), SQLITE_STATIC);
    std::vector<sqlite3_int64> keys;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        keys.push_back(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return long(keys.size());
}

QByteArray keysOnly(const QString &statement)
{
    // Anchored to the start, so only the opening "select *" is replaced. "Peliculas" first becomes
    // "SELECT * FROM Peliculas", then "SELECT rowid FROM Peliculas". The source must be a table
    // name or begin with "select *".
    static const QRegularExpression star(
        QStringLiteral(R"(^\s*select\s+\*\s+)"), QRegularExpression::CaseInsensitiveOption);
    QString keys = statement;
    if (!keys.contains(star))
        keys = QStringLiteral("SELECT * FROM ") + keys;
    return keys.replace(star, QStringLiteral("SELECT rowid ")).toUtf8();
}

long refreshView(const QString &catalogue, const QString &source, const QVariantList &parameters)
{
    Data data;
    data.setDatabaseName(catalogue);
    data.setRecordSource(source, parameters);
    data.Refresh();
    return data.Recordset()->RecordCount();
}

QList<int> sizesFromArguments(int argc, char *argv[], const QList<int> &defaults)
{
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << std::atoi(argv[i]);
    // Sizes on the command line replace the defaults as a whole: the single argument 5000 measures
    // that size alone.
    return sizes.isEmpty() ? defaults : sizes;
}

void printHeader()
{
    std::printf("| operation | figure | baseline | ratio | goal |\n|---|---:|---:|---:|---|\n");
}

void printRow(const Row &row)
{
    // Whole numbers for counts and rates, two decimals for times and sizes.
    const int decimals = row.unit == QLatin1String("bytes") || row.unit == QLatin1String("films/s") ? 0 : 2;
    // A figure of 6 over a baseline of 4 prints 1.50; a baseline of zero has no ratio and prints a
    // dash.
    const QString ratio = row.baseline != 0 ? QString::number(row.figure / row.baseline, 'f', 2) : QStringLiteral("-");
    std::printf("| %s | %s %s | %s %s | %s | %s |\n", qPrintable(row.operation),
        qPrintable(QString::number(row.figure, 'f', decimals)), qPrintable(row.unit),
        qPrintable(QString::number(row.baseline, 'f', decimals)), qPrintable(row.unit), qPrintable(ratio),
        qPrintable(row.goal));
    std::fflush(stdout);
}

void printRow(const QString &operation, const Measure &figure, const Measure &baseline, const QString &timeGoal,
    const QString &memoryGoal)
{
    printRow({ operation, figure.milliseconds, baseline.milliseconds, QStringLiteral("ms"), timeGoal });
    printRow({ operation + QStringLiteral(", peak memory"), figure.peakMegabytes, baseline.peakMegabytes,
        QStringLiteral("MB"), memoryGoal });
}

void printAgainstBoth(const QString &operation, const Measure &figure, const Measure &program, const Measure &builtIn,
    const QString &builtInGoal, const QString &memoryGoal)
{
    // Given no goal, so the row shows the dash that Row sets by default.
    printRow({ operation + QStringLiteral(" (baseline: keys only, the program's NOCASE and like)"), figure.milliseconds,
        program.milliseconds, QStringLiteral("ms") });
    printRow({ operation + QStringLiteral(" (baseline: keys only, built-in NOCASE and LIKE)"), figure.milliseconds,
        builtIn.milliseconds, QStringLiteral("ms"), builtInGoal });
    // Peak memory is set against the built-in run alone; the peak of the program's text functions
    // is not printed.
    printRow({ operation + QStringLiteral(", peak memory"), figure.peakMegabytes, builtIn.peakMegabytes,
        QStringLiteral("MB"), memoryGoal });
}

} // namespace vorna::bench
