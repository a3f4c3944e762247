#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace vorna {

class Database;

namespace import {

// A cover of a film to import: a picture file to read, or bytes the source holds already.
struct CoverSource
{
    QString path; // a file, or empty
    QByteArray bytes; // used when path is empty
    bool isEmpty() const { return path.isEmpty() && bytes.isEmpty(); }
};

// A film as a file to import offers it, with the line it comes from. A source that cannot read a
// row sets refused to the reason; the importer adds its own checks.
struct FilmCandidate
{
    int line = 0;
    QString refused;
    QString titulo;
    QString Prestamo;
    bool Vista = false;
    bool Caratula = false;
    QString Observaciones;
    CoverSource Front;
    CoverSource back;
};

// The films of a file, read one at a time, as often as asked: once to check, once to store.
class FilmSource
{
public:
    virtual ~FilmSource() = default;
    // Fills the next candidate; false at the end.
    virtual bool next(FilmCandidate &film) = 0;
    // Back to the first film.
    virtual void rewind() = 0;
};

// A refused row and why.
struct RefusedRow
{
    int line;
    QString reason;
};

// What checking the films found, before anything is stored.
struct ImportCheck
{
    int refusedCount = 0;
    QList<RefusedRow> refused; // the first ones, with their reasons
    // For each row that can be stored, in the source's order, whether its title is one the
    // catalogue has already: one bit a row, so that storing needs no second lookup.
    std::vector<bool> repeatedRows;

    int accepted() const { return int(repeatedRows.size()); }
    int repeated() const { return int(std::count(repeatedRows.begin(), repeatedRows.end(), true)); }
    // How many films storing adds, with or without the repeated titles.
    int toStore(bool withRepeated) const { return withRepeated ? accepted() : accepted() - repeated(); }
};

// The longest texts the films table takes, and the largest cover read.
inline constexpr int MaxTitleLength = 100;
inline constexpr int MaxBorrowerLength = 50;
inline constexpr qint64 MaxCoverBytes = qint64(64) << 20;
// How many refused rows a check keeps to show.
inline constexpr int RefusedShown = 10;

// Why a film cannot be stored, or the empty text.
QString refusal(const FilmCandidate &film);

// Checks every film of the source against the films table of the catalogue: refused rows, and
// titles that it holds already under the catalogue's text order.
ImportCheck checkImport(FilmSource &source, Database &catalogue);

// Stores the films that passed the check, the repeated titles too when asked, in one transaction:
// a failure undoes every film stored before it and passes on. Rows past those the check saw, or
// refused now, are left out. progress is told how many of check.toStore(withRepeated) have been
// stored. Returns the number of films added.
int storeImport(FilmSource &source, Database &catalogue, const ImportCheck &check, bool withRepeated,
    const std::function<void(int stored, int total)> &progress);

} // namespace import
} // namespace vorna
