#pragma once

#include <QString>
#include <QStringList>

namespace vorna {

// update.upd, the update description: program name, version offered, the program to start
// again when the update is declined, a second program.
namespace update_file {

inline constexpr auto name = "update.upd";

// The most that is taken of the file: a download of a longer one fails, and a longer file on disk
// is read only this far. Its lines are a name, a version and two program names.
inline constexpr qint64 maximumSize = qint64(64) * 1024;

// The first lines of the file, at most maxLines of them, in the system's 8-bit encoding. A line
// ends at CR LF or at a lone CR; a line feed alone belongs to the line; nothing is trimmed. A
// missing file raises file-not-found. Only the first maximumSize bytes are read.
QStringList readLines(const QString &path, int maxLines);

} // namespace update_file
} // namespace vorna
