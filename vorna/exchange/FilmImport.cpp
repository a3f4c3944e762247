/*
 * Imports films into the catalogue in two passes over the same source. checkImport counts the
 * refused rows and keeps one bit for each accepted one, telling whether its title is in the
 * catalogue; storeImport rewinds the source and matches those bits to the rows by position. Both
 * passes decide acceptance through refusal, so the source must give the same rows in the same
 * order each time. Covers named by a path are only probed in the first pass and read in the
 * second.
 */
#include "vorna/exchange/FilmImport.h"

#include "common/RuntimeError.h"
#include "vorna/catalogue/Database.h"
#include "vorna/catalogue/Statement.h"
#include "vorna/catalogue/Transaction.h"

#include <QFile>
#include <QFileInfo>

namespace vorna::import {

namespace {

// The catalogue's titles in a temporary table of this connection, ordered by the catalogue's text
// order, so that each title is found without a scan of the films.
class CatalogueTitles
{
public:
    explicit CatalogueTitles(Database &catalogue)
        : m_catalogue(catalogue)
    {
        // A table left on this connection would make the CREATE fail; the destructor ignores a
        // failed drop, so one can remain.
        catalogue.exec("DROP TABLE IF EXISTS temp.catalogue_titles");
        catalogue.exec("CREATE TEMP TABLE catalogue_titles (titulo TEXT COLLATE NOCASE PRIMARY KEY) WITHOUT ROWID");
        // Titles equal under NOCASE, such as "Alien" and "ALIEN", share one key; OR IGNORE keeps
        // the first instead of failing.
        catalogue.exec("INSERT OR IGNORE INTO temp.catalogue_titles SELECT titulo FROM main.Peliculas "
                       "WHERE titulo IS NOT NULL");
        m_find.emplace(catalogue.handle(), "SELECT 1 FROM temp.catalogue_titles WHERE titulo = ?");
    }
    ~CatalogueTitles()
    {
        // The statement is finalized first, since SQLite does not drop a table that a running
        // statement still reads.
        m_find.reset();
        // An exception leaving a destructor would end the program, above all while another one is
        // unwinding.
        try {
            m_catalogue.exec("DROP TABLE IF EXISTS temp.catalogue_titles");
        } catch (const RuntimeError &) { }
    }

    bool contains(const QString &title)
    {
        StatementUse use(*m_find);
        m_find->bind(1, title);
        return m_find->step();
    }

private:
    Database &m_catalogue;
    std::optional<Statement> m_find;
};

// A path takes precedence over bytes, and a cover with neither is accepted. Exactly 64 MB passes;
// one byte more is refused.
QString coverRefusal(const CoverSource &cover, const QString &side)
{
    if (cover.path.isEmpty())
        return cover.bytes.size() > MaxCoverBytes ? QStringLiteral("la %1 pasa de 64 MB").arg(side) : QString();
    const QFileInfo info(cover.path);
    if (!info.isFile())
        return QStringLiteral("no se encuentra la %1 %2").arg(side, cover.path);
    if (info.size() > MaxCoverBytes)
        return QStringLiteral("la %1 %2 pasa de 64 MB").arg(side, cover.path);
    // Opened only to learn whether it can be read; the contents are left for coverBytes.
    QFile file(cover.path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no se puede leer la %1 %2").arg(side, cover.path);
    return QString();
}

QVariant coverBytes(const CoverSource &cover)
{
    if (cover.path.isEmpty())
        return cover.bytes.isEmpty() ? QVariant() : QVariant(cover.bytes);
    QFile file(cover.path);
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError::of(err::FileNotFound, cover.path);
    const QByteArray bytes = file.readAll();
    // Checked again on the bytes really read, because the file may have changed since refusal
    // looked at it.
    if (file.error() != QFile::NoError || bytes.size() > MaxCoverBytes)
        throw RuntimeError::of(err::DeviceIO, cover.path);
    return bytes;
}

} // namespace

// The first reason found wins, starting with the source's own. Trimming serves only the test for a
// blank title; the title is stored as given.
QString refusal(const FilmCandidate &film)
{
    if (!film.refused.isEmpty())
        return film.refused;
    if (film.titulo.trimmed().isEmpty())
        return QStringLiteral("no tiene título");
    if (film.titulo.size() > MaxTitleLength)
        return QStringLiteral("el título pasa de %1 caracteres").arg(MaxTitleLength);
    if (film.Prestamo.size() > MaxBorrowerLength)
        return QStringLiteral("«Prestada a» pasa de %1 caracteres").arg(MaxBorrowerLength);
    QString cover = coverRefusal(film.Front, QStringLiteral("portada"));
    if (cover.isEmpty())
        cover = coverRefusal(film.back, QStringLiteral("contraportada"));
    return cover;
}

ImportCheck checkImport(FilmSource &source, Database &catalogue)
{
    // One read transaction: every title is looked up in one state of the catalogue.
    return inTransaction(catalogue, "BEGIN", [&] {
        ImportCheck check;
        CatalogueTitles titles(catalogue);
        source.rewind();
        FilmCandidate film;
        while (source.next(film)) {
            const QString reason = refusal(film);
            if (!reason.isEmpty()) {
                // Only the list is capped: 25 refused rows leave 10 entries and a refusedCount of
                // 25.
                if (check.refused.size() < RefusedShown)
                    check.refused << RefusedRow { film.line, reason };
                ++check.refusedCount;
                continue;
            }
            // Compares with the catalogue alone, so a new title that occurs twice in the source is
            // not marked as repeated.
            check.repeatedRows.push_back(titles.contains(film.titulo));
        }
        return check;
    });
}

int storeImport(FilmSource &source, Database &catalogue, const ImportCheck &check, bool withRepeated,
    const std::function<void(int stored, int total)> &progress)
{
    const int total = check.toStore(withRepeated);
    // IMMEDIATE takes the write lock at the start, so another writer cannot get in between the
    // inserts.
    return inTransaction(catalogue, "BEGIN IMMEDIATE", [&] {
        Statement insert(catalogue.handle(),
            "INSERT INTO Peliculas (titulo, Oslendo, Caratula, Vista, Prestamo, Observaciones, Front, back) "
            "VALUES (?, ' ', ?, ?, ?, ?, ?, ?)");
        int stored = 0;
        size_t row = 0; // among the accepted rows
        source.rewind();
        FilmCandidate film;
        while (row < check.repeatedRows.size() && source.next(film)) {
            // Refused rows have no bit, so row must not advance. For accepted, refused, repeated
            // the bits are {false, true}, and the third film uses index 1.
            if (!refusal(film).isEmpty())
                continue;
            // Repeated as the catalogue was when checked, which is what the question was about.
            if (check.repeatedRows[row++] && !withRepeated)
                continue;
            StatementUse use(insert);
            insert.bind(1, film.titulo);
            insert.bind(2, film.Caratula);
            insert.bind(3, film.Vista);
            insert.bind(4, film.Prestamo);
            insert.bind(5, film.Observaciones);
            // Covers are loaded film by film; one that can no longer be read throws and rolls back
            // the whole import.
            insert.bind(6, coverBytes(film.Front));
            insert.bind(7, coverBytes(film.back));
            insert.step();
            ++stored;
            // For 1200 films progress is told 500, 1000 and 1200; an empty function is allowed.
            if (progress && (stored % 500 == 0 || stored == total))
                progress(stored, total);
        }
        return stored;
    });
}

} // namespace vorna::import
