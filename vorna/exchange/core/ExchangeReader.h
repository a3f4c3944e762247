#pragma once

#include "vorna/exchange/core/ExchangeRow.h"

#include <QString>

namespace vorna::exchange {

// The largest file read, and the largest single value in it (a cover).
inline constexpr qint64 MaxExchangeFileBytes = qint64(256) << 20;
inline constexpr int MaxExchangeValueBytes = 64 << 20;

// Reads the film of a received exchange file: the first row of its films table. The file comes
// from someone else, so it is opened once, copied through that one descriptor into a private file
// and only the copy is read, by a connection apart from the catalogue, read-only, with every
// feature of the engine that a file could turn against its reader switched off and a budget of
// work and memory. It is read only when it is whole and of the expected make-up: nothing in it
// that the engine would compute, a real films table whose four carried columns hold valid text or
// bytes of the expected kinds. A full or failing disk, the received file's or the copy's, raises
// its own failure (see ReceivedCopy); anything else the unrecognised-format error (a table without
// rows: no current record). The file is left unchanged and nothing is written beside it.
// The private copy is a partial file beside the catalogue, which the next start removes when a kill
// leaves it behind. A file larger than maxBytes is refused.
ExchangeFilm readExchangeFile(const QString &path, const QString &catalogue, qint64 maxBytes = MaxExchangeFileBytes);

} // namespace vorna::exchange
