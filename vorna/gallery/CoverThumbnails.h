#pragma once

#include <QCache>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace vorna::gallery {

// Covers decoded at a cell's size, a few in each turn of the event loop, so that the window
// keeps answering while a screen of them is decoded; kept in a cache of bounded bytes. A film
// whose cover is missing or cannot be decoded is kept as a null picture.
class CoverThumbnails : public QObject
{
    Q_OBJECT

public:
    // The film's cover bytes by key, or nothing when it has none that may be read.
    using Reader = std::function<std::optional<QByteArray>(qint64 key)>;
    // A film of the gallery: its row and its key.
    struct Film
    {
        int row;
        qint64 key;
    };

    CoverThumbnails(Reader reader, qint64 cacheBytes, QObject *parent = nullptr);

    // The largest size a picture is decoded at, in pixels of the screen's ratio to device pixels,
    // its aspect ratio kept.
    void setBox(const QSize &box, qreal ratio);
    // The picture of a decoded film (null when it has none to show), or nothing before it is
    // decoded.
    std::optional<QPixmap> find(qint64 key) const;
    // The films to decode next, in this order; the ones asked for before and not now are
    // dropped, and the decoded ones skipped.
    void setWanted(const std::vector<Film> &films);
    // Drops a film's picture, whose cover changed, or every picture.
    void forget(qint64 key);
    void clear();
    // True when no film waits to be decoded.
    bool idle() const { return m_queue.empty(); }

    // The bytes the cache holds, and at most.
    qint64 cachedBytes() const { return m_cache.totalCost(); }
    qint64 maxBytes() const { return m_cache.maxCost(); }

signals:
    void decoded(int row, qint64 key);

private:
    void decodeSome();

    Reader m_reader;
    QSize m_box;
    qreal m_ratio = 1;
    QCache<qint64, QPixmap> m_cache;
    std::deque<Film> m_queue;
    QTimer m_pump;
};

} // namespace vorna::gallery
