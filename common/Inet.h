#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

class QNetworkReply;

namespace vorna {

// The transfer control of a window: fetches one URL at a time, whole, into memory. While it waits
// the window's timers and paints keep running; user input waits until the transfer is over.
class Inet : public QObject
{
    Q_OBJECT

public:
    explicit Inet(QObject *parent = nullptr);
    ~Inet() override;

    // True while a transfer of this control runs.
    bool StillExecuting() const { return m_reply != nullptr; }

    // The body of an HTTP or HTTPS URL. A failed connection, an HTTP error status, a transfer
    // that receives nothing for the stall time, a body over the size limit, or Cancel() raise a
    // transfer error.
    QByteArray OpenURL(const QString &url);

    // Ends the running transfer, which then fails.
    void Cancel();

    // Bytes received so far by the running transfer.
    qint64 bytesReceived() const { return m_received; }

    void setStallTimeout(int milliseconds) { m_stallTimeout = milliseconds; }
    void setMaximumSize(qint64 bytes) { m_maximumSize = bytes; }

    static constexpr int defaultStallTimeout = 30 * 1000;
    static constexpr qint64 defaultMaximumSize = 256 * 1024 * 1024;

private:
    QNetworkAccessManager m_manager;
    QNetworkReply *m_reply = nullptr;
    qint64 m_received = 0;
    int m_stallTimeout = defaultStallTimeout;
    qint64 m_maximumSize = defaultMaximumSize;
};

} // namespace vorna
