#pragma once

#include <QString>
#include <QStringView>

namespace vorna {

// What two titles have in common when a person takes them for the same film: the title without
// its surrounding blanks, in lower case, its vowels without accent or diaeresis ("Álien " and
// "alien", "Amélie" and "Amelie"). Every other letter keeps its marks: "Año" is not "Ano". A title
// of blanks alone, or none, has the empty key and is the same as no other.
QString titleKey(QStringView title);

} // namespace vorna
