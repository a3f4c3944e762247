#pragma once

#include <QString>

namespace vorna {

// The catalogue keeps an index of its row keys beside the films table. Listing the keys in table
// order (start-up, the table's own order, the sort by key) then reads that small index instead of
// every page of the table, whose pages lie among the covers' pages. It is an ordinary index on a
// column, "Peliculas_Clave", so the file stays readable by any SQLite tool; exchange files do not
// carry it. A second one, "Peliculas_Titulo", holds the titles with their keys in the byte order
// that every SQLite tool shares: a title-ordered view or a title search reads it whole and sorts
// in memory, without the table's pages. An index in the program's own text order would be put out
// of order by a tool that writes the file with its own NOCASE.
inline constexpr char KeyIndexStatement[]
    = "CREATE INDEX IF NOT EXISTS main.Peliculas_Clave ON Peliculas (Clave);"
      "CREATE INDEX IF NOT EXISTS main.Peliculas_Titulo ON Peliculas (titulo COLLATE BINARY)";

// Adds the indexes to the catalogue file when it lacks them. Best effort, and at once: a file that is
// write-protected, locked by another program or unreadable is left as it is, read without the
// index, and reported by whatever opens it next.
void keepKeyIndex(const QString &path);

} // namespace vorna
