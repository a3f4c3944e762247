// Covers and the record grid: the time of a row change on a film with two 1 MB JPEG covers, and
// scrolling the grid over 100,000 films with the cover bytes read and the memory used meanwhile.
// Each figure is printed beside a baseline measured in the same run: for the row change the
// plain way (full decode, then a scaled draw), for the scroll a model that caches whole rows as
// a generic SQL table model does.
#include "bench/BenchSupport.h"
#include "common/Desktop.h"
#include "common/ProgramFolder.h"
#include "ui_Form1.h"
#include "vorna/catalogue/Form1.h"
#include "vorna/covers/CoverStore.h"
#include "vorna/covers/CoverTempFile.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QImage>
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
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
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

private:
    QString m_folder;
};

void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// A fresh program folder holding an empty catalogue and a settings file that loads no skin.
QString programFolder(const QTemporaryDir &dir)
{
    const QString folder = dir.path();
    QFile::copy(QStringLiteral(VORNA_BUILT_PROGRAM_FOLDER "/peliculas.mdb"), folder + "/peliculas.mdb");
    QFile::setPermissions(folder + "/peliculas.mdb", QFile::ReadOwner | QFile::WriteOwner);
    QFile settings(folder + "/PELICULAS.INI");
    settings.open(QIODevice::WriteOnly);
    settings.write("\"\"\r\n");
    return folder;
}

// A JPEG of about 1 MB: photographic noise over a gradient, so that it does not compress away.
QByteArray megabyteJpeg(quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(1500, 1100, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int(random.bounded(96));
            line[x] = qRgb(
                (x * 255 / image.width() + noise) % 256, (y * 255 / image.height() + noise) % 256, (noise * 2) % 256);
        }
    }
    for (int quality = 95; quality > 10; quality -= 5) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", quality);
        if (bytes.size() <= 1100 * 1024)
            return bytes;
    }
    return {};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

long statusKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Starts a new peak of resident memory from the present size.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void rowChange()
{
    QTemporaryDir dir;
    const QString folder = programFolder(dir);
    const QByteArray covers[4] = { megabyteJpeg(1), megabyteJpeg(2), megabyteJpeg(3), megabyteJpeg(4) };
    {
        sqlite3 *db = nullptr;
        sqlite3_open((folder + "/peliculas.mdb").toUtf8().constData(), &db);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Peliculas (titulo, Front, back) VALUES (?, ?, ?)", -1, &insert, nullptr);
        for (int film = 0; film < 2; ++film) {
            sqlite3_bind_text(insert, 1, film == 0 ? "Uno" : "Dos", -1, SQLITE_STATIC);
            sqlite3_bind_blob(insert, 2, covers[2 * film].constData(), int(covers[2 * film].size()), SQLITE_STATIC);
            sqlite3_bind_blob(
                insert, 3, covers[2 * film + 1].constData(), int(covers[2 * film + 1].size()), SQLITE_STATIC);
            check(sqlite3_step(insert), db);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    QuietDesktop desktop(folder);
    Form1 form(desktop);
    form.Form_Paint();
    form.show();
    QCoreApplication::processEvents();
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
    // The plain way, on the same boxes: read, temp file, full decode, then a scaled draw.
    Recordset &films = *form.Data1.Recordset();
    const QString temp = covers::coverTempPath();
    for (int run = 0; run < Runs; ++run) {
        timer.start();
        films.setAbsolutePosition((run + 1) % 2);
        for (int side : { 1, 2 }) {
            QLabel *box = side == 1 ? ui.Picture1 : ui.Picture2;
            covers::writeCoverTempFile(temp, covers::readCover(films, side));
            const QImage picture(temp);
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
    bench::printRow({ QStringLiteral("row change, two 1 MB JPEG covers: LEE (baseline: full decode, scaled draw)"),
        median(ours), median(plain), QStringLiteral("ms") });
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
    resetPeakMemory();
    const long start = statusKiB("VmRSS:");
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
    return { ms, pages, statusKiB("VmHWM:"), start, g_coverBytes };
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
        check(sqlite3_exec(db,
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

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    QApplication application(argc, argv);
    bench::printHeader();
    rowChange();
    scroll();
    return 0;
}
