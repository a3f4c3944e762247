// The update.upd reader on any bytes: fewer lines asked give the first of the same lines, no line
// holds a carriage return, and what it read, written back with CR LF, reads back the same.
#include "FuzzFile.h"
#include "common/update/UpdateFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using vorna::update_file::readLines;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = vorna::fuzz::writeFuzzFile("update.upd", bytes);

    const QStringList all = readLines(path, int(size) + 1);
    for (int asked : { 1, 2, 4 })
        if (readLines(path, asked) != all.mid(0, asked))
            std::abort();
    QByteArray written;
    for (const QString &line : all) {
        if (line.contains(QLatin1Char('\r')))
            std::abort();
        written += line.toLocal8Bit() + "\r\n";
    }
    if (readLines(vorna::fuzz::writeFuzzFile("update.upd", written), int(size) + 1) != all)
        std::abort();
    return 0;
}
