#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

class QNetworkReply;

namespace vorna {

// What one transfer may take. A zero stall time or size takes the transfer control's own
// setting; a zero total time or rate sets no bound of that kind.
struct TransferLimits
{
    int stallTimeout = 0; // milliseconds without any byte arriving
    int totalTimeout = 0; // milliseconds for the whole transfer, however fast the bytes come
    qint64 minimumRate = 0; // bytes per second on average, from rateGrace on
    int rateGrace = 0; // milliseconds before the rate is held to minimumRate
    qint64 maximumSize = 0; // bytes of the body, announced or received
};

// The transfer control of a window: fetches one URL at a time, whole, into memory. While it waits
// the window's timers, paints and closing keep running; the user's clicks and keys are dropped
// until the transfer is over, so that no other command starts inside it.
class Inet : public QObject
{
    Q_OBJECT

public:
    explicit Inet(QObject *parent = nullptr);
    ~Inet() override;

    // True while a transfer of this control runs.
    bool StillExecuting() const { return m_reply != nullptr; }

    // The body of an HTTP or HTTPS URL. A failed connection, an HTTP error status, a transfer
    // that breaks one of its limits, or Cancel() raise a transfer error. A body announced or
    // received over the size limit is refused as soon as that is known, without reading it whole.
    QByteArray OpenURL(const QString &url, const TransferLimits &limits = {});

    // Ends the running transfer, which then fails.
    void Cancel();
    // True when the last transfer ended by Cancel().
    bool wasCancelled() const { return m_cancelled; }

    // Bytes received so far by the running transfer.
    qint64 bytesReceived() const { return m_received; }

    void setStallTimeout(int milliseconds) { m_stallTimeout = milliseconds; }
    void setMaximumSize(qint64 bytes) { m_maximumSize = bytes; }

    static constexpr int defaultStallTimeout = 30 * 1000;
    static constexpr qint64 defaultMaximumSize = qint64(256) * 1024 * 1024;

private:
    QNetworkAccessManager m_manager;
    QNetworkReply *m_reply = nullptr;
    qint64 m_received = 0;
    bool m_cancelled = false;
    int m_stallTimeout = defaultStallTimeout;
    qint64 m_maximumSize = defaultMaximumSize;
};

} // namespace vorna
