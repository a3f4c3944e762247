#pragma once

#include "vorna/exchange/collection/core/CsvReader.h"
#include "vorna/exchange/collection/core/FilmImport.h"

#include <QDir>

#include <bitset>

namespace vorna::import {

// The largest CSV file an import takes.
inline constexpr qint64 MaxCsvFileBytes = qint64(1) << 30;
// The most characters a CSV field holds while it is read, the export's mark apart: the title and
// the borrower well above their columns (a long title is shortened, a long borrower refused with
// its length); the notes at 1 MB of text; any other field as a path or a yes/no may need.
inline constexpr qsizetype MaxTitleField = 4096;
inline constexpr qsizetype MaxBorrowerField = 4096;
inline constexpr qsizetype MaxNotesField = qsizetype(1) << 20;
inline constexpr qsizetype MaxOtherField = 4096;

// The films of a CSV file. The header row maps columns by name, ignoring case, accents, blanks and
// the punctuation around it (columnOf); the first column of each kind is read into the film, and
// the first notes-like one is its notes. Every other column goes into the notes after them, in
// file order: a further notes-like one on its own lines under its header ("Notas:"), any other as
// "Header: value", a value past the header as "Columna N: value"; empty values are left out. A
// cell the export marked against formulas is read without its mark, and its length counted without
// it. Cover paths are read only as files inside the cover folder, each opened once as a regular
// file; a cover that is not there or cannot be taken leaves its film without it. Films are named
// by their rows, as a spreadsheet numbers them.
class CsvFilmSource : public FilmSource
{
public:
    // Reads the file at path (the import's private copy) with covers in coverFolder, by default
    // the file's own folder. Raises file-not-found, or invalid-file-format for a file that is no
    // text; a header without a title column is told by hasTitle().
    explicit CsvFilmSource(const QString &path, const QString &coverFolder = {});
    // The same on an open device that can seek.
    CsvFilmSource(QIODevice &device, const QString &coverFolder);

    bool hasTitle() const { return m_columns[Title] >= 0; }
    // The header's names as the file writes them.
    const QStringList &header() const { return m_header; }

    bool next(FilmCandidate &film, CoverRead read) override;
    void rewind() override;
    // The columns recognised, and those that went into some film's notes.
    QString summary() const override;

    // The column a header name stands for, or -1. A key is recognised and not read: the catalogue
    // numbers its films itself.
    enum Column { Title, Borrower, Seen, Notes, CoverMark, FrontCover, BackCover, Key, ColumnCount };
    static int columnOf(const QString &name);

private:
    // A column that goes into the notes: its place, its name there, whether as lines of their own.
    struct NotesColumn
    {
        int place;
        QByteArray label;
        bool paragraph;
    };

    // Reads the header row from the start: the columns it maps and their bounds. Not virtual, for
    // the constructors.
    void readHeader();
    // The notes of a row, the first notes column's text and then each other column's.
    QByteArray notes(const QByteArrayList &fields);
    CoverSource cover(const QString &text, const QString &side, CoverRead read) const;
    QString overlongRefusal(const csv::Record &record) const;
    QString overlongRefusal(int place) const;
    // The most characters a field holds at a place, its mark apart.
    qsizetype boundAt(int place) const { return place < m_bounds.size() ? m_bounds[place] : MaxOtherField; }

    csv::Reader m_reader;
    QDir m_folder;
    QStringList m_header;
    int m_columns[ColumnCount];
    QList<NotesColumn> m_inNotes; // in file order
    QList<qsizetype> m_bounds; // of each header column
    // The places whose values went into the notes of some film read.
    std::bitset<csv::MaxFields> m_placed;
};

} // namespace vorna::import
