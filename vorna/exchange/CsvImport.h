#pragma once

#include "vorna/exchange/CsvReader.h"
#include "vorna/exchange/FilmImport.h"

#include <QDir>

namespace vorna::import {

// The films of a CSV file. The header row maps columns by name, ignoring case, accents and blanks;
// other columns are ignored. Cover paths are read only as files inside the CSV's folder.
class CsvFilmSource : public FilmSource
{
public:
    // Raises file-not-found, or invalid-file-format for a file that is no text; a header without
    // a title column is told by hasTitle().
    explicit CsvFilmSource(const QString &path);

    bool hasTitle() const { return m_columns[Title] >= 0; }
    // The header's names as the file writes them.
    const QStringList &header() const { return m_header; }

    bool next(FilmCandidate &film) override;
    void rewind() override;

    // The column a header name stands for, or -1.
    enum Column { Title, Borrower, Seen, Notes, CoverMark, FrontCover, BackCover, ColumnCount };
    static int columnOf(const QString &name);

private:
    QString coverPath(const QString &text, QString &refused) const;

    csv::Reader m_reader;
    QDir m_folder;
    QStringList m_header;
    int m_columns[ColumnCount];
};

} // namespace vorna::import
