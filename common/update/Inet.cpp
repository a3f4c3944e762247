/*
 * Makes an asynchronous HTTP or HTTPS request look like a plain call: OpenURL waits in an event
 * loop of its own while handlers collect the body and watch its size, duration and rate. A limit
 * or Cancel() aborts the reply, which finishes it and so ends the loop. What stopped it is kept in
 * stop or m_cancelled and becomes a TransferFailed error after the loop. m_reply is set while a
 * transfer runs, and only a complete body with a 2xx status is returned.
 */
#include "common/update/Inet.h"

#include "common/core/RuntimeError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace vorna {

namespace {

constexpr qint64 readBufferSize = qint64(64) * 1024;

RuntimeError transferError(const QString &url, const QString &why)
{
    return RuntimeError(err::TransferFailed, QStringLiteral("%1: %2").arg(url, why));
}

// While it lives, the user's clicks, keys and wheel turns go nowhere; everything else (paints,
// timers, the window's close) is delivered as usual.
class UserInputBlocker : public QObject
{
public:
    UserInputBlocker()
    {
        // A filter on the application object sees the events of every object in its thread, so it
        // need not know the windows.
        if (QCoreApplication *application = QCoreApplication::instance())
            application->installEventFilter(this);
    }
    ~UserInputBlocker() override
    {
        if (QCoreApplication *application = QCoreApplication::instance())
            application->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::NativeGesture:
            // True swallows the event before its receiver sees it.
            return true;
        default:
            return false;
        }
    }
};

} // namespace

Inet::Inet(QObject *parent)
    : QObject(parent)
{ }

Inet::~Inet() = default;

QByteArray Inet::OpenURL(const QString &url, const TransferLimits &limits)
{
    // Events run while a transfer waits, so a timer or slot can call in here again; m_reply still
    // holds the first transfer then.
    if (m_reply)
        throw transferError(url, QStringLiteral("ya hay otra transferencia en curso"));
    const QUrl target(url, QUrl::StrictMode);
    if (!target.isValid() || (target.scheme() != QLatin1String("http") && target.scheme() != QLatin1String("https")))
        throw transferError(url, QStringLiteral("no es una dirección HTTP ni HTTPS"));
    // A limit of zero or less means that the caller gave none, and the object's own value applies.
    const int stallTimeout = limits.stallTimeout > 0 ? limits.stallTimeout : m_stallTimeout;
    const qint64 maximumSize = limits.maximumSize > 0 ? limits.maximumSize : m_maximumSize;

    QNetworkRequest request(target);
    // The stall timer restarts whenever bytes arrive, so it ends a stalled transfer, not a slow
    // one; the total time and the rate floor below end a slow one.
    request.setTransferTimeout(stallTimeout);
    // The deleter frees the reply on every way out, exceptions included. deleteLater() postpones
    // that until no handler of the reply can still be running.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        m_manager.get(request), [](QNetworkReply *r) { r->deleteLater(); });
    // The body is taken out of the reply as it comes, so that the reply holds little of it and a
    // body over the limit is stopped after at most the limit and this much.
    reply->setReadBufferSize(readBufferSize);
    m_reply = reply.get();
    m_received = 0;
    QByteArray body;
    m_cancelled = false;
    enum class Stop { None, TooLarge, TooLong, TooSlow } stop = Stop::None;
    // Keeps the first reason only, and records it before abort(), which can emit the reply's
    // signals at once and run the handlers below again.
    auto stopWith = [&](Stop why) {
        if (stop == Stop::None) {
            stop = why;
            reply->abort();
        }
    };

    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // An announced length over the limit ends the transfer before its body is fetched. The server
    // may announce none, so the bytes that arrive are counted as well.
    connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        bool known = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > maximumSize)
            stopWith(Stop::TooLarge);
    });
    connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        if (stop != Stop::None)
            return;
        body += reply->readAll();
        m_received = body.size();
        if (m_received > maximumSize)
            stopWith(Stop::TooLarge);
    });
    // The total is -1 while it is unknown, which never exceeds the limit.
    connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64, qint64 total) {
        if (total > maximumSize)
            stopWith(Stop::TooLarge);
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, [&] { stopWith(Stop::TooLong); });
    if (limits.totalTimeout > 0)
        deadline.start(limits.totalTimeout);
    QTimer rateCheck;
    connect(&rateCheck, &QTimer::timeout, &loop, [&] {
        const qint64 elapsed = clock.elapsed();
        // Compares the average since the start in bytes per second, without a division. With a
        // minimum of 1000 and 5000 ms gone, 4000 bytes give 4,000,000 against 5,000,000, and the
        // transfer stops.
        if (elapsed >= limits.rateGrace && m_received * 1000 < limits.minimumRate * elapsed)
            stopWith(Stop::TooSlow);
    });
    if (limits.minimumRate > 0)
        rateCheck.start(qBound(50, limits.rateGrace / 4, 1000));

    // A reply that has already finished emits no further finished signal, so waiting for it would
    // never end.
    if (!reply->isFinished()) {
        const UserInputBlocker blocker;
        loop.exec();
    }
    // The loop also ends when the program is told to end: the transfer ends with it.
    if (!reply->isFinished()) {
        m_cancelled = true;
        reply->abort();
    }
    // Cleared before any of the throws below, or the next OpenURL would be refused as busy.
    m_reply = nullptr;

    // The limits are looked at before the reply's error, since abort() leaves the same cancelled
    // error whatever its reason was.
    switch (stop) {
    case Stop::TooLarge:
        throw transferError(url, QStringLiteral("el archivo tiene más de %1 bytes").arg(maximumSize));
    case Stop::TooLong:
        throw transferError(url, QStringLiteral("la transferencia ha superado %1 ms").arg(limits.totalTimeout));
    case Stop::TooSlow:
        throw transferError(
            url, QStringLiteral("la transferencia es más lenta de %1 bytes por segundo").arg(limits.minimumRate));
    case Stop::None:
        break;
    }
    if (m_cancelled)
        throw transferError(url, QStringLiteral("la transferencia se ha cancelado"));
    // Limits and Cancel() are ruled out by now, so this cancelled error comes from the request's
    // stall timeout.
    if (reply->error() == QNetworkReply::OperationCanceledError)
        throw transferError(url, QStringLiteral("la transferencia se ha detenido sin recibir datos"));
    // Without a status the attribute converts to 0, which the range check below rejects.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError)
        throw transferError(url, reply->errorString());
    if (status < 200 || status > 299)
        throw transferError(url, QStringLiteral("estado HTTP %1").arg(status));
    // Bytes may still lie in the reply when it finishes, so they are added and the size is checked
    // once more.
    body += reply->readAll();
    if (body.size() > maximumSize)
        throw transferError(url, QStringLiteral("el archivo tiene más de %1 bytes").arg(maximumSize));
    return body;
}

void Inet::Cancel()
{
    if (m_reply) {
        // Set before abort(), so that the waiting OpenURL finds it when its loop ends and raises
        // the cancellation. Without a transfer nothing happens.
        m_cancelled = true;
        m_reply->abort();
    }
}

} // namespace vorna
