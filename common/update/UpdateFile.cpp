/*
 * Reads the start of a file in one bounded chunk and cuts it into decoded lines until the line
 * limit or the end of the bytes.
 */
#include "common/update/UpdateFile.h"

#include "common/core/ChosenFile.h"

namespace vorna::update_file {

QStringList readLines(const QString &path, int maxLines)
{
    ChosenFile file(path, ChosenFile::NoCap);
    file.raiseIfRefused();
    const QByteArray bytes = file.file().read(maximumSize);

    QStringList lines;
    qsizetype start = 0;
    while (lines.size() < maxLines && start < bytes.size()) {
        qsizetype end = bytes.indexOf('\r', start);
        if (end < 0)
            end = bytes.size();
        // With "A\r\nB", end is 1 and start moves to 2, then to 3 past the line feed.
        lines << QString::fromLocal8Bit(bytes.mid(start, end - start));
        start = end + 1;
        if (start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    return lines;
}

} // namespace vorna::update_file
