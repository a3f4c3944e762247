#pragma once

#include <QString>

#include <functional>

namespace vorna {

class Database;

namespace csv {

// The header row of an exported file.
QString exportHeader();

// Whether a cell that starts so is written with one more leading "'", so that no spreadsheet
// takes it for a formula: it starts with "=", "+", "-", "@", a tab, a carriage return or "'".
bool startsMarked(QStringView cell);

// The folder beside a CSV file that holds its exported covers: "<name>_caratulas".
QString coverFolder(const QString &csvPath);

// Writes the films of the given keys, in their order, to a CSV file the way spreadsheet programs
// set to Spanish read it: UTF-8 with BOM, ";" between fields, CR LF after each record, Sí/No for
// the yes/no columns, a mark before each cell that startsMarked(), an empty cell for a title with
// no value. With covers, each stored cover goes to a picture file in the cover folder, named by key
// and side, and its path relative to the CSV's folder goes in its column. The file is built beside
// the target and renamed over it once whole. progress is told how many of count are
// written. Returns the number of films written.
int writeCsv(Database &catalogue, int count, const std::function<qint64(int position)> &keyAt, const QString &path,
    bool withCovers, const std::function<void(int written, int total)> &progress);

// Removes what killed exports left in the cover folders of folder, and nothing else.
void removeAbandonedCoverFiles(const QString &folder);

} // namespace csv
} // namespace vorna
