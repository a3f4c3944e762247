// Hostile files met by the window (bench_hostile [text] runs only the attacks whose name holds it): each attack runs in
// a fresh process that opens the main window on a program folder of its own and runs the command that meets the file,
// while a second thread posts an event to the window every 10 ms and notes how long each one waited to be handled.
// Beside each attack, in the same run, the same command meets a harmless file of the same kind: a real cover, a small
// CSV, a shipped skin. Rows: the peak resident memory of the process, and the longest wait of a posted event.
#include "bench/BenchSupport.h"
#include "common/desktop/QtDesktop.h"
#include "ui_Form1.h"
#include "vorna/catalogue/window/Form1.h"
#include "vorna/covers/CoverCommands.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

using namespace vorna;
using Clock = std::chrono::steady_clock;

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "bench_hostile: %s\n", what);
        std::exit(1);
    }
}

// Whether the attack being run takes a large import when asked.
bool takeLargeImports = false;

// The real desktop, but every file dialog answers with the chosen path and every box with Yes
// where it is offered, else OK; no program is started and nothing ends the process.
class AnsweringDesktop : public QtDesktop
{
public:
    AnsweringDesktop(QString folder, QString chosen)
        : m_folder(std::move(folder))
        , m_chosen(std::move(chosen))
    { }
    QString programFolder() const override { return m_folder; }
    QMessageBox::StandardButton message(const MessageBox &box) override
    {
        // The user takes the films offered, but not an import that would fill the disk unless told.
        if (box.text.startsWith(QStringLiteral("La importación añadirá")) && !takeLargeImports)
            return QMessageBox::No;
        return (box.buttons & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    }
    std::optional<QString> chooseFile(FileDialog &) override { return m_chosen; }
    bool startProgram(const QString &, Window) override { return true; }
    void endProgram() override { }

private:
    QString m_folder;
    QString m_chosen;
};

// Notes the longest time an event posted from another thread waited before the window's thread
// handled it.
class EventWaits : public QObject
{
public:
    EventWaits()
        : m_poster([this] { post(); })
    { }
    ~EventWaits() override
    {
        m_stop = true;
        m_poster.join();
    }
    double longestMilliseconds() const { return m_longest.count() / 1e6; }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != Posted)
            return QObject::event(event);
        const auto waited = Clock::now() - static_cast<const StampedEvent *>(event)->posted;
        m_longest = std::max(m_longest, std::chrono::duration_cast<std::chrono::nanoseconds>(waited));
        return true;
    }

private:
    static constexpr QEvent::Type Posted = QEvent::Type(QEvent::User + 1);
    struct StampedEvent : QEvent
    {
        StampedEvent()
            : QEvent(Posted)
        { }
        Clock::time_point posted = Clock::now();
    };
    void post()
    {
        while (!m_stop) {
            QCoreApplication::postEvent(this, new StampedEvent);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::atomic<bool> m_stop = false;
    std::chrono::nanoseconds m_longest {};
    std::thread m_poster;
};

// A program folder of the built data files with a settings file that loads the shipped skin.
QString freshFolder(const QString &path)
{
    QDir().mkpath(path + QStringLiteral("/Skins"));
    const QDir built(bench::builtProgramFolder());
    for (const char *name : { "peliculas.mdb", "Peliculas Temporal.mdb", "listado.rpt", "Skins/chizh.skn" }) {
        const QString target = path + '/' + QLatin1String(name);
        check(QFile::copy(built.filePath(QLatin1String(name)), target), name);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    return path;
}

// Adds a film with the covers, or with none for a null array.
void storeCovers(const QString &folder, const QByteArray &front, const QByteArray &back = {})
{
    sqlite3 *db = nullptr;
    check(sqlite3_open((folder + "/peliculas.mdb").toUtf8().constData(), &db) == SQLITE_OK, "open");
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO Peliculas (titulo, Front, back) VALUES ('Carátula', ?, ?)", -1, &insert, nullptr);
    for (const auto &[at, cover] : { std::pair { 1, &front }, std::pair { 2, &back } }) {
        if (cover->isNull())
            sqlite3_bind_null(insert, at);
        else
            sqlite3_bind_blob(insert, at, cover->constData(), int(cover->size()), SQLITE_STATIC);
    }
    check(sqlite3_step(insert) == SQLITE_DONE, "insert");
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

void storeFrontCover(const QString &folder, const QByteArray &cover)
{
    storeCovers(folder, cover);
}

QByteArray realJpeg()
{
    QImage image(450, 600, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// A JPEG of the size in four coloured quarters, baseline or progressive, which compresses to
// little. Made once and kept beside the benchmark catalogues.
QByteArray quartersJpeg(const QSize &size, bool progressive)
{
    const QString kept = QDir::tempPath()
        + QStringLiteral("/vorna-bench/quarters-%1x%2%3.jpg")
              .arg(size.width())
              .arg(size.height())
              .arg(progressive ? "-progressive" : "");
    QFile file(kept);
    if (file.open(QIODevice::ReadOnly))
        return file.readAll();
    QImage image(size, QImage::Format_RGB888);
    const int w = size.width() / 2, h = size.height() / 2;
    image.fill(Qt::darkRed);
    for (int y = 0; y < size.height(); ++y) {
        uchar *line = image.scanLine(y);
        const QColor colour = y < h ? QColor(Qt::darkRed) : QColor(Qt::darkBlue);
        for (int x = w; x < size.width(); ++x) {
            uchar *pixel = line + qsizetype(3) * x;
            pixel[0] = uchar(255 - colour.red());
            pixel[1] = uchar(colour.green() + 100);
            pixel[2] = uchar(255 - colour.blue());
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    check(writer.write(image), "jpeg");
    QDir().mkpath(QFileInfo(kept).absolutePath());
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return bytes;
}

// A small real JPEG with comment segments of 64 KB up to about the bytes.
QByteArray commentedJpeg(qint64 commentBytes)
{
    const QByteArray jpeg = realJpeg();
    const QByteArray comment = QByteArray("\xFF\xFE\xFF\xFF", 4) + QByteArray(65533, 'c');
    return jpeg.left(2) + comment.repeated(qsizetype(commentBytes / comment.size())) + jpeg.mid(2);
}

void appendChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    const auto be32 = [&](quint32 v) {
        for (int shift : { 24, 16, 8, 0 })
            png.append(char(v >> shift));
    };
    be32(quint32(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    png.append(typed);
    be32(quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
}

// A real PNG of side x side black RGB pixels, of 8 or 16 bits a sample: its rows deflate about a
// thousand times smaller. Made once and kept beside the benchmark catalogues.
QByteArray pngBomb(int side, int bits = 8, int height = 0)
{
    height = height > 0 ? height : side;
    const QString kept = QDir::tempPath()
        + (bits == 8 && height == side
                ? QStringLiteral("/vorna-bench/bomb-%1.png").arg(side)
                : QStringLiteral("/vorna-bench/bomb-%1x%2-%3.png").arg(side).arg(height).arg(bits));
    QFile file(kept);
    if (file.open(QIODevice::ReadOnly))
        return file.readAll();
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    QByteArray header;
    for (quint32 v : { quint32(side), quint32(height) })
        for (int shift : { 24, 16, 8, 0 })
            header.append(char(v >> shift));
    header.append(char(bits));
    header.append("\x02\x00\x00\x00", 4); // RGB, no interlace
    appendChunk(png, "IHDR", header);
    z_stream stream {};
    check(deflateInit(&stream, 9) == Z_OK, "deflate");
    const QByteArray row(3 * bits / 8 * side + 1, '\0'); // filter byte and pixels
    QByteArray out(1 << 20, Qt::Uninitialized), idat;
    for (int y = 0; y <= height; ++y) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        stream.avail_in = y < height ? uInt(row.size()) : 0;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, y < height ? Z_NO_FLUSH : Z_FINISH);
            idat.append(out.constData(), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    appendChunk(png, "IDAT", idat);
    appendChunk(png, "IEND", {});
    QDir().mkpath(QFileInfo(kept).absolutePath());
    if (file.open(QIODevice::WriteOnly))
        file.write(png);
    return png;
}

// A small real PNG with text chunks of 64 KB up to about the bytes.
QByteArray textPng(qint64 textBytes)
{
    const QByteArray png = pngBomb(450);
    QByteArray texts;
    const QByteArray text = QByteArray("Comment\0", 8) + QByteArray(65536 - 8, 't');
    for (qint64 made = 0; made < textBytes; made += text.size())
        appendChunk(texts, "tEXt", text);
    // After the header chunk.
    return png.left(33) + texts + png.mid(33);
}

QString makeFifo(const QString &path)
{
    check(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0, "mkfifo");
    return path;
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    check(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), "write");
    return path;
}

// A CSV whose one film has notes of lineBytes bytes on one line, written in pieces.
QString longLineCsv(const QString &path, qint64 lineBytes)
{
    QFile file(path);
    check(file.open(QIODevice::WriteOnly), "csv");
    file.write("Titulo;Observaciones\r\nLarga;");
    const QByteArray piece(1 << 20, 'a');
    for (qint64 written = 0; written < lineBytes; written += piece.size())
        file.write(piece);
    file.write("\r\n");
    return path;
}

const QByteArray SvgNaming = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                             "width='400' height='600'><image width='400' height='600' xlink:href='%1'/></svg>";

// What an attack leaves in its folder and which command meets it.
struct Attack
{
    QString name;
    // Makes the files in the folder; returns the path a file dialog answers with.
    std::function<QString(const QString &folder)> prepare;
    // Runs the command on the window, whose start-up has shown the current film.
    std::function<void(Form1 &)> command;
    // Whether the command may store what the file brings, so that the catalogue's size tells.
    bool stores = false;
};

struct Outcome
{
    double peakMegabytes;
    double longestWaitMs;
    double catalogueKilobytes;
};

void closeModalSoon()
{
    QTimer::singleShot(300, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
}

// The attack in a fresh child process: the window's start-up and the command, watched.
Outcome run(const Attack &attack)
{
    int pipeFds[2];
    check(::pipe(pipeFds) == 0, "pipe");
    std::fflush(stdout);
    const pid_t child = ::fork();
    check(child >= 0, "fork");
    if (child == 0) {
        ::close(pipeFds[0]);
        // An attack that hangs fails the benchmark instead of holding it, and one that eats the
        // memory meets a cap of 4 GB instead of the machine's.
        ::alarm(300);
        const rlimit cap { rlim_t(4) << 30, rlim_t(4) << 30 };
        ::setrlimit(RLIMIT_AS, &cap);
        double figures[2] = {}; // the longest wait, the catalogue's size
        {
            QTemporaryDir dir;
            const QString folder = freshFolder(dir.path() + QStringLiteral("/programa"));
            const QString chosen = attack.prepare(folder);
            // The peak counts from here: what the benchmark took to make the files is not the program's.
            ::malloc_trim(0);
            QFile peak(QStringLiteral("/proc/self/clear_refs"));
            check(peak.open(QIODevice::WriteOnly) && peak.write("5") == 1, "reset the peak");
            peak.close();
            EventWaits waits;
            AnsweringDesktop desktop(folder, chosen);
            Form1 form(desktop);
            form.show();
            form.Form_Paint();
            QCoreApplication::processEvents();
            if (attack.command)
                attack.command(form);
            QCoreApplication::processEvents();
            figures[0] = waits.longestMilliseconds();
            figures[1] = QFileInfo(folder + QStringLiteral("/peliculas.mdb")).size() / 1024.0;
        }
        const bool written = ::write(pipeFds[1], figures, sizeof figures) == sizeof figures;
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeFds[1]);
    double figures[2] = {};
    const bool reported = ::read(pipeFds[0], figures, sizeof figures) == sizeof figures;
    ::close(pipeFds[0]);
    const double peak = bench::awaitRun(child, reported);
    return { peak, figures[0], figures[1] };
}

// The attacks to run: those whose name holds this text (all of them for the empty text).
QString onlyAttacks;

void printAttack(const Attack &attack, const Attack &harmless)
{
    if (!attack.name.contains(onlyAttacks))
        return;
    const Outcome hostile = run(attack);
    const Outcome baseline = run(harmless);
    const QString beside = QStringLiteral(" (baseline: ") + harmless.name + QLatin1Char(')');
    bench::printRow({ attack.name + QStringLiteral(": peak memory") + beside, hostile.peakMegabytes,
        baseline.peakMegabytes, QStringLiteral("MB"), QStringLiteral("≤ 200 MB") });
    bench::printRow({ attack.name + QStringLiteral(": longest wait of a posted event"), hostile.longestWaitMs,
        baseline.longestWaitMs, QStringLiteral("ms"), QStringLiteral("≤ 1000 ms") });
    if (attack.stores)
        bench::printRow({ attack.name + QStringLiteral(": catalogue size after"), hostile.catalogueKilobytes,
            baseline.catalogueKilobytes, QStringLiteral("KB") });
}

void triggerFrontal(Form1 &form)
{
    closeModalSoon();
    form.ui().V_Frontal->trigger();
}

// A film whose stored front cover is the bytes: start-up shows it, then "Frontal" enlarges it.
Attack storedCover(const QString &name, const std::function<QByteArray(const QString &folder)> &cover)
{
    return { name,
        [cover](const QString &folder) {
            storeFrontCover(folder, cover(folder));
            return QString();
        },
        triggerFrontal };
}

// The same with both covers.
Attack storedCovers(const QString &name, const std::function<QByteArray()> &cover)
{
    return { name,
        [cover](const QString &folder) {
            const QByteArray bytes = cover();
            storeCovers(folder, bytes, bytes);
            return QString();
        },
        triggerFrontal };
}

// A film without covers, and a picture of the size on the clipboard, pasted into the front box.
Attack pastedImage(const QString &name, const QSize &size)
{
    return { name,
        [size](const QString &folder) {
            storeFrontCover(folder, QByteArray());
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            auto *data = new QMimeData;
            data->setImageData(image);
            QGuiApplication::clipboard()->setMimeData(data);
            return QString();
        },
        [](Form1 &form) {
            form.ui().Picture1->setFocus();
            QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
            QCoreApplication::sendEvent(form.ui().Picture1, &paste);
        },
        true };
}

Attack chosenFor(const QString &name, const std::function<QString(const QString &folder)> &file,
    const std::function<void(Form1 &)> &command)
{
    return { name, file, command };
}

// The same for an import, whose catalogue's size is told too.
Attack imported(const QString &name, const std::function<QString(const QString &folder)> &file,
    const std::function<void(Form1 &)> &command)
{
    return { name, file, command, true };
}

// A Tellico archive of the files given, each deflated.
QString tellicoArchive(const QString &path, const QList<std::pair<const char *, QByteArray>> &files)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    check(archive, "zip");
    for (const auto &[name, bytes] : files) {
        zip_source_t *source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
        check(index >= 0, "zip entry");
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
    }
    check(zip_close(archive) == 0, "zip close");
    return path;
}

// A video collection whose entries are the text given, between its opening and its end.
QByteArray collectionOf(const QByteArray &entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tellico xmlns=\"http://periapsis.org/tellico/\" "
           "syntaxVersion=\"11\">\n <collection title=\"Regalo\" type=\"3\">\n"
        + entries + " </collection>\n</tellico>\n";
}

// A Tellico archive whose entries all name one picture of about pictureBytes: a plain BMP, which
// deflates to almost nothing.
QString amplifyingArchive(const QString &path, int entries, qint64 pictureBytes)
{
    const int side = int(std::sqrt(double(pictureBytes) / 3));
    QImage picture(side, side, QImage::Format_RGB888);
    picture.fill(Qt::darkRed);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    QByteArray xml;
    for (int entry = 1; entry <= entries; ++entry)
        xml += "  <entry id=\"" + QByteArray::number(entry) + "\"><title>Copia " + QByteArray::number(entry)
            + "</title><cover>portada.bmp</cover></entry>\n";
    return tellicoArchive(path, { { "tellico.xml", collectionOf(xml) }, { "images/portada.bmp", bmp } });
}

// A file of zeros of the given size, which takes no room on the disk.
QString sparseFile(const QString &path, qint64 bytes)
{
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(bytes), "sparse file");
    return path;
}

// A CSV of titles alone, each a short line, of about the given size.
QString shortLinesCsv(const QString &path, qint64 bytes)
{
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "csv");
    QByteArray chunk = "titulo\n";
    for (int row = 0; file.size() + chunk.size() < bytes; ++row) {
        chunk += "P" + QByteArray::number(row) + "\n";
        if (chunk.size() > 1 << 20) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return path;
}

// A copy for a restore: the films table as the file itself declares it, with films films whose two
// covers are coverBytes of noise. The program's own table, or one of a hostile maker.
QString restoreCopy(const QString &path, const QByteArray &table, int films, int coverBytes)
{
    if (QFile::exists(path))
        return path;
    sqlite3 *db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK, "open copy");
    const QByteArray fill = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
        + QByteArray::number(films)
        + ") INSERT INTO Peliculas (titulo, Observaciones, Front, back) SELECT printf('Película %d', i), "
          "'Notas', randomblob("
        + QByteArray::number(coverBytes) + "), randomblob(" + QByteArray::number(coverBytes) + ") FROM n";
    check(sqlite3_exec(db, table + ";" + fill, nullptr, nullptr, nullptr) == SQLITE_OK, sqlite3_errmsg(db));
    sqlite3_close(db);
    return path;
}

const QByteArray ProgramTable = "CREATE TABLE Peliculas (Clave INTEGER PRIMARY KEY AUTOINCREMENT, titulo TEXT, "
                                "Caratula BOOLEAN NOT NULL DEFAULT FALSE, Vista BOOLEAN NOT NULL DEFAULT FALSE, "
                                "Prestamo TEXT, Observaciones TEXT, Oslendo TEXT, Front BLOB, back BLOB";

void restore(Form1 &form)
{
    form.ui().Restaurar_Copia->trigger();
}

void importTellico(Form1 &form)
{
    form.ui().Importar_Tellico->trigger();
}

void importCsv(Form1 &form)
{
    form.ui().Importar_CSV->trigger();
}

void showReport(Form1 &form)
{
    form.ui().Pantalla->trigger();
}

void chooseSkin(Form1 &form)
{
    form.ui().Seleccionar->trigger();
}

void insertFrontCover(Form1 &form)
{
    form.context().runCommand([&form] { form.covers().Picture1_Click(); });
}

// A film without covers, and the cover file made in its folder.
Attack inserted(const QString &name, const std::function<QString(const QString &folder)> &file)
{
    return { name,
        [file](const QString &folder) {
            storeFrontCover(folder, QByteArray());
            return file(folder);
        },
        insertFrontCover };
}

QString smallCsv(const QString &folder)
{
    return writeFile(folder + "/peliculas.csv", "Titulo;Vista;Observaciones\r\nAlien;sí;Notas\r\nUp;no;Más\r\n");
}

} // namespace

int main(int argc, char *argv[])
{
    const bench::HeadlessStart headless;
    QApplication application(argc, argv);
    if (argc > 1)
        onlyAttacks = QString::fromLocal8Bit(argv[1]);
    QByteArray bomb = pngBomb(50000);
    std::printf("hostile files: each attack and its harmless counterpart in a fresh process; the PNG bomb is "
                "%.1f MB for 50000x50000 pixels\n",
        bomb.size() / 1048576.0);
    bench::printHeader();

    const Attack realCover
        = storedCover(QStringLiteral("a stored 450x600 JPEG cover"), [](const QString &) { return realJpeg(); });
    printAttack(storedCover(QStringLiteral("stored cover: an SVG naming a FIFO"),
                    [](const QString &folder) {
                        return QString::fromLatin1(SvgNaming).arg(makeFifo(folder + "/tuberia")).toUtf8();
                    }),
        realCover);
    printAttack(storedCover(QStringLiteral("stored cover: an SVG naming /dev/zero"),
                    [](const QString &) { return QString::fromLatin1(SvgNaming).arg("/dev/zero").toUtf8(); }),
        realCover);
    printAttack(storedCover(QStringLiteral("stored cover: a PNG of 50000x50000 pixels"),
                    [&bomb](const QString &) { return bomb; }),
        realCover);

    const Attack realCovers = storedCovers(QStringLiteral("two stored 450x600 JPEG covers"), realJpeg);
    printAttack(storedCovers(QStringLiteral("stored covers: two PNGs of 60 MB of tEXt chunks"),
                    [] { return textPng(qint64(60) << 20); }),
        realCovers);
    printAttack(storedCovers(QStringLiteral("stored covers: two JPEGs of 60 MB of comments"),
                    [] { return commentedJpeg(qint64(60) << 20); }),
        realCovers);
    const std::pair<bool, QSize> jpegs[] = { { false, QSize(8064, 6048) }, { false, QSize(16000, 12500) },
        { true, QSize(6928, 4619) }, { true, QSize(8064, 6048) }, { true, QSize(16000, 12500) } };
    for (const auto &[progressive, size] : jpegs) {
        const QString name = QStringLiteral("stored cover: a %1 JPEG of %2 megapixels (%3x%4)")
                                 .arg(progressive ? "progressive" : "baseline")
                                 .arg(qint64(size.width()) * size.height() / 1000000)
                                 .arg(size.width())
                                 .arg(size.height());
        printAttack(
            storedCover(name,
                [size = size, progressive = progressive](const QString &) { return quartersJpeg(size, progressive); }),
            realCover);
    }
    printAttack(storedCover(QStringLiteral("stored cover: a 16-bit PNG of 4096x4096"),
                    [](const QString &) { return pngBomb(4096, 16); }),
        realCover);
    printAttack(storedCover(QStringLiteral("stored cover: a 16-bit PNG of 4096x2048, the decoded limit"),
                    [](const QString &) { return pngBomb(4096, 16, 2048); }),
        realCover);
    printAttack(pastedImage(QStringLiteral("paste: a raw picture of 32 megapixels (6928x4619)"), QSize(6928, 4619)),
        pastedImage(QStringLiteral("a raw picture of 450x600 pasted"), QSize(450, 600)));
    printAttack(
        pastedImage(QStringLiteral("paste: a raw picture of 21 megapixels (5600x3800), encoded"), QSize(5600, 3800)),
        pastedImage(QStringLiteral("a raw picture of 450x600 pasted"), QSize(450, 600)));

    const Attack realCoverFile = inserted(QStringLiteral("a 450x600 JPEG inserted"),
        [](const QString &folder) { return writeFile(folder + "/portada.jpg", realJpeg()); });
    printAttack(inserted(QStringLiteral("cover file: a FIFO inserted"),
                    [](const QString &folder) { return makeFifo(folder + "/portada.jpg"); }),
        realCoverFile);
    printAttack(inserted(QStringLiteral("cover file: /dev/zero inserted"),
                    [](const QString &) { return QStringLiteral("/dev/zero"); }),
        realCoverFile);

    const Attack realCsv = imported(QStringLiteral("a CSV of two films"), smallCsv, importCsv);
    printAttack(imported(
                    QStringLiteral("CSV import: a FIFO chosen"),
                    [](const QString &folder) { return makeFifo(folder + "/peliculas.csv"); }, importCsv),
        realCsv);
    printAttack(
        imported(
            QStringLiteral("CSV import: notes of 500 MB on one line"),
            [](const QString &folder) { return longLineCsv(folder + "/larga.csv", qint64(500) << 20); }, importCsv),
        realCsv);
    printAttack(imported(
                    QStringLiteral("CSV import: 89 MB of short lines, answered No"),
                    [](const QString &folder) { return shortLinesCsv(folder + "/cortas.csv", 89 << 20); }, importCsv),
        realCsv);

    const Attack realArchive = imported(
        QStringLiteral("an archive of 2 films naming one 1 MB picture"),
        [](const QString &folder) { return amplifyingArchive(folder + "/regalo.tc", 2, 1 << 20); }, importTellico);
    printAttack(imported(
                    QStringLiteral("Tellico import: 20 entries naming one 60 MB picture, answered No"),
                    [](const QString &folder) { return amplifyingArchive(folder + "/regalo.tc", 20, 60 << 20); },
                    importTellico),
        realArchive);
    // Under the cap of the collection's document, 64 MiB.
    printAttack(imported(
                    QStringLiteral("Tellico import: 8,300,000 empty entries (66 MB of <entry/>), answered No"),
                    [](const QString &folder) {
                        return tellicoArchive(folder + "/vacias.tc",
                            { { "tellico.xml", collectionOf(QByteArray("<entry/>").repeated(8300000)) } });
                    },
                    importTellico),
        realArchive);
    printAttack(imported(
                    QStringLiteral("Tellico import: 2,000,000 empty entries, answered Yes"),
                    [](const QString &folder) {
                        takeLargeImports = true;
                        return tellicoArchive(folder + "/vacias.tc",
                            { { "tellico.xml", collectionOf(QByteArray("<entry/>").repeated(2000000)) } });
                    },
                    importTellico),
        realArchive);
    printAttack(
        imported(
            QStringLiteral("Tellico import: 20,000,000 tags nested in one title"),
            [](const QString &folder) {
                return tellicoArchive(folder + "/anidada.tc",
                    { { "tellico.xml", collectionOf("<entry><title>" + QByteArray("<b>").repeated(20000000)) } });
            },
            importTellico),
        realArchive);

    const Attack shippedStart = chosenFor(
        QStringLiteral("the start with the shipped files"), [](const QString &) { return QString(); }, nullptr);
    printAttack(chosenFor(
                    QStringLiteral("start-up: PELICULAS.INI of one 100 MB line"),
                    [](const QString &folder) {
                        sparseFile(folder + "/PELICULAS.INI", qint64(100) << 20);
                        return QString();
                    },
                    nullptr),
        shippedStart);
    const Attack shippedReport = chosenFor(
        QStringLiteral("the report of the shipped listado.rpt"), [](const QString &) { return QString(); }, showReport);
    printAttack(chosenFor(
                    QStringLiteral("report: listado.rpt of 500 MB"),
                    [](const QString &folder) {
                        sparseFile(folder + "/listado.rpt", qint64(500) << 20);
                        return QString();
                    },
                    showReport),
        shippedReport);

    const QString kept = QDir::tempPath() + QStringLiteral("/vorna-bench/");
    const Attack smallCopy = imported(
        QStringLiteral("a copy of 2 films restored"),
        [](const QString &folder) { return restoreCopy(folder + "/copia.mdb", ProgramTable + ")", 2, 1000); }, restore);
    printAttack(imported(
                    QStringLiteral("restore: a copy whose extra column defaults to zeroblob(500000000)"),
                    [](const QString &folder) {
                        return restoreCopy(
                            folder + "/copia.mdb", ProgramTable + ", relleno DEFAULT (zeroblob(500000000)))", 2, 1000);
                    },
                    restore),
        smallCopy);
    printAttack(imported(
                    QStringLiteral("restore: a copy of 1.28 GB (128 films, covers of 2 x 5 MB)"),
                    [kept](const QString &) {
                        return restoreCopy(
                            kept + QStringLiteral("copia-1280-mb.mdb"), ProgramTable + ")", 128, 5 * 1000 * 1000);
                    },
                    restore),
        smallCopy);

    const Attack realSkin = chosenFor(
        QStringLiteral("the shipped skin chosen"), [](const QString &folder) { return folder + "/Skins/chizh.skn"; },
        chooseSkin);
    printAttack(chosenFor(
                    QStringLiteral("skin: a FIFO chosen"),
                    [](const QString &folder) { return makeFifo(folder + "/Skins/tuberia.skn"); }, chooseSkin),
        realSkin);
    printAttack(chosenFor(
                    QStringLiteral("skin: a link to /dev/zero chosen"),
                    [](const QString &folder) {
                        QString link = folder + "/Skins/cero.skn";
                        check(QFile::link(QStringLiteral("/dev/zero"), link), "link");
                        return link;
                    },
                    chooseSkin),
        realSkin);
    return 0;
}
