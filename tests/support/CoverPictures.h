#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QTemporaryDir>

namespace vorna::test {

// A picture of four coloured quarters, in the order top left, top right, bottom left, bottom
// right, so that a drawing of it shows where its corners and its middle went.
inline const QColor QuarterColours[4]
    = { QColor(220, 30, 30), QColor(30, 200, 30), QColor(30, 30, 220), QColor(240, 220, 20) };
// The picture's file bytes in a format Qt writes ("PNG", "JPG", "BMP").
QByteArray quartersPicture(const QSize &size, const char *format);

// The bytes of a real picture file in the given format ("PNG", "JPEG"), different for each seed.
QByteArray pictureBytes(const char *format, int seed);

// True when two colours differ by at most the tolerance in each channel.
bool near(const QColor &a, const QColor &b, int tolerance);

// Points the user's cache folder, where the cover temp file lives, at a fresh folder for the
// life of the object.
class PrivateCacheFolder
{
public:
    PrivateCacheFolder();
    ~PrivateCacheFolder();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

} // namespace vorna::test
