/*
 * Turns Qt's asynchronous download into a call that returns the body or throws. OpenURL starts the
 * request and waits in a local event loop, whose handlers track progress and stop an oversized
 * body. Since events run meanwhile, other code can call Cancel or OpenURL during the wait; m_reply
 * marks that time and is set only then.
 */
#include "common/Inet.h"

#include "common/RuntimeError.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

namespace vorna {

namespace {

RuntimeError transferError(const QString &url, const QString &why)
{
    return RuntimeError(err::TransferFailed, QStringLiteral("%1: %2").arg(url, why));
}

} // namespace

Inet::Inet(QObject *parent)
    : QObject(parent)
{ }

Inet::~Inet() = default;

QByteArray Inet::OpenURL(const QString &url)
{
    if (m_reply)
        throw transferError(url, QStringLiteral("another transfer is running"));
    const QUrl target(url, QUrl::StrictMode);
    if (!target.isValid() || (target.scheme() != QLatin1String("http") && target.scheme() != QLatin1String("https")))
        throw transferError(url, QStringLiteral("not an HTTP or HTTPS URL"));

    QNetworkRequest request(target);
    // The timer restarts whenever bytes arrive, so it ends a stalled transfer, not a slow one.
    request.setTransferTimeout(m_stallTimeout);
    // Deleted through the event loop rather than at once, as Qt asks for a reply that may still
    // have events pending.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        m_manager.get(request), [](QNetworkReply *r) { r->deleteLater(); });
    m_reply = reply.get();
    m_received = 0;
    bool tooLarge = false;

    QEventLoop loop;
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        m_received = received;
        // The total is -1 while the length is unknown, so the bytes received have to be checked as
        // well.
        if (!tooLarge && (received > m_maximumSize || total > m_maximumSize)) {
            // Set before abort(), which emits finished and may report progress again: the flag
            // keeps a second abort from following.
            tooLarge = true;
            reply->abort();
        }
    });
    // A reply that has already finished would not emit the signal again, and the loop would wait
    // for ever.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Cleared before the checks below, so that a throw does not leave the control busy.
    m_reply = nullptr;

    // Tested first, because the abort above also shows up as OperationCanceledError.
    if (tooLarge)
        throw transferError(url, QStringLiteral("the file is larger than %1 bytes").arg(m_maximumSize));
    if (reply->error() == QNetworkReply::OperationCanceledError)
        throw transferError(url, QStringLiteral("the transfer was cancelled or stalled"));
    // 0 when no HTTP response came, which the range check below also turns down.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError)
        throw transferError(url, reply->errorString());
    if (status < 200 || status > 299)
        throw transferError(url, QStringLiteral("HTTP status %1").arg(status));
    return reply->readAll();
}

void Inet::Cancel()
{
    if (m_reply)
        m_reply->abort();
}

} // namespace vorna
