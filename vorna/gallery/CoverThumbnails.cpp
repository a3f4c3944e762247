/*
 * Decodes covers in short turns on the event loop and keeps the pixmaps in a cache keyed by film.
 * setWanted replaces the queue and starts a zero-interval single-shot timer; its timeout runs
 * decodeSome, which starts the timer again while films remain. The box must be set before the
 * first turn, as m_box begins as an invalid size.
 */
#include "vorna/gallery/CoverThumbnails.h"

#include "vorna/covers/decoder/CoverDecoder.h"

#include <QElapsedTimer>

namespace vorna::gallery {

namespace {

// What one turn of the event loop spends decoding, at least one cover.
constexpr qint64 TurnNanoseconds = 8'000'000;
// What a film without picture counts in the cache.
constexpr qsizetype EmptyCost = 64;

} // namespace

CoverThumbnails::CoverThumbnails(Reader reader, qint64 cacheBytes, QObject *parent)
    : QObject(parent)
    , m_reader(std::move(reader))
    , m_cache(cacheBytes)
{
    m_pump.setSingleShot(true);
    m_pump.setInterval(0);
    connect(&m_pump, &QTimer::timeout, this, &CoverThumbnails::decodeSome);
}

void CoverThumbnails::setBox(const QSize &box, qreal ratio)
{
    if (box == m_box && ratio == m_ratio)
        return;
    m_box = box;
    m_ratio = ratio;
    // The pictures held were scaled for the former box or ratio. The queue stays, and its films
    // are decoded at the new size.
    m_cache.clear();
}

std::optional<QPixmap> CoverThumbnails::find(qint64 key) const
{
    if (const QPixmap *picture = m_cache.object(key))
        return *picture;
    return std::nullopt;
}

void CoverThumbnails::setWanted(const std::vector<Film> &films)
{
    m_queue.clear();
    for (const Film &film : films)
        if (!m_cache.contains(film.key))
            m_queue.push_back(film);
    if (!m_queue.empty())
        m_pump.start();
}

void CoverThumbnails::forget(qint64 key)
{
    m_cache.remove(key);
}

void CoverThumbnails::clear()
{
    m_cache.clear();
    m_queue.clear();
}

void CoverThumbnails::decodeSome()
{
    QElapsedTimer turn;
    turn.start();
    // The clock is read between covers only, so a turn can overrun by the length of one decoding.
    while (!m_queue.empty() && (turn.nsecsElapsed() < TurnNanoseconds)) {
        const Film film = m_queue.front();
        m_queue.pop_front();
        // A key listed twice passes setWanted both times, as neither was cached then; the second
        // is skipped here.
        if (m_cache.contains(film.key))
            continue;
        QImage picture;
        if (const std::optional<QByteArray> bytes = m_reader(film.key))
            picture = covers::decodeCoverWithin(*bytes, m_box * m_ratio);
        auto *pixmap = new QPixmap(QPixmap::fromImage(std::move(picture)));
        pixmap->setDevicePixelRatio(m_ratio);
        // The cost is in bytes: 120 by 170 pixels at 32 bits make 81,600. Widening the first
        // factor keeps the product out of int.
        const qsizetype cost
            = pixmap->isNull() ? EmptyCost : qsizetype(pixmap->width()) * pixmap->height() * pixmap->depth() / 8;
        // The cache now owns the pixmap and may delete it at once if its cost exceeds the maximum,
        // so it is not touched afterwards.
        m_cache.insert(film.key, pixmap, cost);
        emit decoded(film.row, film.key);
    }
    if (!m_queue.empty())
        m_pump.start();
}

} // namespace vorna::gallery
