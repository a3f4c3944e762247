#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace vorna::test {

// Bare SQLite on database files, independent of the program's own engine.

// Every row of a query on an existing database file: NULL as an invalid variant, integers, texts
// and blobs.
QList<QVariantList> rowsOf(const QString &file, const QString &sql);
// Runs statements on a database file, making the file when it is missing.
void execOn(const QString &file, const QString &sql);
// Runs one statement with its parameters bound in order (QByteArray as a blob, invalid as NULL).
void execOn(const QString &file, const QString &sql, const QVariantList &parameters);

} // namespace vorna::test
