#pragma once

#include <QString>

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

} // namespace exchange
} // namespace vorna
