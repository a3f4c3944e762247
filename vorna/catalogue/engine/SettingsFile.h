#pragma once

#include <QString>

namespace vorna {

// PELICULAS.INI: one line holding the skin path between double quotes, then CR LF, in the
// system's 8-bit encoding.
namespace settings_file {

// The most of the file read: its first field ends within it.
inline constexpr qint64 FirstFieldBytes = qint64(64) * 1024;

// The first field of the file: a quoted field runs to the next quote; an unquoted one to the first
// comma or line end, blanks trimmed. Only the first FirstFieldBytes are read, as ChosenFile reads:
// a missing file raises file-not-found, one that is no regular file permission-denied, a file with
// no field, or whose first field does not end within them, input-past-end.
QString readFirstField(const QString &path);
// The first field of bytes, the whole file or only its head.
QString firstField(const QByteArray &bytes, bool whole = true);

// Raises path-file-access, saying why, for a path that cannot be written between the quotes and
// read back whole: one with a double quote, or a character without a place in the encoding.
void checkCanHold(const QString &skinPath);

// Replaces the file whole with the one quoted path. A new file is written and renamed into place,
// so that the old content stays whole until the new one is complete. A path the file cannot hold
// raises path-file-access and leaves the file as it was.
void write(const QString &path, const QString &skinPath);

} // namespace settings_file
} // namespace vorna
