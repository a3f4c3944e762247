#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

namespace vorna::fuzz {

// A file of this process in the temporary folder, holding exactly bytes: for readers that take a path.
inline QString writeFuzzFile(const char *name, const QByteArray &bytes)
{
    static const QString folder = QDir::tempPath();
    QString path = folder + QStringLiteral("/vorna-fuzz-%1-%2").arg(getpid()).arg(QLatin1String(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    return path;
}

} // namespace vorna::fuzz
