/*
 * Writes films from the catalogue to a CSV file and, when asked, their covers to picture files in
 * a folder beside it. writeCsv puts the wanted keys in a temporary table, joins it to the films in
 * one statement and gathers records in a buffer that goes to a partial file in chunks. That file
 * is committed last, after the covers it names, and until then a scope guard can undo a cover
 * folder made by this run. The header, the leading mark and the relative cover paths are what the
 * CSV import reads back.
 */
#include "vorna/exchange/collection/core/CsvExport.h"

#include "common/core/FolderSync.h"
#include "common/core/PartialFile.h"
#include "vorna/catalogue/engine/Database.h"
#include "vorna/catalogue/engine/Statement.h"
#include "vorna/catalogue/engine/TemporaryTable.h"
#include "vorna/catalogue/engine/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace vorna::csv {

namespace {

constexpr char Separator = ';';

void appendField(QByteArray &out, const QString &text)
{
    // The mark goes on before quoting, so it lands inside the quotes. A text that already starts
    // with "'" gets a second one: "'=a" is written "''=a", and the import, which takes one off,
    // gives back "'=a".
    const QByteArray bytes = startsMarked(text) ? "'" + text.toUtf8() : text.toUtf8();
    // Searching bytes is enough, since UTF-8 uses no ASCII byte inside a longer character. The
    // text a;"b" becomes "a;""b""" in the file.
    if (bytes.contains(Separator) || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r')) {
        out += '"';
        for (const char c : bytes) {
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    } else {
        out += bytes;
    }
}

// The extension a cover file takes from its first bytes.
QString pictureExtension(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral(".jpg");
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral(".png");
    if (bytes.startsWith("GIF8"))
        return QStringLiteral(".gif");
    if (bytes.startsWith("BM"))
        return QStringLiteral(".bmp");
    // Unknown or empty bytes are still exported, under this extension.
    return QStringLiteral(".bin");
}

// The keys of the films to write, by their place in the view, in a temporary table of the
// export's connection: one statement then reads every film in the view's order.
class ExportOrder
{
public:
    ExportOrder(Database &catalogue, int count, const std::function<qint64(int position)> &keyAt)
        : m_order(catalogue, "csv_export_order", "(position INTEGER PRIMARY KEY, film INTEGER)")
    {
        Statement insert(catalogue.handle(), "INSERT INTO " + m_order.name() + " VALUES (?, ?)");
        for (int position = 0; position < count; ++position) {
            StatementUse use(insert);
            insert.bind(1, position);
            insert.bind(2, keyAt(position));
            insert.step();
        }
    }

private:
    // Lives as long as the order, which must outlast the statement reading it.
    TemporaryTable m_order;
};

} // namespace

bool startsMarked(QStringView cell)
{
    static constexpr QStringView marked = u"=+-@\t\r'";
    return !cell.isEmpty() && marked.contains(cell.front());
}

QString exportHeader()
{
    // The order must match that of the fields appended in writeCsv.
    return QStringLiteral("Titulo;Clave;Caratula;Vista;Prestamo;Observaciones;Portada;Contraportada");
}

QString coverFolder(const QString &csvPath)
{
    // Only the last extension goes: "films.2.csv" gives "films.2_caratulas".
    // removeAbandonedCoverFiles finds the folders by this same ending.
    const QFileInfo info(csvPath);
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral("_caratulas"));
}

int writeCsv(Database &catalogue, int count, const std::function<qint64(int position)> &keyAt, const QString &path,
    bool withCovers, const std::function<void(int written, int total)> &progress)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QString covers = coverFolder(path);
    const QString coversName = QFileInfo(covers).fileName();
    // Asked before createFolder, after which the folder exists either way. A folder that was
    // already there is never removed on failure.
    const bool newCoverFolder = withCovers && !QFileInfo(covers).isDir();
    if (withCovers && !createFolder(covers))
        throw RuntimeError::of(err::PathFileAccess, covers);
    // What a killed export left there goes now, once: the folder is not read again per file.
    if (withCovers)
        removeAbandonedPartialFiles(covers);
    QStringList coverFiles;
    // A failed export takes back the cover folder it made, with what it wrote into it.
    auto removeNewCoverFolder = qScopeGuard([&] {
        if (!newCoverFolder)
            return;
        for (const QString &name : std::as_const(coverFiles))
            QFile::remove(QDir(covers).filePath(name));
        // rmdir takes only an empty folder, so one holding anything else stays.
        QDir().rmdir(covers);
    });

    PartialFile file(folder, path, err::PermissionDenied);
    QByteArray out = "\xEF\xBB\xBF" + exportHeader().toUtf8() + "\r\n";
    const QString yes = QStringLiteral("Sí");
    const QString no = QStringLiteral("No");
    const int written = inTransaction(catalogue, "BEGIN", [&] {
        // Declared before the statement, so it is destroyed after it.
        const ExportOrder order(catalogue, count, keyAt);
        // Films deleted meanwhile have no row to join and are left out.
        Statement row(catalogue.handle(),
            QByteArray("SELECT p.titulo, p.Clave, p.Caratula, p.Vista, p.Prestamo, p.Observaciones")
                + (withCovers ? ", p.Front, p.back" : "")
                + " FROM temp.csv_export_order o JOIN main.Peliculas p ON p.rowid = o.film ORDER BY o.position");
        StatementUse use(row);
        int done = 0;
        while (row.step()) {
            const qint64 key = row.columnInt64(1);
            appendField(out, row.column(0).toString());
            out += Separator;
            out += QByteArray::number(key);
            out += Separator;
            appendField(out, row.columnInt64(2) ? yes : no);
            out += Separator;
            appendField(out, row.columnInt64(3) ? yes : no);
            out += Separator;
            appendField(out, row.column(4).toString());
            out += Separator;
            appendField(out, row.column(5).toString());
            for (int side = 1; side <= 2; ++side) {
                // Written even without covers, so that each record keeps its eight fields.
                out += Separator;
                if (!withCovers)
                    continue;
                // Side 1 is column 6, Front; side 2 is column 7, back.
                const QVariant cover = row.column(5 + side);
                if (!cover.isValid())
                    continue;
                const QByteArray bytes = cover.toByteArray();
                // Key 12 with a JPEG front and a PNG back gives "12-1.jpg" and "12-2.png".
                const QString name = QStringLiteral("%1-%2%3").arg(key).arg(side).arg(pictureExtension(bytes));
                replaceFileInSweptFolder(QDir(covers).filePath(name), bytes, err::PermissionDenied);
                coverFiles << name;
                appendField(out, coversName + QLatin1Char('/') + name);
            }
            out += "\r\n";
            ++done;
            // Tested after a whole record, so the buffer holds at most this much plus one record.
            if (out.size() > qsizetype(256) * 1024) {
                file.write(out);
                out.clear();
            }
            if (progress && done % 500 == 0)
                progress(done, count);
        }
        return done;
    });
    // With 1200 films, progress hears 500, 1000 and then 1200. The last figure stays below count
    // when films were deleted meanwhile.
    if (progress)
        progress(written, count);
    file.write(out);
    file.commit();
    // Only after the commit: if that throws, the new covers are still taken back.
    removeNewCoverFolder.dismiss();
    return written;
}

void removeAbandonedCoverFiles(const QString &folder)
{
    // Looks only at folders directly inside this one and does not follow links.
    const QStringList names = QDir(folder).entryList(
        { QStringLiteral("*_caratulas") }, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : names)
        removeAbandonedPartialFiles(QDir(folder).filePath(name));
}

} // namespace vorna::csv
