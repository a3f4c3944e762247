#pragma once

#include <QByteArray>

#include <optional>

namespace vorna {
class Recordset;
}

namespace vorna::gallery {

// The front cover of a film of the record set's table, by key, when it holds one of at most
// maxBytes; its length is looked at before any byte of it is read. Nothing for a film without
// front cover, a longer one, or a film no longer there.
std::optional<QByteArray> storedFront(Recordset &recordset, qint64 key, qint64 maxBytes);

} // namespace vorna::gallery
