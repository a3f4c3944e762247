#include "vorna/exchange/collection/core/FilmImport.h"

#include "common/core/LongWork.h"
#include "common/core/RuntimeError.h"
#include "vorna/catalogue/engine/Database.h"
#include "vorna/catalogue/engine/Statement.h"
#include "vorna/catalogue/engine/TemporaryTable.h"
#include "vorna/catalogue/engine/TitleKey.h"
#include "vorna/catalogue/engine/Transaction.h"
#include "vorna/covers/decoder/CoverDecoder.h"

#include <sqlite3.h>

namespace vorna::import {

namespace {

// The keys of the catalogue's titles in a temporary table of this connection, so that each title
// is found without a scan of the films.
class CatalogueTitles
{
public:
    explicit CatalogueTitles(Database &catalogue)
        : m_titles(catalogue, "catalogue_titles", "(title_key TEXT PRIMARY KEY) WITHOUT ROWID")
        , m_find(catalogue.handle(), "SELECT 1 FROM " + m_titles.name() + " WHERE title_key = ?")
    {
        // A title without key is left out by its key's want of a value.
        catalogue.exec("INSERT OR IGNORE INTO " + m_titles.name() + " SELECT title_key(titulo) FROM main.Peliculas");
    }

    bool contains(const QString &title)
    {
        const QString key = titleKey(title);
        if (key.isEmpty())
            return false;
        StatementUse use(m_find);
        m_find.bind(1, key);
        return m_find.step();
    }

private:
    TemporaryTable m_titles;
    Statement m_find; // finished before the table is dropped
};

// The characters of a text, as the table counts them: a pair of surrogates is one.
qsizetype characters(const QString &text)
{
    qsizetype count = text.size();
    for (const QChar c : text)
        count -= c.isLowSurrogate();
    return count;
}

// Whether the cover decoder would decode the cover, by the header in its first bytes: the same
// answer for the head a check reads and for the whole picture stored.
bool isDecodable(const CoverSource &cover)
{
    const QByteArray &bytes = cover.bytes;
    return covers::isDecodableCover(
        QByteArray::fromRawData(bytes.constData(), qsizetype(std::min<qint64>(bytes.size(), CoverHeadBytes))));
}

// The bytes a cover adds to the catalogue: none for one left out.
qint64 coverCost(const CoverSource &cover)
{
    return !cover.isEmpty() && cover.unreadable.isEmpty() && !cover.missing && isDecodable(cover) ? cover.size : 0;
}

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}

// A line break or a tab, which a title has as a blank. Most characters are told by one comparison.
bool isBreak(QChar c)
{
    return c.unicode() <= u'\r' && (c == u'\r' || c == u'\n' || c == u'\t');
}

// The first control character of a title that refuses its film, or nothing.
std::optional<QChar> controlCharacter(const QString &title)
{
    const auto found = std::find_if(title.cbegin(), title.cend(), [](QChar c) { return isControl(c) && !isBreak(c); });
    return found == title.cend() ? std::nullopt : std::optional<QChar>(*found);
}

// The bytes a film's row takes as the table and its indexes store it, covers apart: its texts (the
// title twice, once in its index), and about as much again for the row's other columns and keys.
qint64 rowCost(const FilmCandidate &film)
{
    constexpr qint64 RowBytes = 64;
    return RowBytes + 2 * film.titulo.size() + film.Prestamo.size() + film.Observaciones.size();
}

// The cover's bytes to store within the budget, or no value for a cover left out, told why.
QVariant storedCover(const CoverSource &cover, const QString &side, const FilmCandidate &film, qint64 &stored,
    qint64 budget, RowReasons &leftOut)
{
    if (cover.isEmpty())
        return {};
    QString reason = cover.unreadable;
    if (reason.isEmpty() && cover.missing)
        reason = QStringLiteral("la %1 %2 no está en el fichero").arg(side, cover.name);
    else if (reason.isEmpty() && !isDecodable(cover))
        reason = QStringLiteral("la %1 %2 no es una imagen que se pueda mostrar").arg(side, cover.name);
    else if (reason.isEmpty() && stored + cover.bytes.size() > budget)
        reason = QStringLiteral("la %1 %2 ha cambiado desde la comprobación").arg(side, cover.name);
    if (!reason.isEmpty()) {
        leftOut.add(film, reason);
        return {};
    }
    stored += cover.bytes.size();
    return cover.bytes;
}

} // namespace

void RowReasons::add(const FilmCandidate &film, const QString &reason)
{
    if (first.size() < RefusedShown)
        first << RefusedRow { film.line, film.row, reason, film.name };
    ++count;
}

void TitleList::add(const QString &title)
{
    if (first.size() < TitlesShown)
        first << title;
    ++count;
}

std::optional<Refusal> refusal(const FilmCandidate &film)
{
    if (!film.refused.isEmpty())
        return Refusal { film.refused };
    if (characters(film.Prestamo) > MaxBorrowerLength)
        return Refusal { QStringLiteral("«Prestada a» pasa de %1 caracteres").arg(MaxBorrowerLength) };
    if (const std::optional<QChar> control = controlCharacter(film.titulo))
        return Refusal {
            QStringLiteral("el título tiene el carácter de control U+%1")
                .arg(QString::number(control->unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')))
        };
    return std::nullopt;
}

bool oneLineTitle(FilmCandidate &film)
{
    // Most titles have none: looked for before the title is changed, which copies it.
    if (std::none_of(film.titulo.cbegin(), film.titulo.cend(), isBreak))
        return false;
    std::replace_if(film.titulo.begin(), film.titulo.end(), isBreak, QChar(u' '));
    return true;
}

bool fitTitle(FilmCandidate &film)
{
    if (characters(film.titulo) <= MaxTitleLength)
        return false;
    // Line breaks as the notes box writes them.
    film.Observaciones
        = film.Observaciones.isEmpty() ? film.titulo.toUtf8() : film.titulo.toUtf8() + '\n' + film.Observaciones;
    qsizetype end = 0;
    for (int kept = 0; kept < MaxTitleLength; ++kept)
        end += film.titulo.at(end).isHighSurrogate() && end + 1 < film.titulo.size() ? 2 : 1;
    film.titulo.truncate(end);
    return true;
}

ImportCheck checkImport(FilmSource &source, Database &catalogue, LongWork *work)
{
    // One read transaction: every title is looked up in one state of the catalogue.
    return inTransaction(catalogue, "BEGIN", [&] {
        ImportCheck check;
        CatalogueTitles titles(catalogue);
        source.rewind();
        FilmCandidate film;
        while (source.next(film, CoverRead::Head)) {
            if (work)
                work->step();
            const std::optional<Refusal> refused = refusal(film);
            check.acceptedRows.push_back(!refused);
            if (refused) {
                check.refused.add(film, refused->reason);
                continue;
            }
            oneLineTitle(film);
            if (fitTitle(film))
                check.longTitles.add(film.titulo);
            const bool repeated = titles.contains(film.titulo);
            if (repeated)
                check.repeatedTitles.add(film.titulo);
            check.repeatedRows.push_back(repeated);
            (repeated ? check.repeatedBytes : check.newBytes)
                += rowCost(film) + coverCost(film.Front) + coverCost(film.back);
        }
        return check;
    });
}

ImportResult storeImport(FilmSource &source, Database &catalogue, const ImportCheck &check, bool withRepeated,
    const std::function<void(int stored, int total)> &progress, LongWork *work)
{
    const int total = check.toStore(withRepeated);
    const qint64 budget = check.bytesToStore(withRepeated);
    return inTransaction(catalogue, "BEGIN IMMEDIATE", [&] {
        Statement insert(catalogue.handle(),
            "INSERT INTO Peliculas (titulo, Oslendo, Caratula, Vista, Prestamo, Observaciones, Front, back) "
            "VALUES (?, ' ', ?, ?, ?, ?, ?, ?)");
        ImportResult result;
        qint64 stored = 0; // bytes
        size_t accepted = 0; // rows
        source.rewind();
        FilmCandidate film;
        for (const bool acceptedRow : check.acceptedRows) {
            // Repeated as the catalogue was when checked, which is what the question was about.
            const bool wanted = acceptedRow && (withRepeated || !check.repeatedRows[accepted]);
            accepted += acceptedRow;
            if (!source.next(film, wanted ? CoverRead::Whole : CoverRead::None))
                break;
            if (work)
                work->step();
            if (!wanted)
                continue;
            result.oneLineTitles += oneLineTitle(film);
            fitTitle(film);
            StatementUse use(insert);
            insert.bind(1, film.titulo);
            insert.bind(2, film.Caratula);
            insert.bind(3, film.Vista);
            insert.bind(4, film.Prestamo);
            insert.bindText(5, film.Observaciones);
            stored += rowCost(film);
            insert.bind(6, storedCover(film.Front, QStringLiteral("portada"), film, stored, budget, result.leftOut));
            insert.bind(
                7, storedCover(film.back, QStringLiteral("contraportada"), film, stored, budget, result.leftOut));
            insert.step();
            result.lastKey = sqlite3_last_insert_rowid(catalogue.handle());
            if (!result.firstKey)
                result.firstKey = result.lastKey;
            ++result.added;
            if (progress && (result.added % 500 == 0 || result.added == total))
                progress(result.added, total);
        }
        return result;
    });
}

} // namespace vorna::import
