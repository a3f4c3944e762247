#pragma once

#include <QString>
#include <QStringList>

namespace vorna {

// update.upd, the update description: program name, version offered, the program to start
// again when the update is declined, a second program.
namespace update_file {

inline constexpr auto name = "update.upd";

// The first lines of the file, at most maxLines of them, in the system's 8-bit encoding. A line
// ends at CR LF or at a lone CR; a line feed alone belongs to the line; nothing is trimmed. A
// missing file raises file-not-found.
QStringList readLines(const QString &path, int maxLines);

} // namespace update_file
} // namespace vorna
