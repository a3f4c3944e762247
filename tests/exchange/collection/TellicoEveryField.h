#pragma once

#include <QByteArray>

namespace vorna::test {

// A collection as Tellico saves it in Spanish: every field defined in <fields> with the titles of
// the language it ran in, the collection's own fields after Tellico's, paragraphs with their HTML
// escaped, loans kept apart from the entries. Entry 1 holds every field, with the cover alien.png
// and an embedded back picture; 2 is loaned to nobody; 3 names a cover the file lacks; 4 has the
// long title; 5 has none.
QByteArray everyFieldXml(const QByteArray &longTitle, const QByteArray &back);

} // namespace vorna::test
