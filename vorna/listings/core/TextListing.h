#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace vorna {

class Data;

// Writes the text listing of the whole catalogue to path, walking the binding's own cursor: a
// dated heading, every title in title order, the six films with the highest keys in key order
// and the number of films. Lines are 8-bit text in the system's encoding with CR LF ends. Pending
// window events run once per row through letEventsRun. The file is replaced whole: a failure
// leaves an earlier listing as it was.
void writeTextListing(Data &cursor, const QString &path, const QDate &today, const std::function<void()> &letEventsRun);

} // namespace vorna
