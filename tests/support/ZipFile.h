#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace vorna::test {

// Entries of a zip in the order written: name and bytes.
using Entries = QList<std::pair<QByteArray, QByteArray>>;

// A zip written with libzip, every entry deflated; a failure fails the test.
void writeZip(const QString &path, const Entries &entries);

} // namespace vorna::test
