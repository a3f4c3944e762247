/*
 * Answers each connection once, by path, and then closes it or deliberately leaves it hanging. The
 * constructor listens and wires every new socket to serve, which gathers the request and hands its
 * path to answer. Routes and folders are looked up when a request comes in, so they must be set
 * before it. Everything runs on the event loop, so a test that blocks without running events gets
 * no reply.
 */
#include "tests/support/HttpServer.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <stdexcept>

namespace vorna::test {

namespace {

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

QByteArray headers(int status, qint64 length)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\nContent-Length: "
        + QByteArray::number(length) + "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
}

} // namespace

HttpServer::HttpServer()
{
    // With no port given the system picks a free one, so servers can run side by side.
    if (!m_server.listen(QHostAddress::LocalHost))
        throw std::runtime_error("cannot listen on 127.0.0.1");
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so all of them are taken.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

HttpServer::~HttpServer() = default;

QString HttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

QString HttpServer::unusedUrl(const QString &path)
{
    // Listening makes the system pick a free port and closing gives it back, so a connection there
    // is refused as long as nobody else takes it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
}

void HttpServer::setFile(const QString &path, const QByteArray &body, int status)
{
    // Setting a path again replaces its earlier route of whatever kind.
    m_routes[path] = { Route::Kind::Whole, status, body };
}

void HttpServer::serveFolder(const QString &prefix, const QString &folder)
{
    m_folders << qMakePair(prefix, folder);
}

void HttpServer::setStalling(const QString &path, const QByteArray &body)
{
    m_routes[path] = { Route::Kind::Stalling, 200, body };
}

void HttpServer::setSlow(const QString &path, const QByteArray &body, int pieces, int intervalMs)
{
    // pieces must be at least 1, since answer divides by it.
    m_routes[path] = { Route::Kind::Slow, 200, body, pieces, intervalMs };
}

void HttpServer::serve(QTcpSocket *socket)
{
    // The request is read whole before the answer; only its first line matters.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    // A request may arrive in parts; what has come so far stays on the socket until the blank line
    // shows up.
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
        return;
    // Later bytes on the same socket must not start a second answer.
    socket->setProperty("answered", true);
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    // The second word of "GET /a HTTP/1.1" is the path; the method is not looked at.
    answer(socket, words.size() >= 2 ? QString::fromLatin1(words[1]) : QString());
}

void HttpServer::answer(QTcpSocket *socket, const QString &path)
{
    // Noted before the lookup, so paths that get 404 are listed too.
    m_requests << path;
    Route route;
    if (m_routes.contains(path)) {
        route = m_routes.value(path);
    } else {
        route.status = 404;
        // Folders are tried only without an exact route, in the order they were added, and the
        // first that has the file wins.
        for (const auto &[prefix, folder] : m_folders) {
            const QString name = path.mid(prefix.size());
            QFile file(QDir(folder).filePath(name));
            // A slash in the rest of the path rules it out, so subfolders are not served.
            if (path.startsWith(prefix) && !name.isEmpty() && !name.contains(QLatin1Char('/'))
                && file.open(QIODevice::ReadOnly)) {
                route = { Route::Kind::Whole, 200, file.readAll() };
                break;
            }
        }
    }

    // The length is that of the whole body even when less will be sent, so a client of a stalling
    // route keeps waiting.
    socket->write(headers(route.status, route.body.size()));
    switch (route.kind) {
    case Route::Kind::Whole:
        socket->write(route.body);
        socket->disconnectFromHost();
        break;
    case Route::Kind::Stalling:
        // A body of 100 bytes sends 25, and the connection stays open.
        socket->write(route.body.left(route.body.size() / 4));
        break;
    case Route::Kind::Slow: {
        // Rounded up so that nothing is left over: 10 bytes in 3 pieces go as 4, 4 and 2.
        const qsizetype piece = (route.body.size() + route.pieces - 1) / route.pieces;
        // The client may hang up between pieces and the socket be deleted; the timers still fire
        // and must notice.
        QPointer<QTcpSocket> guarded(socket);
        for (int i = 0; i < route.pieces; ++i)
            QTimer::singleShot(route.intervalMs * (i + 1), this, [guarded, route, piece, i] {
                if (!guarded)
                    return;
                guarded->write(route.body.mid(i * piece, piece));
                if (i == route.pieces - 1)
                    guarded->disconnectFromHost();
            });
        break;
    }
    }
}

} // namespace vorna::test
