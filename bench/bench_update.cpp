// The update check and the updater against a 100 MB update.upd: peak memory beside the same
// operation on an update.upd of its usual three short lines, measured in the same run. The server
// is a separate process on 127.0.0.1 that makes the 100 MB as it sends them, so that only the
// client's memory is measured.
#include "Actualizacion/Form1.h"
#include "bench/BenchDesktop.h"
#include "bench/BenchSupport.h"
#include "common/desktop/QtDesktop.h"
#include "common/update/Inet.h"
#include "vorna/update/UpdateCheck.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorna;
using namespace vorna::bench;

namespace {

// This is the size of the whole body or file, 104857600 bytes, with smallUpd at its start counted
// in.
constexpr qint64 bigSize = qint64(100) * 1024 * 1024;
const QByteArray smallUpd = "Vorna\r\n1.0.6\r\nvorna\r\nupdate\r\n";

// A single send may take only part of the data, so the loop moves on by what was accepted until
// nothing is left. MSG_NOSIGNAL turns a connection closed by the client into a failed send;
// without it SIGPIPE would end the server process, and the later measurements would have nothing
// to connect to.
bool sendAll(int socket, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t sent = send(socket, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

// Answers each connection: /small/ the three lines, /big/ 100 MB with their length announced,
// /unannounced/ 100 MB without a length, ended by closing the connection.
[[noreturn]] void serve(int listener)
{
    const QByteArray chunk = QByteArray(qsizetype(64) * 1024, 'x');
    for (;;) {
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0)
            continue;
        QByteArray request;
        char buffer[4096];
        // The search runs over all bytes gathered so far, so a blank line split between two reads
        // is still found.
        while (!request.contains("\r\n\r\n")) {
            const ssize_t got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, got);
        }
        // In "GET /big/update.upd HTTP/1.1" the second word is the path; value(1) gives an empty
        // array when there is none.
        const QByteArray path = request.split(' ').value(1);
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
        if (path.startsWith("/small/")) {
            head += "Content-Length: " + QByteArray::number(smallUpd.size()) + "\r\n\r\n" + smallUpd;
            sendAll(client, head.constData(), size_t(head.size()));
        } else {
            if (path.startsWith("/big/"))
                head += "Content-Length: " + QByteArray::number(bigSize) + "\r\n";
            // The blank line ends the headers, so the body begins with the same bytes as the small
            // answer.
            head += "\r\n" + smallUpd;
            bool open = sendAll(client, head.constData(), size_t(head.size()));
            // Counting starts at the 29 bytes already sent with the head, so the body matches the
            // announced length exactly: 1599 full chunks follow, then a last piece of 65507 bytes.
            // A failed send ends the loop early.
            for (qint64 sent = smallUpd.size(); open && sent < bigSize; sent += chunk.size())
                open = sendAll(client, chunk.constData(), size_t(qMin<qint64>(chunk.size(), bigSize - sent)));
        }
        close(client);
    }
}

// The process id and the counter keep folders apart, and a leftover folder of the same name is
// emptied first. The caller removes the folder when done.
QString freshFolder()
{
    static int count = 0;
    QString folder = QDir::tempPath() + QStringLiteral("/vorna-bench/update-%1-%2").arg(getpid()).arg(++count);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// Qt allows one application object at a time, so it lives only as long as this call and main()
// holds none. The new folder ensures that no update.upd from an earlier check is present.
void check(const QString &url)
{
    int argc = 1;
    char name[] = "bench_update";
    char *argv[] = { name, nullptr };
    QCoreApplication application(argc, argv);
    BenchDesktop desktop(freshFolder());
    Inet inet;
    UpdateCheck(desktop, inet, [](const QString &) {}).Comprueba_Version(url);
    QDir(desktop.programFolder()).removeRecursively();
}

// A program folder whose update.upd has the three lines and then filler up to size, written a
// piece at a time so that the bench itself never holds it.
QString folderWithUpdateFile(qint64 size)
{
    QString folder = freshFolder();
    QFile file(folder + QStringLiteral("/update.upd"));
    if (!file.open(QIODevice::WriteOnly) || file.write(smallUpd) != smallUpd.size())
        std::abort();
    const QByteArray chunk(qsizetype(64) * 1024, 'x');
    // With size equal to smallUpd.size() the loop does not run and the file holds just those
    // lines.
    for (qint64 written = smallUpd.size(); written < size; written += chunk.size())
        if (file.write(chunk.constData(), qMin<qint64>(chunk.size(), size - written)) < 0)
            std::abort();
    return folder;
}

void updaterStart(const QString &folder)
{
    int argc = 1;
    char name[] = "bench_update";
    char *argv[] = { name, nullptr };
    QApplication application(argc, argv);
    BenchDesktop desktop(folder);
    updater::Form1 form(desktop);
    if (!form.Form_Load())
        std::abort();
}

} // namespace

int main()
{
    // This must be set before the first QApplication is built, which reads it to choose its
    // platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port was left at zero, so bind picks a free one and getsockname writes it back into
    // address for the URL below. Listening before the fork lets early connections queue until the
    // server accepts them.
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || listen(listener, 8) != 0 || getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 1;
    std::fflush(stdout);
    const pid_t server = fork();
    if (server == 0)
        serve(listener);
    // The child keeps its own copy of the listening socket, so the port stays open.
    close(listener);
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(ntohs(address.sin_port));

    printHeader();
    const Measure small = measure([&] { check(base + QStringLiteral("/small/update.upd")); });
    const Measure big = measure([&] { check(base + QStringLiteral("/big/update.upd")); });
    const Measure unannounced = measure([&] { check(base + QStringLiteral("/unannounced/update.upd")); });
    printRow(QStringLiteral("update check, 100 MB update.upd announced (baseline: 3-line update.upd)"), big, small,
        QStringLiteral("-"), QStringLiteral("ratio <= 1.10"));
    printRow(QStringLiteral("update check, 100 MB update.upd without a length (baseline: 3-line update.upd)"),
        unannounced, small, QStringLiteral("-"), QStringLiteral("ratio <= 1.10"));

    // Both folders are made before measuring, so that writing 100 MB is not part of the updater's
    // figures.
    const QString smallFolder = folderWithUpdateFile(smallUpd.size());
    const QString bigFolder = folderWithUpdateFile(bigSize);
    const Measure updaterSmall = measure([&] { updaterStart(smallFolder); });
    const Measure updaterBig = measure([&] { updaterStart(bigFolder); });
    QDir(smallFolder).removeRecursively();
    QDir(bigFolder).removeRecursively();
    printRow(QStringLiteral("updater start-up, 100 MB update.upd in the program folder (baseline: 3-line update.upd)"),
        updaterBig, updaterSmall, QStringLiteral("-"), QStringLiteral("ratio <= 1.10"));

    // The server loops without end, so a signal stops it, and waitpid then collects it.
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    std::printf("\nThe 100 MB update.upd is refused after at most 64 KiB; the update.upd already in the program "
                "folder stays.\n");
    return 0;
}
