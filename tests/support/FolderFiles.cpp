#include "tests/support/FolderFiles.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vorna::test {

QByteArray fingerprint(const QString &file)
{
    // Size and time of the last change, and the bytes of the first megabyte.
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return {};
    const QFileInfo info(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(input.read(1 << 20));
    return QByteArray::number(info.size()) + ' ' + QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' '
        + hash.result().toHex();
}

QStringList fileNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace vorna::test
