/*
 * Decides whether a name can stand as one file inside a folder, and builds the path of a title's
 * exchange file from that answer. The path function joins folder and name first, then throws if
 * the name fails the check for the platform of the build. Nothing here touches the disk, so an
 * existing file is not noticed.
 */
#include "vorna/exchange/core/ExchangeName.h"

#include "common/core/ProgramFolder.h"
#include "common/core/RuntimeError.h"

#include <QFile>
#include <QStringList>

namespace vorna::exchange {

namespace {

// The longest file name, in bytes on POSIX and in UTF-16 units on Windows.
constexpr qsizetype MaxNameLength = 255;

bool isWindowsDeviceName(const QString &name)
{
    // Windows keeps these names for devices whatever extension follows and however they are cased.
    static const QStringList devices {
        QStringLiteral("CON"),
        QStringLiteral("PRN"),
        QStringLiteral("AUX"),
        QStringLiteral("NUL"),
        QStringLiteral("CONIN$"),
        QStringLiteral("CONOUT$"),
        QStringLiteral("CLOCK$"),
    };
    // Only the part before the first dot counts, without outer spaces: "nul .tar.int" gives "nul"
    // and is refused.
    const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed();
    if (devices.contains(base, Qt::CaseInsensitive))
        return true;
    if (base.size() != 4)
        return false;
    const QString port = base.left(3);
    const QChar number = base.at(3);
    const bool isPort = port.compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0
        || port.compare(QLatin1String("LPT"), Qt::CaseInsensitive) == 0;
    // The superscripts ¹, ² and ³ count as port digits too, so "com²" is a device while "COMA" is
    // not.
    return isPort
        && ((number >= QLatin1Char('0') && number <= QLatin1Char('9')) || number == QChar(0x00B9)
            || number == QChar(0x00B2) || number == QChar(0x00B3));
}

} // namespace

FileSystem currentFileSystem()
{
#ifdef Q_OS_WIN
    return FileSystem::Windows;
#else
    return FileSystem::Posix;
#endif
}

bool isPlainFileName(const QString &name, FileSystem fileSystem)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Backslash and colon are refused under Posix rules as well.
    const QString separators
        = fileSystem == FileSystem::Windows ? QStringLiteral("\\/:<>\"|?*") : QStringLiteral("\\/:");
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || separators.contains(c))
            return false;
    if (fileSystem == FileSystem::Posix)
        return QFile::encodeName(name).size() <= MaxNameLength;
    return name.size() <= MaxNameLength && !name.endsWith(QLatin1Char(' ')) && !name.endsWith(QLatin1Char('.'))
        && !isWindowsDeviceName(name);
}

QString exchangeFilePath(const QString &folder, const QString &title)
{
    // The extension is added before the check, so it uses four of the 255 units and leaves the
    // title 251.
    const QString name = title + QStringLiteral(".int");
    QString path = inFolder(folder, name);
    if (!isPlainFileName(name))
        throw RuntimeError::of(err::PathFileAccess, path);
    return path;
}

} // namespace vorna::exchange
