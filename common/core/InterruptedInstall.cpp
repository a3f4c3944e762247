#include "common/core/InterruptedInstall.h"

#include "common/core/FolderSync.h"
#include "common/core/ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace vorna {

namespace {

#ifndef Q_OS_WIN
// The names the installer gives its files: the record, the unpacked payload, and each new file
// beside its target as ".vorna-install.<name>.new".
const QString Prefix = QStringLiteral(".vorna-install");
const QString RecordName = QStringLiteral(".vorna-install.record");
const QString StagedSuffix = QStringLiteral(".new");
// A record is a few hundred bytes; anything much longer is no record of the installer's.
constexpr qint64 RecordCap = 1 << 20;

// The files the user keeps, which an install only makes where there are none.
bool isUserFile(const QString &name)
{
    static const QSet<QString> names = { QStringLiteral("peliculas.mdb"), QStringLiteral("PELICULAS.INI"),
        QStringLiteral("UPDATE.INI"), QStringLiteral("Peliculas.TXT"), QStringLiteral("update.upd") };
    return names.contains(name) || name.endsWith(QLatin1String(".int"));
}

QString stagedPath(const QString &target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QLatin1Char('/') + Prefix + QLatin1Char('.') + info.fileName() + StagedSuffix;
}

// The targets of a complete record, relative to the folder: its lines, then "end" and their count.
// Nothing for an incomplete record or one that names a place outside the folder.
std::optional<QStringList> completeTargets(const QByteArray &record)
{
    if (!record.endsWith('\n'))
        return std::nullopt;
    QStringList lines = QString::fromLocal8Bit(record.chopped(1)).split(QLatin1Char('\n'));
    const QString end = lines.takeLast();
    if (end != QStringLiteral("end %1").arg(lines.size()))
        return std::nullopt;
    for (const QString &line : std::as_const(lines)) {
        const QStringList parts = line.split(QLatin1Char('/'));
        for (const QString &part : parts)
            if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") || part.startsWith(Prefix)
                || part.contains(QLatin1Char('\\')))
                return std::nullopt;
    }
    return lines;
}

QByteArray readRecord(int fd)
{
    QByteArray bytes(RecordCap + 1, Qt::Uninitialized);
    qsizetype length = 0;
    while (length < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + length, size_t(bytes.size() - length));
        if (got <= 0)
            break;
        length += got;
    }
    return length > RecordCap ? QByteArray() : bytes.left(length);
}

bool isRegularFile(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// Renames each staged file of the record over its target, then syncs their folders.
void finishRenames(const QString &folder, const QStringList &targets)
{
    QSet<QString> folders;
    for (const QString &name : targets) {
        const QString target = folder + QLatin1Char('/') + name;
        const QString staged = stagedPath(target);
        if (!isRegularFile(staged) || (isUserFile(name) && QFileInfo::exists(target)))
            continue;
        ::rename(QFile::encodeName(staged).constData(), QFile::encodeName(target).constData());
        folders.insert(QFileInfo(target).absolutePath());
    }
    for (const QString &changed : std::as_const(folders))
        syncFolder(changed);
}

// Removes whatever an installer left: its staged files anywhere below the folder, and its other
// files and folders in the folder itself, the record aside.
void removeLeftovers(const QString &folder)
{
    QSet<QString> folders { folder };
    QDirIterator staged(folder, { Prefix + QStringLiteral(".*") + StagedSuffix },
        QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (staged.hasNext()) {
        const QString path = staged.next();
        if (QFile::remove(path))
            folders.insert(QFileInfo(path).absolutePath());
    }
    const QDir top(folder);
    for (const QFileInfo &entry : top.entryInfoList(
             { Prefix + QLatin1Char('*') }, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.fileName() == RecordName)
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
    for (const QString &changed : std::as_const(folders))
        syncFolder(changed);
}
#endif

} // namespace

void finishInterruptedInstall(const QString &folder)
{
#ifdef Q_OS_WIN
    // The installer is a shell script; nothing installs this way here.
    Q_UNUSED(folder);
#else
    if (folder.isEmpty()
        || QDir(folder)
               .entryList({ Prefix + QLatin1Char('*') }, QDir::AllEntries | QDir::System | QDir::Hidden)
               .isEmpty())
        return;
    // Taken, or made, and locked as the installer does, so that no installer starts meanwhile.
    const QString record = inFolder(folder, RecordName);
    // Never waiting on a pipe or a device that stands in its place: only a regular file is read.
    const int fd
        = ::open(QFile::encodeName(record).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        return;
    struct stat status;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
        && stillNamed(fd, record)) {
        if (const std::optional<QStringList> targets = completeTargets(readRecord(fd)))
            finishRenames(folder, *targets);
        removeLeftovers(folder);
        // Removed while still locked, so that a waiting installer makes a record of its own.
        ::unlink(QFile::encodeName(record).constData());
        syncFolder(folder);
    }
    ::close(fd);
#endif
}

QString executableFolder()
{
#ifdef Q_OS_WIN
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return QFileInfo(QString::fromWCharArray(path, int(length))).absolutePath();
#else
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
#endif
}

} // namespace vorna
