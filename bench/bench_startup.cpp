// Start-up as a user sees it: from the start of a process until the record count is painted in
// the status bar, beside a plain Qt window that reads the same row keys when it is first painted.
// Both are started from outside, warm and with the catalogue file evicted from the page cache.
#include "bench/BenchDesktop.h"
#include "bench/BenchSupport.h"
#include "common/desktop/QtDesktop.h"
#include "common/desktop/SpanishTranslation.h"
#include "vorna/catalogue/window/Form1.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <stdexcept>

using namespace vorna;
using namespace vorna::bench;

namespace {

// The bare key scan as SQLite plans it (through the catalogue's key index), and the same keys
// read from the films table itself.
constexpr char KeyScan[] = "SELECT rowid FROM Peliculas";
constexpr char TableKeyScan[] = "SELECT rowid FROM Peliculas NOT INDEXED";

// Writes one byte to the parent once a painted widget is ready, after the paint has ended.
class PaintWatch : public QObject
{
public:
    PaintWatch(int fd, std::function<bool(QObject *)> ready)
        : m_fd(fd)
        , m_ready(std::move(ready))
    { }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done && m_ready(watched)) {
            m_done = true;
            QTimer::singleShot(0, [fd = m_fd] {
                const char done = 1;
                (void)!write(fd, &done, 1);
                _exit(0);
            });
        }
        return false;
    }

private:
    int m_fd;
    std::function<bool(QObject *)> m_ready;
    bool m_done = false;
};

// The program as its main() starts it, in the given folder.
int runProgram(int argc, char *argv[], const QString &folder, int fd)
{
    QApplication application(argc, argv);
    installSpanishTranslation(application);
    BenchDesktop desktop(folder);
    static const QRegularExpression counted(QStringLiteral("^Total Registros = \\d+$"));
    PaintWatch watch(fd, [](QObject *watched) {
        const auto *label = qobject_cast<QLabel *>(watched);
        return label && counted.match(label->text()).hasMatch();
    });
    application.installEventFilter(&watch);
    Form1 form(desktop);
    desktop.setParentWindow(&form);
    form.show();
    return application.exec();
}

// An empty window that runs a key scan when it is first painted.
int runWindow(int argc, char *argv[], const QString &folder, int fd, const char *keyScan)
{
    QApplication application(argc, argv);
    QWidget window;
    const QString catalogue = folder + QStringLiteral("/peliculas.mdb");
    PaintWatch watch(fd, [&](QObject *watched) {
        if (watched != &window)
            return false;
        if (bareStatement(catalogue, keyScan, TextFunctions::BuiltIn) == 0)
            std::abort();
        return true;
    });
    application.installEventFilter(&watch);
    window.resize(640, 480);
    window.show();
    return application.exec();
}

// Drops the file's pages from the page cache; returns the share of them still resident.
double evict(const QString &path)
{
    const int fd = open(path.toUtf8().constData(), O_RDONLY);
    if (fd < 0)
        throw std::runtime_error("cannot open the catalogue");
    struct stat info
    {
    };
    fstat(fd, &info);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    const long page = sysconf(_SC_PAGESIZE);
    const size_t pages = (size_t(info.st_size) + page - 1) / page;
    void *map = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_SHARED, fd, 0);
    std::vector<unsigned char> resident(pages);
    size_t in = 0;
    if (map != MAP_FAILED && mincore(map, size_t(info.st_size), resident.data()) == 0)
        in = size_t(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
    if (map != MAP_FAILED)
        munmap(map, size_t(info.st_size));
    close(fd);
    return pages ? double(in) / double(pages) : 0;
}

double nowMs()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Starts this benchmark again as the program or the plain window, runs times; the median time
// from the fork until the count is painted, and the largest peak memory.
Measure fromOutside(const char *mode, const QString &folder, bool cold, int runs, double &stillResident)
{
    std::vector<double> times;
    Measure result { 0, 0 };
    stillResident = 0;
    for (int run = 0; run < runs; ++run) {
        if (cold)
            stillResident = std::max(stillResident, evict(folder + QStringLiteral("/peliculas.mdb")));
        int ends[2];
        if (pipe(ends) != 0)
            throw std::runtime_error("pipe");
        std::fflush(stdout);
        const double start = nowMs();
        const pid_t child = fork();
        if (child == 0) {
            close(ends[0]);
            const QByteArray folderBytes = folder.toUtf8(), fdText = QByteArray::number(ends[1]);
            char *const args[] = { const_cast<char *>("bench_startup"), const_cast<char *>(mode),
                const_cast<char *>(folderBytes.constData()), const_cast<char *>(fdText.constData()), nullptr };
            execv("/proc/self/exe", args);
            _exit(127);
        }
        close(ends[1]);
        char done = 0;
        const bool got = read(ends[0], &done, 1) == 1;
        const double elapsed = nowMs() - start;
        close(ends[0]);
        result.peakMegabytes = std::max(result.peakMegabytes, awaitRun(child, got));
        times.push_back(elapsed);
    }
    std::sort(times.begin(), times.end());
    result.milliseconds = times[times.size() / 2];
    return result;
}

} // namespace

int main(int argc, char *argv[]) // NOLINT(bugprone-exception-escape): a failed run throws to end the benchmark
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4) {
        int appArgc = 1;
        const QString folder = QString::fromUtf8(argv[2]);
        const int fd = std::atoi(argv[3]);
        if (qstrcmp(argv[1], "--program") == 0)
            return runProgram(appArgc, argv, folder, fd);
        if (qstrcmp(argv[1], "--window") == 0)
            return runWindow(appArgc, argv, folder, fd, KeyScan);
        if (qstrcmp(argv[1], "--window-table") == 0)
            return runWindow(appArgc, argv, folder, fd, TableKeyScan);
    }

    const QList<int> sizes = sizesFromArguments(argc, argv, { 1000, 10000, 100000 });
    constexpr int Runs = 7;
    printHeader();
    QStringList notes;
    for (int films : sizes) {
        const QString folder = catalogueFolder(films);
        for (const bool cold : { false, true }) {
            double residentProgram = 0, residentWindow = 0;
            const Measure program = fromOutside("--program", folder, cold, Runs, residentProgram);
            const Measure window = fromOutside("--window", folder, cold, Runs, residentWindow);
            const Measure windowTable = fromOutside("--window-table", folder, cold, Runs, residentWindow);
            QString goal = QStringLiteral("-"), memoryGoal = QStringLiteral("-");
            if (films == 100000 && !cold)
                goal = QStringLiteral("ratio <= 1.3");
            if (films == 1000000) {
                goal = cold ? QStringLiteral("-") : QStringLiteral("< 1500 ms");
                memoryGoal = QStringLiteral("< 120 MB");
            }
            const QString startUp = QStringLiteral("%1 films: start-up until the count is painted, %2")
                                        .arg(films)
                                        .arg(cold ? QStringLiteral("catalogue evicted") : QStringLiteral("warm"));
            printRow(startUp + QStringLiteral(" (baseline: plain Qt window + bare key scan)"), program, window, goal,
                memoryGoal);
            printRow({ startUp
                    + QStringLiteral(" (baseline: plain Qt window + key scan of the table, without the key "
                                     "index)"),
                program.milliseconds, windowTable.milliseconds, QStringLiteral("ms") });
            if (cold)
                notes << QStringLiteral("  %1 films: at most %2 % of the catalogue's pages resident after eviction")
                             .arg(films)
                             .arg(std::max(residentProgram, residentWindow) * 100, 0, 'f', 1);
        }
    }
    // What the key index brings to a cold key scan: the same keys read from the table itself.
    const int largest = *std::max_element(sizes.begin(), sizes.end());
    const QString catalogue = catalogueFolder(largest) + QStringLiteral("/peliculas.mdb");
    const Measure index
        = measure([&] { bareStatement(catalogue, "SELECT rowid FROM Peliculas", TextFunctions::BuiltIn); },
            [&] { evict(catalogue); }, Runs);
    const Measure table
        = measure([&] { bareStatement(catalogue, "SELECT rowid FROM Peliculas NOT INDEXED", TextFunctions::BuiltIn); },
            [&] { evict(catalogue); }, Runs);
    printRow({ QStringLiteral("%1 films: cold key scan through the key index (baseline: cold key scan of the table)")
                   .arg(largest),
        index.milliseconds, table.milliseconds, QStringLiteral("ms") });

    // The first title-ordered view from a cold disk: the titles come from the title index, not from
    // the table's pages among the covers'.
    const QString byTitle = QStringLiteral("SELECT * from Peliculas ORDER BY Titulo");
    auto evicted = [&] { evict(catalogue); };
    const Measure view = measure([&] { refreshView(catalogue, byTitle); }, evicted, Runs);
    const Measure bareView
        = measure([&] { bareStatement(catalogue, keysOnly(byTitle), TextFunctions::BuiltIn); }, evicted, Runs);
    const Measure tableView = measure(
        [&] {
            bareStatement(catalogue, "SELECT rowid FROM Peliculas NOT INDEXED ORDER BY Titulo", TextFunctions::Program);
        },
        evicted, Runs);
    const QString viewRow = QStringLiteral("%1 films: first title-ordered view, catalogue evicted").arg(largest);
    printRow({ viewRow + QStringLiteral(" (baseline: keys only, built-in NOCASE, evicted)"), view.milliseconds,
        bareView.milliseconds, QStringLiteral("ms"),
        largest >= 1000000 ? QStringLiteral("< 3000 ms") : QStringLiteral("-") });
    printRow({ viewRow + QStringLiteral(" (baseline: the same keys read from the table, without the title index)"),
        view.milliseconds, tableView.milliseconds, QStringLiteral("ms") });

    std::printf("start-up: median of %d runs each, from the fork of a process to the count painted\n%s\n", Runs,
        qPrintable(notes.join('\n')));
    return 0;
}
