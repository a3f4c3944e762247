// Covers and the record grid: the time of a row change on a film with two 1 MB JPEG covers, and
// scrolling the grid over 100,000 films with the cover bytes read and the memory used meanwhile.
// Each figure is printed beside a baseline measured in the same run: for the row change the
// plain way (a decode at the box size, then the draw), for the scroll a model that caches whole rows as
// a generic SQL table model does.
#include "bench/BenchSupport.h"
#include "common/core/ProgramFolder.h"
#include "common/desktop/Desktop.h"
#include "ui_Form1.h"
#include "vorna/catalogue/views/ViewCommands.h"
#include "vorna/catalogue/window/Form1.h"
#include "vorna/covers/core/CoverStore.h"
#include "vorna/covers/core/CoverTempFile.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <unistd.h>

using namespace vorna;

namespace {

// A desktop that answers nothing: the benchmark opens no box or dialog.
class QuietDesktop : public Desktop
{
public:
    explicit QuietDesktop(QString folder)
        : m_folder(std::move(folder))
    { }
    QMessageBox::StandardButton message(const MessageBox &) override { return QMessageBox::Ok; }
    QString inputBox(const QString &, const QString &, const QString &) override { return typed; }
    std::optional<QString> chooseFile(FileDialog &) override { return std::nullopt; }
    bool startProgram(const QString &, Window) override { return false; }
    std::optional<int> runProgram(const QString &, Window, const QString &) override { return std::nullopt; }
    bool openFolder(const QString &) override { return false; }
    void endProgram() override { }
    QString programFolder() const override { return m_folder; }
    void doEvents() override { QCoreApplication::processEvents(); }
    std::unique_ptr<ProgressBox> showProgress(const QString &, const QString &) override
    {
        struct Quiet : ProgressBox
        {
            bool keepGoing() override { return true; }
        };
        return std::make_unique<Quiet>();
    }

    QString typed; // what every input box answers

private:
    QString m_folder;
};

// A fresh program folder holding an empty catalogue and a settings file that loads no skin.
QString programFolder(const QTemporaryDir &dir)
{
    QString folder = dir.path();
    QFile::copy(QStringLiteral(VORNA_BUILT_PROGRAM_FOLDER "/peliculas.mdb"), folder + "/peliculas.mdb");
    QFile::setPermissions(folder + "/peliculas.mdb", QFile::ReadOwner | QFile::WriteOwner);
    QFile settings(folder + "/PELICULAS.INI");
    settings.open(QIODevice::WriteOnly);
    settings.write("\"\"\r\n");
    return folder;
}

// The main window on a program folder, started and shown.
struct StartedWindow
{
    explicit StartedWindow(const QString &folder)
        : desktop(folder)
        , form(desktop)
    {
        form.Form_Paint();
        form.show();
        QCoreApplication::processEvents();
    }
    QuietDesktop desktop;
    Form1 form;
};

// A picture decoded at the size of its box, the cheapest way Qt draws it there.
QImage decodedAt(QIODevice &device, const QSize &size)
{
    QImageReader reader(&device);
    reader.setScaledSize(size);
    return reader.read();
}

void rowChange()
{
    QTemporaryDir dir;
    const QString folder = programFolder(dir);
    const QByteArray covers[4] = { bench::noiseJpeg({ 1500, 1100 }, qsizetype(1100) * 1024, 1),
        bench::noiseJpeg({ 1500, 1100 }, qsizetype(1100) * 1024, 2),
        bench::noiseJpeg({ 1500, 1100 }, qsizetype(1100) * 1024, 3),
        bench::noiseJpeg({ 1500, 1100 }, qsizetype(1100) * 1024, 4) };
    {
        sqlite3 *db = nullptr;
        sqlite3_open((folder + "/peliculas.mdb").toUtf8().constData(), &db);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Peliculas (titulo, Front, back) VALUES (?, ?, ?)", -1, &insert, nullptr);
        for (qsizetype film = 0; film < 2; ++film) {
            sqlite3_bind_text(insert, 1, film == 0 ? "Uno" : "Dos", -1, SQLITE_STATIC);
            sqlite3_bind_blob(insert, 2, covers[2 * film].constData(), int(covers[2 * film].size()), SQLITE_STATIC);
            sqlite3_bind_blob(
                insert, 3, covers[2 * film + 1].constData(), int(covers[2 * film + 1].size()), SQLITE_STATIC);
            bench::check(sqlite3_step(insert), db);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    StartedWindow window(folder);
    Form1 &form = window.form;
    Ui::Form1 &ui = form.ui();
    QTableView *grid = ui.DBGrid1;

    constexpr int Runs = 31;
    std::vector<double> ours, plain;
    QElapsedTimer timer;
    for (int run = 0; run < Runs; ++run) {
        timer.start();
        grid->setCurrentIndex(grid->model()->index((run + 1) % 2, 0));
        ours.push_back(timer.nsecsElapsed() / 1e6);
    }
    // The plain way, on the same boxes: read, temp file, a decode at the box size, then the draw.
    Recordset &films = *form.Data1.Recordset();
    const QString temp = covers::coverTempPath();
    for (int run = 0; run < Runs; ++run) {
        timer.start();
        films.setAbsolutePosition((run + 1) % 2);
        for (int side : { 1, 2 }) {
            QLabel *box = side == 1 ? ui.Picture1 : ui.Picture2;
            covers::writeCoverTempFile(temp, covers::readCover(films, side));
            QFile file(temp);
            file.open(QIODevice::ReadOnly);
            const QImage picture = decodedAt(file, box->contentsRect().size());
            QPixmap drawing(box->contentsRect().size());
            QPainter painter(&drawing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(drawing.rect(), picture);
            painter.end();
            box->setPixmap(drawing);
            QCoreApplication::processEvents();
        }
        plain.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("row change: covers of %.2f and %.2f MB (%dx%d JPEG), median of %d runs\n",
        covers[0].size() / 1048576.0, covers[1].size() / 1048576.0, 1500, 1100, Runs);
    bench::printRow({ QStringLiteral("row change, two 1 MB JPEG covers: LEE (baseline: decode at the box size, draw)"),
        bench::median(ours), bench::median(plain), QStringLiteral("ms") });
}

// A model that reads whole rows ("SELECT *") in order and keeps every row it has read, covers
// included: how a generic SQL table model fills a grid.
class WholeRowModel : public QAbstractTableModel
{
public:
    WholeRowModel(sqlite3 *db, int rows)
        : m_rows(rows)
    {
        sqlite3_prepare_v2(db, "SELECT * FROM Peliculas", -1, &m_all, nullptr);
    }
    ~WholeRowModel() override { sqlite3_finalize(m_all); }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        while (int(m_cache.size()) <= index.row() && sqlite3_step(m_all) == SQLITE_ROW) {
            QVariantList row;
            for (int column = 0; column < sqlite3_column_count(m_all); ++column) {
                if (sqlite3_column_type(m_all, column) == SQLITE_BLOB)
                    row << QByteArray(static_cast<const char *>(sqlite3_column_blob(m_all, column)),
                        sqlite3_column_bytes(m_all, column));
                else
                    row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_all, column)));
            }
            m_cache.push_back(row);
        }
        // Columns as the table declares them: Clave first, then titulo.
        return m_cache.at(size_t(index.row())).value(index.column() == 0 ? 1 : 0);
    }

private:
    int m_rows;
    sqlite3_stmt *m_all = nullptr;
    mutable std::vector<QVariantList> m_cache;
};

// Bytes returned from columns named Front or back, counted as each row comes out.
qint64 g_coverBytes = 0;
int countCoverBytes(unsigned, void *, void *statement, void *)
{
    auto *stmt = static_cast<sqlite3_stmt *>(statement);
    for (int column = 0; column < sqlite3_column_count(stmt); ++column) {
        const QByteArray name = QByteArray(sqlite3_column_name(stmt, column)).toLower();
        if (name == "front" || name == "back")
            g_coverBytes += sqlite3_column_bytes(stmt, column);
    }
    return 0;
}

struct Scroll
{
    double ms;
    int pages;
    long peakKiB;
    long startKiB;
    qint64 coverBytes;
};

Scroll scrollTopToBottom(QTableView &grid, sqlite3 *db)
{
    QCoreApplication::processEvents();
    bench::resetPeakMemory();
    const long start = bench::statusKiB("VmRSS:");
    g_coverBytes = 0;
    sqlite3_trace_v2(db, SQLITE_TRACE_ROW, countCoverBytes, nullptr);
    QScrollBar *bar = grid.verticalScrollBar();
    bar->setValue(0);
    QElapsedTimer timer;
    timer.start();
    int pages = 0;
    for (int value = 0; value < bar->maximum() + bar->pageStep(); value += bar->pageStep(), ++pages) {
        bar->setValue(value);
        grid.viewport()->repaint();
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return { ms, pages, bench::statusKiB("VmHWM:"), start, g_coverBytes };
}

void scroll()
{
    constexpr int Films = 100000;
    constexpr int CoverBytes = 1024;
    QTemporaryDir dir;
    const QString folder = programFolder(dir);
    const QString catalogue = folder + "/peliculas.mdb";
    {
        sqlite3 *db = nullptr;
        sqlite3_open(catalogue.toUtf8().constData(), &db);
        bench::check(
            sqlite3_exec(db,
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO Peliculas (titulo, Front, back) SELECT printf('Película %06d', i), "
                               "randomblob(%2), randomblob(%2) FROM n")
                    .arg(Films)
                    .arg(CoverBytes)
                    .toUtf8()
                    .constData(),
                nullptr, nullptr, nullptr),
            db);
        sqlite3_close(db);
    }

    QuietDesktop desktop(folder);
    Form1 form(desktop);
    form.Form_Paint();
    form.show();
    QTableView &ourGrid = *form.ui().DBGrid1;
    const Scroll ours = scrollTopToBottom(ourGrid, form.Data1.Recordset()->database().handle());
    Scroll baseline;
    {
        // The same look, so that only the reading differs.
        sqlite3 *db = nullptr;
        sqlite3_open(catalogue.toUtf8().constData(), &db);
        WholeRowModel model(db, Films);
        QTableView grid;
        grid.setModel(&model);
        grid.setFont(ourGrid.font());
        grid.setStyleSheet(ourGrid.styleSheet());
        grid.horizontalHeader()->setFont(ourGrid.horizontalHeader()->font());
        grid.verticalHeader()->setDefaultSectionSize(ourGrid.verticalHeader()->defaultSectionSize());
        grid.verticalHeader()->setFixedWidth(ourGrid.verticalHeader()->width());
        for (int column = 0; column < 2; ++column)
            grid.setColumnWidth(column, ourGrid.columnWidth(column));
        grid.resize(ourGrid.size());
        grid.show();
        baseline = scrollTopToBottom(grid, db);
        grid.setModel(nullptr);
        sqlite3_close(db);
    }
    std::printf("grid scroll: top to bottom a page at a time, %d films with covers of 2 x %d bytes, %d pages\n", Films,
        CoverBytes, ours.pages);
    const QString scrolling = QStringLiteral("grid scroll, 100,000 films: ");
    const QString wholeRows = QStringLiteral(" (baseline: whole rows cached)");
    bench::printRow({ scrolling + QStringLiteral("time a page") + wholeRows, ours.ms / ours.pages,
        baseline.ms / baseline.pages, QStringLiteral("ms") });
    bench::printRow({ scrolling + QStringLiteral("bytes read from covers"), double(ours.coverBytes),
        double(baseline.coverBytes), QStringLiteral("bytes"), QStringLiteral("0") });
    bench::printRow({ scrolling + QStringLiteral("peak memory"), ours.peakKiB / 1024.0, baseline.peakKiB / 1024.0,
        QStringLiteral("MB") });
    bench::printRow(
        { scrolling + QStringLiteral("memory growth during the scroll"), (ours.peakKiB - ours.startKiB) / 1024.0,
            (baseline.peakKiB - baseline.startKiB) / 1024.0, QStringLiteral("MB") });
}

// Pages with Page Down through the grid of a real window over the catalogue of 100,000 films
// (notes, and every tenth film two covers of a real JPEG), as a user reads it: every page's current
// row shows its details and its covers. The baseline reads the same rows and their covers with
// bare SQLite and decodes the covers at the boxes' size. Resident memory is taken after start-up
// and after the last page.
void pageDown()
{
    constexpr int Films = 100000;
    QTemporaryDir dir;
    const QString folder = programFolder(dir);
    const QString catalogue = folder + "/peliculas.mdb";
    QFile::remove(catalogue);
    // The shared catalogue itself, under a second name: the window takes only a regular file.
    if (::link(QString(bench::catalogueFolder(Films) + "/peliculas.mdb").toUtf8().constData(),
            catalogue.toUtf8().constData())
        != 0)
        std::exit(1);

    StartedWindow window(folder);
    QuietDesktop &desktop = window.desktop;
    Form1 &form = window.form;
    Ui::Form1 &ui = form.ui();
    QTableView *grid = ui.DBGrid1;
    grid->setFocus();
    QCoreApplication::processEvents();
    Recordset &films = *form.Data1.Recordset();
    if (!form.startupDone() || films.RecordCount() != Films)
        std::exit(1);
    const long startKiB = bench::statusKiB("VmRSS:");
    std::vector<qint64> keys;
    QElapsedTimer timer;
    timer.start();
    // Up to the last film: the line past it is the grid's empty one for a new film.
    for (int last = -1; grid->currentIndex().row() != last && grid->currentIndex().row() < Films;) {
        last = grid->currentIndex().row();
        keys.push_back(films.Fields(QStringLiteral("Clave")).Value().toLongLong());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &press);
        QCoreApplication::processEvents();
    }
    const double ours = timer.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();
    const long endKiB = bench::statusKiB("VmRSS:");
    // Then every view, both searches and both header sorts, the most resident memory after any.
    long viewsKiB = 0;
    ViewCommands &views = form.views();
    QHeaderView *header = grid->horizontalHeader();
    const std::function<void()> commands[] = { [&] { views.Todas_Click(); }, [&] { views.Prestadas_Click(); },
        [&] { views.Sin_Caratula_Click(); }, [&] { views.Si_Click(); }, [&] { views.No_Click(); },
        [&] {
            desktop.typed = QStringLiteral("guerra");
            views.titulo_Click();
        },
        [&] {
            desktop.typed = QStringLiteral("película 12");
            views.Ficha_Click();
        },
        [&] { emit header->sectionClicked(0); }, [&] { emit header->sectionClicked(1); } };
    for (const auto &command : commands) {
        command();
        QCoreApplication::processEvents();
        viewsKiB = std::max(viewsKiB, bench::statusKiB("VmRSS:"));
    }

    // The baseline: the same rows by key, their texts read and their covers decoded at box size.
    const QSize frontSize = ui.Picture1->contentsRect().size(), backSize = ui.Picture2->contentsRect().size();
    sqlite3 *db = nullptr;
    bench::check(sqlite3_open_v2(catalogue.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    sqlite3_stmt *row = nullptr;
    bench::check(
        sqlite3_prepare_v2(db,
            "SELECT titulo, Caratula, Vista, Prestamo, Observaciones, Front, back FROM Peliculas WHERE Clave = ?1", -1,
            &row, nullptr),
        db);
    qint64 read = 0;
    timer.start();
    for (const qint64 key : keys) {
        sqlite3_bind_int64(row, 1, key);
        bench::check(sqlite3_step(row), db);
        for (int column = 0; column < 5; ++column)
            read += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(row, column))).size();
        for (int side : { 0, 1 }) {
            const int column = 5 + side;
            if (sqlite3_column_type(row, column) != SQLITE_BLOB)
                continue;
            QByteArray bytes = QByteArray::fromRawData(
                static_cast<const char *>(sqlite3_column_blob(row, column)), sqlite3_column_bytes(row, column));
            QBuffer buffer(&bytes);
            read += decodedAt(buffer, side == 0 ? frontSize : backSize).width();
        }
        sqlite3_reset(row);
    }
    const double baseline = timer.nsecsElapsed() / 1e6;
    sqlite3_finalize(row);
    sqlite3_close(db);
    std::printf("page down: %zu pages over %d films (%lld characters and pixels read by the baseline)\n", keys.size(),
        Films, read);
    const QString paging = QStringLiteral("Page Down through 100,000 films in the window: ");
    bench::printRow({ paging
            + QStringLiteral("time a page (baseline: the same rows and covers, bare SQLite, decoded "
                             "at the boxes' size)"),
        ours / double(keys.size()), baseline / double(keys.size()), QStringLiteral("ms") });
    bench::printRow({ paging + QStringLiteral("resident memory after the last page (baseline: after start-up)"),
        endKiB / 1024.0, startKiB / 1024.0, QStringLiteral("MB"), QStringLiteral("within 15 MB") });
    bench::printRow({ QStringLiteral("100,000 films in the window: resident memory after every view, search and "
                                     "header sort, the most (baseline: after start-up)"),
        viewsKiB / 1024.0, startKiB / 1024.0, QStringLiteral("MB"), QStringLiteral("within 15 MB") });
}

} // namespace

int main(int argc, char *argv[])
{
    const bench::HeadlessStart headless;
    QApplication application(argc, argv);
    bench::printHeader();
    // First, so that its resident memory is the window's alone.
    pageDown();
    rowChange();
    scroll();
    return 0;
}
