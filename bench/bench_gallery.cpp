// The gallery of covers at 100,000 films with a 100 KB JPEG front cover on one in ten: opening it
// to its first screen drawn, Page Down a screen at a time, the memory of scrolling it end to end
// and after closing it, and the main window's start-up beside the same with the gallery's wiring
// made once more. Each figure beside a baseline measured in the same run: bare SQLite reading the
// keys and titles and bare Qt decoding the same covers at the cell's size.
#include "bench/BenchDesktop.h"
#include "bench/BenchSupport.h"
#include "ui_Form1.h"
#include "vorna/catalogue/controls/CommandContext.h"
#include "vorna/catalogue/controls/GridController.h"
#include "vorna/catalogue/engine/KeyIndex.h"
#include "vorna/catalogue/window/Form1.h"
#include "vorna/gallery/GalleryCommands.h"
#include "vorna/gallery/GalleryList.h"
#include "vorna/gallery/GalleryWindow.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vorna;
using gallery::GalleryWindow;

namespace {

constexpr int Films = 100000;

// The gallery's catalogue, made once under the bench folder and reused.
QString galleryFolder(qsizetype &coverBytes)
{
    QString folder = QDir::tempPath() + QStringLiteral("/vorna-bench/gallery-%1-films").arg(Films);
    const QString catalogue = folder + QStringLiteral("/peliculas.mdb");
    std::vector<QByteArray> covers;
    for (quint32 seed = 1; seed <= 8; ++seed)
        covers.push_back(bench::noiseJpeg({ 520, 740 }, qsizetype(100) * 1024, seed));
    coverBytes = covers[0].size();
    if (QFile::exists(catalogue))
        return folder;
    const QString partial = bench::startCatalogueCopy(folder);
    sqlite3 *db = nullptr;
    bench::check(sqlite3_open(partial.toUtf8().constData(), &db), db);
    bench::check(
        sqlite3_exec(db,
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO Peliculas (titulo) SELECT printf('Película número %d de la colección', i) "
                           "FROM n")
                .arg(Films - 1)
                .toUtf8()
                .constData(),
            nullptr, nullptr, nullptr),
        db);
    // One film in ten, the covers in turns.
    sqlite3_stmt *cover = nullptr;
    bench::check(
        sqlite3_prepare_v2(db, "UPDATE Peliculas SET Front = ?1 WHERE (Clave - 1) % ?2 = ?3", -1, &cover, nullptr), db);
    for (size_t k = 0; k < covers.size(); ++k) {
        sqlite3_bind_blob(cover, 1, covers[k].constData(), int(covers[k].size()), SQLITE_STATIC);
        sqlite3_bind_int(cover, 2, int(10 * covers.size()));
        sqlite3_bind_int(cover, 3, int(10 * k));
        bench::check(sqlite3_step(cover), db);
        sqlite3_reset(cover);
    }
    sqlite3_finalize(cover);
    sqlite3_close(db);
    keepKeyIndex(partial);
    QFile::rename(partial, catalogue);
    return folder;
}

// Runs the event loop until the covers on screen are decoded, then once more for the paint they
// asked for.
void untilDrawn(GalleryWindow &window)
{
    while (!window.screenDecoded())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

GalleryWindow *openGallery(Form1 &form)
{
    form.ui().Galeria->trigger();
    auto *window = form.findChild<GalleryWindow *>();
    untilDrawn(*window);
    return window;
}

void closeGallery(Form1 &form)
{
    if (auto *window = form.findChild<GalleryWindow *>())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Bare SQLite and bare Qt: the view's keys and titles, and the covers of some of its rows decoded
// at the cell's size, as the gallery shows them.
struct Bare
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *cover = nullptr;
    std::vector<qint64> keys;

    explicit Bare(const QString &catalogue)
    {
        sqlite3_open_v2(catalogue.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db, "SELECT Front FROM Peliculas WHERE rowid = ?1", -1, &cover, nullptr);
    }
    ~Bare()
    {
        sqlite3_finalize(cover);
        sqlite3_close(db);
    }
    void readKeysAndTitles()
    {
        sqlite3_stmt *all = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowid, titulo FROM Peliculas", -1, &all, nullptr);
        keys.clear();
        std::vector<QString> titles;
        while (sqlite3_step(all) == SQLITE_ROW) {
            keys.push_back(sqlite3_column_int64(all, 0));
            titles.push_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(all, 1))));
        }
        sqlite3_finalize(all);
    }
    int decode(int first, int last, const QSize &box)
    {
        int decoded = 0;
        for (int row = first; row <= last; ++row) {
            sqlite3_bind_int64(cover, 1, keys[size_t(row)]);
            if (sqlite3_step(cover) == SQLITE_ROW && sqlite3_column_type(cover, 0) == SQLITE_BLOB) {
                QByteArray bytes = QByteArray::fromRawData(
                    static_cast<const char *>(sqlite3_column_blob(cover, 0)), sqlite3_column_bytes(cover, 0));
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                QImageReader reader(&buffer, "jpeg");
                reader.setScaledSize(reader.size().scaled(box, Qt::KeepAspectRatio));
                decoded += reader.read().isNull() ? 0 : 1;
            }
            sqlite3_reset(cover);
        }
        return decoded;
    }
};

void pageDown(QWidget &list)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier);
    QCoreApplication::sendEvent(&list, &press);
    QCoreApplication::sendEvent(&list, &release);
}

} // namespace

int main(int argc, char *argv[])
{
    const bench::HeadlessStart headless;
    QApplication application(argc, argv);
    qsizetype coverBytes = 0;
    const QString folder = galleryFolder(coverBytes);
    const QString catalogue = folder + QStringLiteral("/peliculas.mdb");
    bench::printHeader();
    bench::BenchDesktop desktop(folder);
    const QString films = QStringLiteral("gallery, 100,000 films: ");

    // Memory first, in a process that has not opened the gallery before.
    {
        Form1 form(desktop);
        form.Form_Paint();
        form.show();
        QCoreApplication::processEvents();
        const long before = bench::statusKiB("VmRSS:");
        bench::resetPeakMemory();
        GalleryWindow *window = openGallery(form);
        QScrollBar *bar = window->list().verticalScrollBar();
        int pages = 0;
        for (int value = 0; value <= bar->maximum(); value += bar->pageStep(), ++pages) {
            bar->setValue(value);
            untilDrawn(*window);
        }
        const long peak = bench::statusKiB("VmHWM:");
        closeGallery(form);
        const long after = bench::statusKiB("VmRSS:");
        std::printf("gallery scroll: %d pages end to end, covers of %lld bytes on one film in ten\n", pages,
            qlonglong(coverBytes));
        bench::printRow(
            { films + QStringLiteral("peak resident memory scrolling end to end (baseline: before opening)"),
                peak / 1024.0, before / 1024.0, QStringLiteral("MB"), QStringLiteral("<= baseline + 80 MB") });
        bench::printRow({ films + QStringLiteral("resident memory after closing (baseline: before opening)"),
            after / 1024.0, before / 1024.0, QStringLiteral("MB"), QStringLiteral("<= baseline + 15 MB") });
    }
    // "memory" on the command line measures the memory alone.
    if (argc > 1 && qstrcmp(argv[1], "memory") == 0)
        return 0;

    Form1 form(desktop);
    form.Form_Paint();
    form.show();
    QCoreApplication::processEvents();
    constexpr int Runs = 9;
    QElapsedTimer timer;

    // Opening to the first screen drawn, beside the keys and titles read and that screen's covers
    // decoded bare.
    closeGallery(form);
    openGallery(form); // unmeasured: the files in memory
    const auto [first, last] = form.findChild<GalleryWindow *>()->list().visibleRows();
    closeGallery(form);
    std::vector<double> opening, least;
    Bare bare(catalogue);
    for (int run = 0; run < Runs; ++run) {
        timer.start();
        openGallery(form);
        opening.push_back(timer.nsecsElapsed() / 1e6);
        closeGallery(form);
        timer.start();
        bare.readKeysAndTitles();
        bare.decode(first, last, GalleryWindow::CoverBox);
        least.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("gallery open: the first screen holds rows %d to %d\n", first, last);
    bench::printRow({ films
            + QStringLiteral("open to the first screen drawn (baseline: keys and titles read, its covers "
                             "decoded at cell size, bare)"),
        bench::median(opening), bench::median(least), QStringLiteral("ms"), QStringLiteral("ratio <= 1.5, < 300 ms") });

    // Page Down a screen at a time, which moves the current film and the main window with it, and
    // a screen scrolled by the scroll bar, which does not; each beside decoding the same screens'
    // covers bare.
    for (const bool byKey : { true, false }) {
        // Passes from five places of the catalogue, each starting where nothing is decoded yet;
        // the medians of their screens' means.
        constexpr int Passes = 5, Screens = 40;
        std::vector<double> ours, rowChanges, plain;
        int decoded = 0;
        for (int pass = 0; pass < Passes; ++pass) {
            GalleryWindow *window = openGallery(form);
            gallery::GalleryList &list = window->list();
            list.setFocus();
            const int start = (pass * 2 + (byKey ? 0 : 1)) * Films / (2 * Passes);
            form.context().grid().moveToRow(start);
            while (!window->coversDone())
                QCoreApplication::processEvents();
            std::vector<std::pair<int, int>> screens;
            std::vector<int> currents;
            QScrollBar *bar = list.verticalScrollBar();
            timer.start();
            for (int screen = 0; screen < Screens; ++screen) {
                if (byKey)
                    pageDown(list);
                else
                    bar->setValue(bar->value() + bar->pageStep());
                untilDrawn(*window);
                screens.push_back(list.visibleRows());
                currents.push_back(list.currentIndex().row());
            }
            ours.push_back(timer.nsecsElapsed() / 1e6 / Screens);
            closeGallery(form);
            // The same films made current by the grid alone, as a Page Down in it does.
            QTableView *grid = form.ui().DBGrid1;
            timer.start();
            for (int row : currents) {
                grid->setCurrentIndex(grid->model()->index(row, 0));
                QCoreApplication::processEvents();
            }
            rowChanges.push_back(timer.nsecsElapsed() / 1e6 / Screens);
            timer.start();
            for (const auto &[top, bottom] : screens)
                decoded += bare.decode(top, bottom, GalleryWindow::CoverBox);
            plain.push_back(timer.nsecsElapsed() / 1e6 / Screens);
        }
        std::printf("gallery %s: %d passes of %d screens, %d covers on them\n", byKey ? "Page Down" : "scroll bar page",
            Passes, Screens, decoded);
        const QString how = byKey ? QStringLiteral("Page Down (the current film and the main window move too)")
                                  : QStringLiteral("a page of the scroll bar");
        const QString drawn = QStringLiteral(", a new screen drawn (baseline: its covers decoded at cell size, bare");
        bench::printRow({ films + how + drawn + ')', bench::median(ours), bench::median(plain), QStringLiteral("ms"),
            byKey ? QStringLiteral("ratio <= 1.5") : QStringLiteral("-") });
        if (byKey) {
            std::vector<double> both;
            both.reserve(size_t(Passes));
            for (int pass = 0; pass < Passes; ++pass)
                both.push_back(plain[size_t(pass)] + rowChanges[size_t(pass)]);
            bench::printRow({ films + how + drawn + QStringLiteral(", and the grid's row change to the film)"),
                bench::median(ours), bench::median(both), QStringLiteral("ms") });
        }
    }

    // The main window's start-up beside the same with the gallery's wiring made once more: what
    // the gallery adds before it is opened. Every start makes a second context, which only the
    // figure gives a gallery command; the window as built is started twice in each round, before
    // and after, so that the second of them shows the spread of the runs.
    {
        constexpr int Rounds = 41;
        std::vector<double> asBuilt, again, control;
        for (int run = 0; run < 3 * (Rounds + 1); ++run) {
            const int variant = run % 3; // as built, with the wiring once more, as built again
            timer.start();
            Form1 started(desktop);
            CommandContext context(started, desktop, started.Data1, started.Data2);
            context.setGrid(started.context().grid());
            QAction item;
            if (variant == 1) {
                auto *commands = new gallery::GalleryCommands(context, *started.ui().V_Frontal);
                context.onTriggered(&item, [commands] { commands->Galeria_Click(); });
            }
            started.Form_Paint();
            started.show();
            QCoreApplication::processEvents();
            started.repaint();
            const double ms = timer.nsecsElapsed() / 1e6;
            if (run >= 3)
                (variant == 0 ? asBuilt : variant == 1 ? again : control).push_back(ms);
        }
        const QString startUp = QStringLiteral("main window start-up, 100,000 films, in process");
        bench::printRow({ startUp + QStringLiteral(", with the gallery's wiring made once more (baseline: as built)"),
            bench::median(again), bench::median(asBuilt), QStringLiteral("ms"), QStringLiteral("ratio <= 1.02") });
        bench::printRow({ startUp + QStringLiteral(", as built, the spread of the runs (baseline: as built)"),
            bench::median(control), bench::median(asBuilt), QStringLiteral("ms") });
    }
    return 0;
}
