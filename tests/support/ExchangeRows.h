#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace vorna::test {

// What an exchange file's row holds, in this order.
inline const QString ExchangeColumns
    = QStringLiteral("titulo, Oslendo, Caratula, Vista, Prestamo, Front, back, Observaciones");
// The rows of an exchange file or a catalogue in that order of columns, by key.
QList<QVariantList> exchangeRows(const QString &file);

} // namespace vorna::test
