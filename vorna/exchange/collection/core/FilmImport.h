#pragma once

#include "common/core/Refusal.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vorna {

class Database;
class LongWork;

namespace import {

// How much of each cover a source reads: nothing, its first CoverHeadBytes (what a check of its
// header needs), or all of it.
enum class CoverRead { None, Head, Whole };
inline constexpr qint64 CoverHeadBytes = qint64(1) << 20;

// A cover of a film to import, as its source read it.
struct CoverSource
{
    QString name; // the picture file, or the picture's name in the collection; empty: no cover
    qint64 size = 0; // of the whole picture
    QByteArray bytes; // as much as was asked for
    // Why the picture cannot be read, or empty; named, but not in the file. Either way the film is
    // stored without it.
    QString unreadable;
    bool missing = false;
    bool isEmpty() const { return name.isEmpty(); }
};

// A film as a file to import offers it, with the line it comes from, and for a source of rows the
// row as a spreadsheet shows it. A source that cannot read a row sets refused to the reason; the
// importer adds its own checks.
struct FilmCandidate
{
    int line = 0;
    int row = 0; // from 1, the header row; 0 for a source of no rows
    QString name; // how messages name the film; empty: by its line
    QString refused;
    QString titulo;
    QString Prestamo;
    bool Vista = false;
    bool Caratula = false;
    QByteArray Observaciones; // UTF-8, as the table stores it
    CoverSource Front;
    CoverSource back;
};

// The films of a file, read one at a time, as often as asked: once to check, once to store.
class FilmSource
{
public:
    virtual ~FilmSource() = default;
    // Fills the next candidate, with as much of its covers as asked; false at the end.
    virtual bool next(FilmCandidate &film, CoverRead read) = 0;
    // Back to the first film.
    virtual void rewind() = 0;
    // The lines the summary of the import gives about what went where, after the films were read
    // to store them; empty for none.
    virtual QString summary() const { return {}; }
};

// A row and why it was refused, or what of it was left out.
struct RefusedRow
{
    int line;
    int row; // 0: named by its line alone
    QString reason;
    QString name; // of the film, or empty: named by its row or line
};

// Rows with their reasons: how many, and the first RefusedShown of them to show.
struct RowReasons
{
    int count = 0;
    QList<RefusedRow> first;
    void add(const FilmCandidate &film, const QString &reason);
};

// Titles of rows: how many, and the first TitlesShown of them to show.
struct TitleList
{
    int count = 0;
    QStringList first;
    void add(const QString &title);
};

// What checking the films found, before anything is stored.
struct ImportCheck
{
    RowReasons refused;
    // The titles longer than the column, as they are shortened to fit, and the titles the
    // catalogue has already, of the rows that can be stored.
    TitleList longTitles;
    TitleList repeatedTitles;
    // For each row of the source, in its order, whether it can be stored; for each of those,
    // whether its title is one the catalogue has already. One bit a row, so that storing takes the
    // rows checked, without a second lookup.
    std::vector<bool> acceptedRows;
    std::vector<bool> repeatedRows;
    // The bytes the rows that can be stored take, their notes and covers included, apart for the
    // rows of repeated titles.
    qint64 newBytes = 0;
    qint64 repeatedBytes = 0;

    int accepted() const { return int(repeatedRows.size()); }
    int repeated() const { return int(std::count(repeatedRows.begin(), repeatedRows.end(), true)); }
    // How many films storing adds, with or without the repeated titles, and the bytes they take.
    int toStore(bool withRepeated) const { return withRepeated ? accepted() : accepted() - repeated(); }
    qint64 bytesToStore(bool withRepeated) const { return withRepeated ? newBytes + repeatedBytes : newBytes; }
};

// What storing did: the films added, and the covers left out of them.
struct ImportResult
{
    int added = 0;
    // The keys of the films added, which the table gives in a row: first to last.
    qint64 firstKey = 0, lastKey = 0;
    RowReasons leftOut;
    // The films whose titles had line breaks or tabs, each made a blank.
    int oneLineTitles = 0;
};

// The longest texts the films table takes, and the largest cover read.
inline constexpr int MaxTitleLength = 100;
inline constexpr int MaxBorrowerLength = 50;
inline constexpr qint64 MaxCoverBytes = qint64(64) << 20;
// The most an import stores without asking first, in bytes and in films.
inline constexpr qint64 MaxImportBytes = qint64(512) << 20;
inline constexpr int MaxImportFilms = 100000;
// How many rows with their reasons a check or a store keeps to show, and how many titles.
inline constexpr int RefusedShown = 20;
inline constexpr int TitlesShown = 20;

// Why a film cannot be stored, or nothing: a borrower longer than the column, or a title with a
// control character other than a line break or a tab. Any other title can: an empty one is stored
// as the empty text, a long one shortened (fitTitle). A cover never refuses its film.
std::optional<Refusal> refusal(const FilmCandidate &film);

// Makes each CR, LF and tab of a title a blank, so that a title is one line; false for a title
// that has none.
bool oneLineTitle(FilmCandidate &film);

// Shortens a title longer than the column to its first MaxTitleLength characters and puts the
// whole title in the first line of the notes; false for a title that fits. Lengths are counted in
// characters, as the table counts them.
bool fitTitle(FilmCandidate &film);

// Checks every film of the source against the films table of the catalogue: refused rows, long
// titles, titles that it holds already (by titleKey(), once made one line), and the bytes storing
// would take. A cover that cannot be read or that the cover decoder refuses is counted as left
// out. Each film is a step of the work.
ImportCheck checkImport(FilmSource &source, Database &catalogue, LongWork *work = nullptr);

// Stores the rows that passed the check, the repeated titles too when asked, in one transaction:
// a failure undoes every film stored before it and passes on. Rows past those the check saw are
// left out. Titles are made one line and long ones shortened as oneLineTitle() and fitTitle() say.
// A cover that is missing, cannot be read, that the decoder refuses, or that would take the films
// past the bytes checked (it grew since) is left out of its film, which is stored without it. progress is told how many
// of check.toStore(withRepeated) have been stored. Each film is a step of the work.
ImportResult storeImport(FilmSource &source, Database &catalogue, const ImportCheck &check, bool withRepeated,
    const std::function<void(int stored, int total)> &progress, LongWork *work = nullptr);

} // namespace import
} // namespace vorna
