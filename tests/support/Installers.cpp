/*
 * Makes several distinguishable versions of the built program, packs each as a self-extracting
 * installer, and tells afterwards which version a folder holds. A version is the built files with
 * a mark added, so two versions differ only by their marks. Versions makes all folders first and
 * the installers next, and its in method compares an installed folder with those folders byte by
 * byte. The last two functions look at what an installation leaves behind: stray files and a held
 * lock.
 */
#include "tests/support/Installers.h"

#include "tests/support/ProgramFolderFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QThread>

#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vorna::test {

namespace {

// A comment line for the text files, bytes after the end for the others.
QByteArray marked(const QString &name, const QByteArray &bytes, const QByteArray &mark)
{
    // An engine's file stays as it is; the catalogue itself is no file of a version.
    if (mark.isEmpty() || name.endsWith(QLatin1String(".mdb")))
        return bytes;
    if (name.endsWith(QLatin1String(".skn")))
        return bytes + "\n; " + mark + "\n";
    if (name.endsWith(QLatin1String(".rpt")))
        return bytes + "\n# " + mark + "\n";
    return bytes + mark;
}

// A version's file, read once.
const QByteArray &versionBytes(const QString &file)
{
    // The cache lasts as long as the process and goes by path, so a version's file must not change
    // once it has been read here.
    static QHash<QString, QByteArray> read;
    auto it = read.find(file);
    if (it == read.end())
        it = read.insert(file, readAll(file));
    // The reference holds only until the next insertion, which may move the entries; compare or
    // copy at once.
    return *it;
}

} // namespace

QStringList versionFiles()
{
    const QDir built(ProgramFolderFixture::builtProgramFolder());
    QStringList files;
    QDirIterator it(built.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = built.relativeFilePath(it.next());
        // The catalogue is left out here, so it is neither put in a version nor compared.
        if (name != QLatin1String("peliculas.mdb"))
            files << name;
    }
    // The iterator promises no order.
    files.sort();
    return files;
}

void makeVersion(const QString &folder, const QByteArray &mark)
{
    const QDir built(ProgramFolderFixture::builtProgramFolder());
    for (const QString &name : versionFiles()) {
        const QString target = QDir(folder).filePath(name);
        QDir().mkpath(QFileInfo(target).absolutePath());
        // A copy from an earlier call may be read-only; removing it needs only a writable folder.
        QFile::remove(target);
        // These bytes stand when strip is absent or refuses the file, as it does a script.
        QByteArray bytes = readAll(built.filePath(name));
        // Without their debugging sections the programs run the same and install in a tenth of the time.
        if (QFileInfo(built.filePath(name)).isExecutable()
            && QProcess::execute(QStringLiteral("strip"),
                   { QStringLiteral("--strip-debug"), QStringLiteral("-o"), target, built.filePath(name) })
                == 0)
            bytes = readAll(target);
        // The mark goes on after stripping, because strip writes the target anew.
        writeAll(target, marked(name, bytes, mark));
        // Permissions come last, since a read-only mode set sooner would stand in the way of the
        // write.
        QFile::setPermissions(target, QFileInfo(built.filePath(name)).permissions());
    }
}

Versions::Versions(const QList<QByteArray> &marks)
    : m_marks(marks)
{
    // Two passes are needed: every installer carries the hashes of the reports of all versions, so
    // with three marks each installer lists three hashes.
    QStringList reports;
    for (const QByteArray &mark : marks) {
        makeVersion(folder(mark), mark);
        reports << QString::fromLatin1(
            QCryptographicHash::hash(readAll(folder(mark) + QStringLiteral("/listado.rpt")), QCryptographicHash::Sha256)
                .toHex());
    }
    for (const QByteArray &mark : marks)
        writeInstaller(installer(mark), folder(mark), reports);
}

QString Versions::folder(const QByteArray &mark) const
{
    // Hex makes a file name of whatever bytes the mark has: "v2" becomes 7632.
    return m_dir.filePath(QString::fromLatin1(mark.toHex()));
}

QString Versions::installer(const QByteArray &mark) const
{
    return m_dir.filePath(QStringLiteral("installer-") + QString::fromLatin1(mark.toHex()));
}

// Gives the first mark whose files all match, apart from the ignored names. A folder mixing two
// versions matches neither and gives "none"; files that belong to no version go unnoticed.
QByteArray Versions::in(const QString &programFolder, const QStringList &ignored) const
{
    for (const QByteArray &mark : m_marks) {
        const QDir version(folder(mark));
        bool whole = true;
        // Once a file differs, whole stays false and the remaining names are passed over without
        // being read.
        for (const QString &name : versionFiles())
            whole = whole
                && (ignored.contains(name)
                    || readAll(QDir(programFolder).filePath(name)) == versionBytes(version.filePath(name)));
        if (whole)
            return mark;
    }
    return "none";
}

// An installer is the header script with its placeholders filled in, followed directly by a
// gzipped tar of the payload.
void writeInstaller(const QString &path, const QString &payload, const QStringList &shippedReports)
{
    QByteArray header = readAll(QStringLiteral(VORNA_INSTALLER_HEADER));
    header.replace("@CPACK_PACKAGE_NAME@", "Vorna")
        .replace("@CPACK_PACKAGE_VERSION@", "de prueba")
        .replace("@CPACK_VORNA_SHIPPED_REPORTS@", shippedReports.join(QLatin1Char(' ')).toLatin1());
    // Counted after the other values are in, as those could add lines. With 200 newlines this
    // gives 201, the line where the archive starts if the header ends in a newline.
    header.replace("###CPACK_HEADER_LENGTH###", QByteArray::number(header.count('\n') + 1));
    QProcess tar;
    tar.start(QStringLiteral("tar"),
        { QStringLiteral("-C"), payload, QStringLiteral("-czf"), QStringLiteral("-"), QStringLiteral(".") });
    // The process keeps the archive in memory until it is read below; a tar that fails or takes
    // over two minutes throws before an installer is written.
    if (!tar.waitForFinished(120000) || tar.exitCode() != 0)
        throw std::runtime_error("tar failed");
    writeAll(path, header + tar.readAllStandardOutput());
}

QStringList installLeftovers(const QString &folder)
{
    const QDir top(folder);
    QStringList found;
    // Hidden is needed for names that begin with a dot, and System for entries such as pipes and
    // broken links.
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString name = entry.fileName();
        if (name.startsWith(QLatin1String(".vorna-install")) || name.endsWith(QLatin1String(".new")))
            found << top.relativeFilePath(entry.filePath());
    }
    found.sort();
    return found;
}

// Polls every 10 ms until nobody holds a lock on the record. After 30 seconds it returns all the
// same, without telling the caller.
void waitUntilUnlocked(const QString &folder)
{
    const QByteArray record = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".vorna-install.record")));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        const int fd = ::open(record.constData(), O_RDONLY | O_CLOEXEC);
        // A record that cannot be opened, as when there is none, counts as unlocked.
        if (fd < 0)
            return;
        // Without waiting, the lock is granted only if nobody else holds a conflicting one;
        // closing the descriptor gives it up again at once.
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        if (free)
            return;
        QThread::msleep(10);
    }
}

} // namespace vorna::test
