#pragma once

#include "vorna/exchange/ExchangeRow.h"

#include <QString>

namespace vorna::exchange {

// Reads the film of a received exchange file: the first row of its films table. The file comes
// from someone else, so it is opened apart from the catalogue, read-only and unchanged, with every
// feature of the engine that a file could turn against its reader switched off, and it is read
// only when it is whole and of the expected make-up: a real films table whose four carried columns
// hold text or bytes of the expected kinds. Anything else raises the unrecognised-format error
// (a table without rows: no current record); nothing is written beside the file.
ExchangeFilm readExchangeFile(const QString &path);

// The largest file read, and the largest single value in it (a cover).
inline constexpr qint64 MaxExchangeFileBytes = qint64(256) << 20;
inline constexpr int MaxExchangeValueBytes = 64 << 20;

} // namespace vorna::exchange
