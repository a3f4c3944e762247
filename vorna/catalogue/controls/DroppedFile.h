#pragma once

#include <QString>

class QMimeData;

namespace vorna {

// What a file dropped on the main window is taken for, by its extension: an exchange file, a CSV
// file or a Tellico collection, which the window offers to load or import; anything else is
// none of them (a cover box takes it as a cover).
enum class DroppedKind { Other, Exchange, Csv, Tellico };
DroppedKind droppedFileKind(const QString &path);

// The one local file that dropped or pasted data names; empty when it names none, several, or a
// place that is no local file.
QString droppedLocalFile(const QMimeData &data);

} // namespace vorna
