#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace vorna::test {

// A tiny HTTP server on 127.0.0.1 for one test, serving from the test's own thread while the
// code under test lets events run. Answers GET requests by path; anything unknown gets 404.
class HttpServer : public QObject
{
    Q_OBJECT

public:
    HttpServer();
    ~HttpServer() override;

    // http://127.0.0.1:<port> followed by the path.
    QString url(const QString &path) const;
    // A URL on 127.0.0.1 where nothing listens.
    static QString unusedUrl(const QString &path);

    void setFile(const QString &path, const QByteArray &body, int status = 200);
    // Every file of a folder under a path prefix ending in "/".
    void serveFolder(const QString &prefix, const QString &folder);
    // Sends the headers and the first bytes of the body, then nothing more.
    void setStalling(const QString &path, const QByteArray &body);
    // Sends the body in pieces, one every interval.
    void setSlow(const QString &path, const QByteArray &body, int pieces, int intervalMs);

    // The paths requested so far, in order.
    const QStringList &requests() const { return m_requests; }

private:
    struct Route
    {
        enum class Kind { Whole, Stalling, Slow } kind = Kind::Whole;
        int status = 200;
        QByteArray body;
        int pieces = 1;
        int intervalMs = 0;
    };
    void serve(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QString &path);

    QTcpServer m_server;
    QHash<QString, Route> m_routes;
    QList<QPair<QString, QString>> m_folders;
    QStringList m_requests;
};

} // namespace vorna::test
