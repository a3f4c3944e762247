/*
 * Offers the kinds of bad choice as test rows and makes each on disk; the two functions share
 * nothing but the kind strings, so a new kind needs both.
 */
#include "tests/support/HostileChoices.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

namespace vorna::test {

void addHostileChoiceRows()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : { "a pipe", "a link to a pipe", "a link to /dev/zero", "a folder", "a file past the cap" })
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

bool makeHostileChoice(const QString &kind, const QString &path, qint64 cap)
{
    auto makePipe = [](const QString &pipe) { return ::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0; };
    if (kind == QLatin1String("a pipe"))
        return makePipe(path);
    // The pipe stands beside the link under a suffixed name, so this kind leaves two entries in
    // the folder.
    if (kind == QLatin1String("a link to a pipe"))
        return makePipe(path + QStringLiteral(".tubo")) && QFile::link(path + QStringLiteral(".tubo"), path);
    if (kind == QLatin1String("a link to /dev/zero"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    if (kind == QLatin1String("a folder"))
        return QDir().mkdir(path);
    if (kind == QLatin1String("a file past the cap")) {
        QFile file(path);
        // Resizing sets the length without writing data: a cap of 1000 gives 1001 bytes.
        return file.open(QIODevice::WriteOnly) && file.resize(cap + 1);
    }
    // An unknown kind fails too.
    return false;
}

} // namespace vorna::test
