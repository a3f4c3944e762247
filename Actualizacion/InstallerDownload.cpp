/*
 * Keeps the installer and its signature in one private temporary folder from download to start.
 * The calls go in the order prepare, fetch, verify, run: prepare sets m_folder, and the three
 * others fail in their own way while it is empty. run does not repeat the signature check, so the
 * caller must have had an empty result from verify first. The folder belongs to this object, so
 * the object must outlive the installer's run.
 */
#include "Actualizacion/InstallerDownload.h"

#include "Actualizacion/Minisign.h"
#include "common/core/ProgramFolder.h"
#include "common/core/RuntimeError.h"
#include "common/desktop/Desktop.h"
#include "common/update/DescargaFichero.h"
#include "common/update/UpdateLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace vorna {

namespace {

// Qt reports the owner's bits and the current user's bits separately. Both sets are listed, or the
// user's own access would count as foreign in unfitFolder.
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;

// Nothing when the folder is closed to others and lets programs run; otherwise why not.
std::optional<Refusal> unfitFolder(const QString &path)
{
    const QFileInfo info(path);
    // Whatever is left after masking is a group or other right: 0700 leaves nothing, while 0750
    // leaves the group's read and enter bits and is refused.
    if ((info.permissions() & ~ownerOnly) != QFileDevice::Permissions())
        return Refusal { QStringLiteral("otros usuarios pueden entrar en ella") };
#ifdef Q_OS_UNIX
    if (info.ownerId() != uint(geteuid()))
        return Refusal { QStringLiteral("pertenece a otro usuario") };
    struct statvfs fileSystem
    {
    };
    if (statvfs(QFile::encodeName(path).constData(), &fileSystem) != 0)
        return Refusal { QStringLiteral("no se puede saber si permite ejecutar programas") };
    if (fileSystem.f_flag & ST_NOEXEC)
        return Refusal { QStringLiteral("su sistema de archivos no permite ejecutar programas") };
#endif
    return std::nullopt;
}

} // namespace

QStringList InstallerDownload::defaultBases()
{
    // The order matters, because prepare stops at the first base that works.
    QStringList bases;
    // Without a runtime folder of the session, Qt would make one under the shared temporary
    // folder: the cache folder is taken then.
#ifdef Q_OS_UNIX
    const bool hasRuntime = !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR");
#else
    const bool hasRuntime = true;
#endif
    const QString runtime = hasRuntime ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : QString();
    if (!runtime.isEmpty())
        bases << runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty())
        bases << QDir(cache).filePath(QStringLiteral("vorna"));
    return bases;
}

InstallerDownload::InstallerDownload(QStringList bases)
    : m_bases(std::move(bases))
{ }

InstallerDownload::~InstallerDownload() = default;

QString InstallerDownload::installerName()
{
    // Used for the URL, the local path and, in Form1, the comparison with the signed file name, so
    // the three agree.
    return executableName(QStringLiteral("update_vorna"));
}

QString InstallerDownload::signatureName()
{
    return installerName() + QStringLiteral(".minisig");
}

QString InstallerDownload::folder() const
{
    return m_folder ? m_folder->path() : QString();
}

QString InstallerDownload::installerPath() const
{
    return inFolder(folder(), installerName());
}

TransferLimits InstallerDownload::installerLimits()
{
    TransferLimits limits;
    limits.minimumRate = qint64(4) * 1024;
    limits.rateGrace = 30 * 1000;
    return limits;
}

TransferLimits InstallerDownload::signatureLimits()
{
    TransferLimits limits;
    limits.totalTimeout = 60 * 1000;
    limits.maximumSize = qint64(64) * 1024;
    return limits;
}

std::optional<Refusal> InstallerDownload::prepare()
{
    QStringList reasons;
    for (const QString &base : m_bases) {
        // A folder of our own in the cache is made closed to others; the runtime folder is so already.
        if (!QFileInfo(base).isDir() && QDir().mkpath(base))
            QFile::setPermissions(base, ownerOnly);
        // QTemporaryDir fills in the X's with a name not yet in use and deletes the folder when
        // destroyed, so each continue below also removes a folder that was turned down.
        auto folder = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("update-XXXXXX")));
        if (!folder->isValid()) {
            reasons << QStringLiteral("en %1 no se puede crear").arg(QDir::toNativeSeparators(base));
            continue;
        }
        // The result is not looked at here, because unfitFolder reads the real permissions back; a
        // file system that ignores modes is found that way.
        QFile::setPermissions(folder->path(), ownerOnly);
        if (const std::optional<Refusal> unfit = unfitFolder(folder->path())) {
            reasons << QStringLiteral("en %1 %2").arg(QDir::toNativeSeparators(base), unfit->reason);
            continue;
        }
        // Only a folder that passed every check is kept; one from an earlier prepare is deleted by
        // this assignment.
        m_folder = std::move(folder);
        return std::nullopt;
    }
    // Happens only when there was no base to try, since each failed base adds its reason.
    if (reasons.isEmpty())
        reasons << QStringLiteral("no se conoce la carpeta de ejecución ni la caché del usuario");
    return Refusal { reasons.join(QStringLiteral("; ")) };
}

bool InstallerDownload::fetch(
    Inet &Inet1, const UpdateLocation &location, const TransferLimits &installer, const TransferLimits &signature)
{
    if (!m_folder)
        throw RuntimeError::of(err::PathFileAccess);
    const QString folder = m_folder->path();
    // The signature is requested only after the installer's transfer returned true.
    return Descarga_Fichero(Inet1, location.url(installerName()), folder, installer)
        && Descarga_Fichero(Inet1, location.url(signatureName()), folder, signature);
}

std::optional<Refusal> InstallerDownload::verify(const QString &publicKey, QByteArray *trustedComment) const
{
    QFile signature(inFolder(folder(), signatureName()));
    if (!m_folder || !signature.open(QIODevice::ReadOnly))
        return Refusal { QStringLiteral("no se puede leer el archivo de firma") };
    // Reads at most 65536 bytes, the download's own limit, whatever the size of the file on disk.
    return minisign::verifyFile(
        installerPath(), signature.read(signatureLimits().maximumSize), publicKey, trustedComment);
}

std::optional<int> InstallerDownload::run(Desktop &desktop, const QString &installFolder) const
{
    // A failure here gives no exit code, which the window treats like a failed installation, since
    // an empty optional never equals 0.
    if (!m_folder || !QFile::setPermissions(installerPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return std::nullopt;
    return desktop.runProgram(installerPath(), Desktop::Window::Hidden, installFolder);
}

} // namespace vorna
