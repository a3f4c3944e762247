#pragma once

#include <QString>

#include <functional>

namespace vorna {

class Data;
class Recordset;

namespace exchange {

// Writes the current row of source to its exchange file in folder and returns the file's path.
// The file is a copy of the folder's template with the one film row, built under a name of its
// own through the exchange binding Data3 and put in place of an earlier file of that name only
// when complete. Raises: no current row, a title without value (invalid use of Null), a title
// that names no plain file, a write-protected earlier file, a missing template, an engine failure.
// Data3 is idle afterwards, also after a failure; source is only read.
QString writeExchangeFile(Data &Data3, Recordset &source, const QString &folder);

// The whole-catalogue export: walks the binding's own cursor over every film in title
// order and writes each to its exchange file in folder through Data3. Pending window events run
// once per film through letEventsRun, then progress hears the films written so far and the total.
// Should another command replace the cursor meanwhile, the walk ends with the object-invalid
// error, as the text listing's does. Returns the number of files written.
int writeAllExchangeFiles(Data &cursor, Data &Data3, const QString &folder, const std::function<void()> &letEventsRun,
    const std::function<void(int written, int total)> &progress);

} // namespace exchange
} // namespace vorna
