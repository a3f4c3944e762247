#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vorna::test {

// What tells a file's content apart, cheaply for large files; empty when it cannot be read.
QByteArray fingerprint(const QString &file);

// The names of the files in a folder, sorted, hidden ones too.
QStringList fileNames(const QString &folder);

} // namespace vorna::test
