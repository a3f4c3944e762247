/*
 * Makes small pictures in memory for cover tests, compares colours with a tolerance, and redirects
 * the cache folder through the environment. Pictures are drawn on a QImage and then encoded into a
 * byte array.
 */
#include "tests/support/CoverPictures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace vorna::test {

QByteArray quartersPicture(const QSize &size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // The right and bottom quarters take the odd pixel: a width of 101 splits into 50 and 51.
    const int w = size.width() / 2, h = size.height() / 2;
    painter.fillRect(0, 0, w, h, QuarterColours[0]);
    painter.fillRect(w, 0, size.width() - w, h, QuarterColours[1]);
    painter.fillRect(0, h, w, size.height() - h, QuarterColours[2]);
    painter.fillRect(w, h, size.width() - w, size.height() - h, QuarterColours[3]);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}

QByteArray pictureBytes(const char *format, int seed)
{
    QImage image(64 + seed, 48, QImage::Format_RGB32);
    // Seed 10 gives hue 370 % 360 = 10 and a width of 74.
    image.fill(QColor::fromHsv((seed * 37) % 360, 200, 220));
    QPainter painter(&image);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(seed));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The old value is saved in the initialiser, before the body overwrites it.
PrivateCacheFolder::PrivateCacheFolder()
    : m_previous(qgetenv("XDG_CACHE_HOME"))
{
    qputenv("XDG_CACHE_HOME", m_dir.path().toLocal8Bit());
}

PrivateCacheFolder::~PrivateCacheFolder()
{
    // An unset variable reads as empty, so it is removed again.
    if (m_previous.isEmpty())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", m_previous);
}

} // namespace vorna::test
