/*
 * Supplies two sorts of bad input: picture bytes built in memory, and odd paths made on disk. The
 * PNG is put together chunk by chunk with valid checksums, so that a decoder gets as far as the
 * size claimed. makeOddFile knows the same kind strings that addOddFileRows lists, so the two must
 * change together.
 */
#include "tests/support/HostileFiles.h"

#include "tests/support/CoverPictures.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QtTest>

#include <stdexcept>

#include <sys/stat.h>

namespace vorna::test {

namespace {

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, which applies the
        // polynomial without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    // The length counts the data alone, while the checksum covers the type as well.
    return bigEndian(quint32(data.size())) + type + data + bigEndian(crc32(type + data));
}

} // namespace

QByteArray svgPicture(const QString &href)
{
    // href goes in as it is, so an ampersand or a quote in it must come already escaped.
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"64\" height=\"48\">"
           "<image xlink:href=\""
        + href.toUtf8() + "\" width=\"64\" height=\"48\"/></svg>\n";
}

QByteArray pngBomb(const QSize &size)
{
    // Eight bits of red, green and blue; a row is a filter byte and its pixels.
    const QByteArray header
        = bigEndian(quint32(size.width())) + bigEndian(quint32(size.height())) + "\x08\x02" + QByteArray(3, '\0');
    // Four rows whatever the height: a width of 1000 gives 4 * 3001 = 12004 zeros.
    const QByteArray rows(4 * (1 + 3 * qsizetype(size.width())), '\0');
    // qCompress puts the length before the zlib stream.
    const QByteArray pixels = qCompress(rows, 9).mid(4);
    return "\x89PNG\r\n\x1A\n" + pngChunk("IHDR", header) + pngChunk("IDAT", pixels) + pngChunk("IEND", {});
}

QByteArray paddedPicture(qint64 bytes)
{
    QByteArray picture = pictureBytes("PNG", 9);
    // A length below the picture's own would cut it short instead of padding it.
    picture.resize(qsizetype(bytes), '\0');
    return picture;
}

void makeOddFile(const QString &path, const QString &kind, qint64 cap)
{
    bool made = false;
    if (kind == QLatin1String("fifo")) {
        made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    } else if (kind == QLatin1String("link to /dev/zero")) {
        made = QFile::link(QStringLiteral("/dev/zero"), path);
    } else if (kind == QLatin1String("folder")) {
        // This also succeeds on a folder that exists, whereas a pipe or a link needs a free path.
        made = QDir().mkpath(path);
    } else if (kind == QLatin1String("past the cap")) {
        QFile file(path);
        made = file.open(QIODevice::WriteOnly) && file.resize(cap + 1);
    }
    // An unknown kind ends here too, as nothing has set made.
    if (!made)
        throw std::runtime_error("cannot make " + kind.toStdString() + " at " + path.toStdString());
}

void addOddFileRows(const QString &capText)
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    const QString notRegular = QStringLiteral(
        "El fichero no es un fichero normal (es una carpeta, un dispositivo o una tubería); no se importa:\r%1");
    for (const char *kind : { "fifo", "link to /dev/zero", "folder" })
        QTest::addRow("%s", kind) << kind << notRegular;
    // The cap is filled in before the second %1 is joined on; in a single literal, arg would put
    // the cap in both places.
    QTest::addRow("past the cap")
        << "past the cap"
        << QStringLiteral("El fichero pasa de %1, lo más que se admite; no se importa:\r").arg(capText)
            + QStringLiteral("%1");
}

} // namespace vorna::test
