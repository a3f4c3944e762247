#include "common/update/UpdateFile.h"

#include "common/core/RuntimeError.h"

#include <QFile>

namespace vorna::update_file {

QStringList readLines(const QString &path, int maxLines)
{
    QFile file(path);
    if (!file.exists())
        throw RuntimeError::of(err::FileNotFound, path);
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError::of(err::PermissionDenied, path);
    const QByteArray bytes = file.read(maximumSize);

    QStringList lines;
    qsizetype start = 0;
    while (lines.size() < maxLines && start < bytes.size()) {
        qsizetype end = bytes.indexOf('\r', start);
        if (end < 0)
            end = bytes.size();
        lines << QString::fromLocal8Bit(bytes.mid(start, end - start));
        start = end + 1;
        if (start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    return lines;
}

} // namespace vorna::update_file
