// CSV import and export of 10,000 and 100,000 films, beside baselines in the same run: the same
// file parsed in C and inserted with a bare prepared statement in one transaction, and a bare query
// writing the same fields.
// Table rows with medians of five runs, then a note on how peak memory changes with the films.
#include "bench/BenchSupport.h"
#include "bench/CsvExportRun.h"
#include "vorna/catalogue/engine/Database.h"
#include "vorna/catalogue/engine/KeyIndex.h"
#include "vorna/catalogue/engine/Statement.h"
#include "vorna/exchange/collection/core/CsvExport.h"
#include "vorna/exchange/collection/core/CsvImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

using namespace vorna;
using namespace vorna::bench;

namespace {

// The films' texts, as a collection in Spanish has them: titles of two or three words and a
// number, notes of 200 to 2,000 characters with accents, a separator, quotes and line breaks.
const char *const Words[] = { "amor", "guerra", "noche", "ciudad", "río", "Ángel", "sombra", "viaje", "último", "tren",
    "Ñandú", "mar", "fuego", "silencio", "corazón", "montaña", "jardín", "canción", "película", "estación" };
// Taken from the array itself, so a word added to the list is drawn too; that also changes the
// text generated from the same seed.
constexpr int WordCount = int(sizeof Words / sizeof *Words);

// Replaces the file at path with a header and one record per film. The fixed seed gives the same
// bytes for the same film count on every run, so figures from separate runs rest on equal input.
void writeCsvFile(const QString &path, int films)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray out = "Titulo;Prestamo;Vista;Observaciones\r\n";
    QRandomGenerator random(11);
    for (int i = 0; i < films; ++i) {
        out += Words[random.bounded(WordCount)];
        out += ' ';
        out += Words[random.bounded(WordCount)];
        // The film's number keeps every title distinct. Film 21, divisible by 7 and by 3,
        // continues with 21;Ana;sí; while film 7 gives 7;Ana;no; and film 1 gives 1;;no; with an
        // empty loan. The notes' opening quote comes last.
        out += ' ' + QByteArray::number(i) + (i % 7 == 0 ? ";Ana;" : ";;") + (i % 3 == 0 ? "sí" : "no") + ";\"";
        // bounded(1801) gives 0 to 1800, hence 200 to 2,000. The loop below adds whole pieces
        // until that length is reached, so notes can run over by part of the last piece.
        const int characters = 200 + int(random.bounded(1801));
        for (int written = 0; written < characters;) {
            const QByteArray word = Words[random.bounded(WordCount)];
            const int kind = int(random.bounded(40));
            // One piece in forty is a word in doubled quotes, one ends with a separator and one
            // with a line break. All three are legal only because the field is quoted, and they
            // make a reader handle escapes and records that span lines.
            const QByteArray piece = kind == 0 ? "\"\"" + word + "\"\" "
                : kind == 1                    ? word + "; "
                : kind == 2                    ? word + ".\r\n"
                                               : word + ' ';
            out += piece;
            // Counts characters as a reader will see them, not bytes: "río " is 5 bytes but counts
            // 4, and a word in doubled quotes counts 2 less because each pair is read back as one
            // quote.
            written += int(QString::fromUtf8(piece).size()) - (kind == 0 ? 2 : 0);
        }
        out += "\"\r\n";
        // Writing out at each mebibyte or so keeps the buffer small however many films are asked
        // for; what is left over goes out after the loop.
        if (out.size() > 1 << 20) {
            file.write(out);
            out.clear();
        }
    }
    file.write(out);
}

// The least work that gives the same films from the same file: it is read in chunks and parsed in
// place, quoted fields unescaped into a buffer of their own, and the fields bound as they are.
class BareCsvParser
{
public:
    // Aborts when the file can't be opened, so the other methods and the destructor can rely on a
    // valid m_file.
    explicit BareCsvParser(const char *path)
        : m_file(std::fopen(path, "rb"))
    {
        if (!m_file)
            std::abort();
    }
    ~BareCsvParser() { std::fclose(m_file); }

    // The next record's first fields, at most FieldCount; false at the end.
    static constexpr int FieldCount = 4;
    // Walks the buffer byte by byte, with quoted telling whether separators and line ends are text
    // or structure. A record ends at a line feed outside quotes, or at the end of the file if any
    // byte was read, so a last line without a line end still counts. An empty line gives true with
    // empty fields.
    bool next(std::string (&fields)[FieldCount])
    {
        // The caller's strings are emptied rather than replaced, so their storage can serve the
        // next record.
        for (auto &field : fields)
            field.clear();
        int field = 0;
        bool quoted = false, any = false;
        for (;;) {
            if (m_at == m_size && !fill())
                return any;
            const char c = m_buffer[m_at++];
            any = true;
            if (quoted) {
                if (c == '"') {
                    // A quote may be the last byte of a chunk, and only the byte after it tells an
                    // escaped quote from a closing one. Refilling here loses nothing, since the
                    // buffer is used up; at the end of the file the quote counts as closing.
                    if (m_at == m_size)
                        fill();
                    if (m_at < m_size && m_buffer[m_at] == '"') {
                        fields[field] += '"';
                        ++m_at;
                    } else {
                        quoted = false;
                    }
                } else {
                    // Copies the whole run up to the next quote at once, beginning with c, which
                    // m_at has already passed. With abc" at the start of the buffer, c is 'a',
                    // three bytes are appended and m_at becomes 3, leaving the quote for the next
                    // turn. With no quote left, m_at reaches m_size and the field continues after
                    // a refill.
                    const char *start = m_buffer + m_at - 1;
                    const void *quote = std::memchr(start, '"', size_t(m_buffer + m_size - start));
                    const char *end = quote ? static_cast<const char *>(quote) : m_buffer + m_size;
                    fields[field].append(start, size_t(end - start));
                    m_at = size_t(end - m_buffer);
                }
            } else if (c == ';') {
                // The index stops at 3 so that it stays inside the array; text from any further
                // column would be appended to the last field.
                field = std::min(field + 1, FieldCount - 1);
            } else if (c == '\n') {
                return true;
            } else if (c == '"') {
                quoted = true;
            } else if (c != '\r') {
                // A carriage return is dropped only outside quotes. Inside them the run copy above
                // keeps it, so line breaks in the notes arrive unchanged.
                fields[field] += c;
            }
        }
    }

private:
    // Overwrites the buffer, so it may be called only when m_at equals m_size. At the end of the
    // file both become 0, and a further call to next() returns false.
    bool fill()
    {
        m_size = std::fread(m_buffer, 1, sizeof m_buffer, m_file);
        m_at = 0;
        return m_size > 0;
    }

    std::FILE *m_file;
    char m_buffer[256 * 1024];
    // The unread bytes lie from m_at up to m_size. Both start at 0, which makes the first next()
    // fill the buffer.
    size_t m_at = 0, m_size = 0;
};

// An empty catalogue as the program keeps it, with its key index.
QString freshCatalogue(const QString &folder)
{
    QString path = QDir(folder).filePath(QStringLiteral("c.mdb"));
    QFile::remove(path);
    QFile::copy(QDir(builtProgramFolder()).filePath(QStringLiteral("peliculas.mdb")), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    keepKeyIndex(path);
    return path;
}

// Every figure is the median of this many runs.
constexpr int Runs = 5;
// Only this size is held to the goals; rows for other sizes show a dash in their place.
constexpr int GoalFilms = 100000;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<int> sizes = sizesFromArguments(argc, argv, { 10000, GoalFilms });
    QTemporaryDir dir;
    printHeader();
    struct Pair
    {
        Measure figure, baseline;
    };
    QList<Pair> imports, exports;
    for (int films : sizes) {
        const bool goal = films == GoalFilms;
        const QString importGoal = goal ? QStringLiteral("ratio <= 1.5") : QStringLiteral("-");
        const QString exportGoal = goal ? QStringLiteral("ratio <= 2") : QStringLiteral("-");
        const QString memoryGoal
            = goal ? QStringLiteral("ratio <= 1.10 (flat: what bare SQLite takes)") : QStringLiteral("-");
        const QString csv = dir.filePath(QStringLiteral("in.csv"));
        writeCsvFile(csv, films);
        // Both into an empty catalogue of their own, made before each run, in turns.
        QString catalogue;
        auto setup = [&] { catalogue = freshCatalogue(dir.path()); };
        const std::vector<Measure> measured = measureInTurns(
            { [&] {
                 import::CsvFilmSource source(csv);
                 auto db = Database::open(catalogue);
                 const import::ImportCheck check = import::checkImport(source, *db);
                 import::storeImport(source, *db, check, true, {});
             },
                [&] {
                    BareInsert rows(catalogue, "BEGIN",
                        "INSERT INTO Peliculas (titulo, Oslendo, Caratula, Vista, Prestamo, Observaciones) "
                        "VALUES (?, ' ', 0, ?, ?, ?)");
                    sqlite3_stmt *insert = rows.statement();
                    BareCsvParser parser(csv.toUtf8().constData());
                    std::string fields[BareCsvParser::FieldCount];
                    parser.next(fields); // the header
                    while (parser.next(fields)) {
                        sqlite3_bind_text(insert, 1, fields[0].data(), int(fields[0].size()), SQLITE_STATIC);
                        sqlite3_bind_int(insert, 2, fields[2] == "sí");
                        sqlite3_bind_text(insert, 3, fields[1].data(), int(fields[1].size()), SQLITE_STATIC);
                        sqlite3_bind_text(insert, 4, fields[3].data(), int(fields[3].size()), SQLITE_STATIC);
                        rows.row();
                    }
                    rows.commit();
                } },
            Runs, { setup, setup });
        const Measure &imported = measured[0], &bareInsert = measured[1];
        printRow(QStringLiteral("%1 films: CSV import (baseline: the same file parsed in C, bare SQLite insert "
                                "in one transaction)")
                     .arg(films),
            imported, bareInsert, importGoal, memoryGoal);
        imports << Pair { imported, bareInsert };

        // The export reads the catalogue just filled, in title order.
        const QString filled = dir.filePath(QStringLiteral("filled.mdb"));
        QFile::remove(filled);
        {
            const QString fresh = freshCatalogue(dir.path());
            import::CsvFilmSource source(csv);
            auto db = Database::open(fresh);
            import::storeImport(source, *db, import::checkImport(source, *db), true, {});
            QFile::copy(fresh, filled);
        }
        const QString out = dir.filePath(QStringLiteral("out.csv"));
        const Measure exported = measure([&] { exportInTitleOrder(filled, out, false); }, {}, Runs);
        const Measure bareQuery = measure(
            [&] {
                sqlite3 *db = nullptr;
                sqlite3_open(filled.toUtf8().constData(), &db);
                Database::registerTextFunctions(db);
                Statement query(db,
                    "SELECT titulo, Clave, Caratula, Vista, Prestamo, Observaciones FROM Peliculas ORDER BY titulo");
                QFile file(out + QStringLiteral(".bare"));
                file.open(QIODevice::WriteOnly);
                QByteArray buffer;
                while (query.step()) {
                    for (int c = 0; c < 6; ++c) {
                        buffer += query.column(c).toString().toUtf8();
                        buffer += ';';
                    }
                    buffer += "\r\n";
                    if (buffer.size() > qsizetype(256) * 1024) {
                        file.write(buffer);
                        buffer.clear();
                    }
                }
                file.write(buffer);
                file.close();
                sqlite3_close(db);
            },
            {}, Runs);
        printRow(
            QStringLiteral("%1 films: CSV export (baseline: bare SQLite query writing the same fields)").arg(films),
            exported, bareQuery, exportGoal, memoryGoal);
        exports << Pair { exported, bareQuery };
    }
    // Flat memory: what the program takes above bare SQLite does not grow with the films.
    if (sizes.size() > 1)
        for (const auto &[name, runs] : { std::pair { "import", imports }, std::pair { "export", exports } })
            std::printf("CSV %s peak memory from %d to %d films: %.2f to %.2f MB; bare SQLite %.2f to %.2f MB\n", name,
                sizes.first(), sizes.last(), runs.first().figure.peakMegabytes, runs.last().figure.peakMegabytes,
                runs.first().baseline.peakMegabytes, runs.last().baseline.peakMegabytes);
    return 0;
}
