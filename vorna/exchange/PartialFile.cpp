#include "vorna/exchange/PartialFile.h"

#include "common/ProgramFolder.h"
#include "common/RuntimeError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

#include <fcntl.h>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vorna::exchange {

namespace {

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

// Waits until the file's bytes are on the disk.
bool syncToDisk(const QString &path)
{
#ifdef Q_OS_WIN
    const int fd = _wopen(reinterpret_cast<const wchar_t *>(path.utf16()), _O_RDWR | _O_BINARY);
    if (fd < 0)
        return false;
    const bool synced = _commit(fd) == 0;
    _close(fd);
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
#endif
    return synced;
}

} // namespace

PartialFile::PartialFile(const QString &folder)
{
    // A name of its own that no exchange file has: exchange files end in ".int".
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = QStringLiteral("~vorna-%1.partial")
                                 .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        QFile file(inFolder(folder, name));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_path = file.fileName();
            return;
        }
        if (!file.exists())
            break;
    }
    throw RuntimeError::of(err::PathFileAccess, folder);
}

PartialFile::~PartialFile()
{
    if (!m_committed)
        QFile::remove(m_path);
}

void PartialFile::copyFrom(const QString &source)
{
    if (!QFileInfo(source).isFile())
        throw RuntimeError::of(err::FileNotFound, source);
    std::error_code error;
    std::filesystem::copy_file(fsPath(source), fsPath(m_path), std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error)
        throw RuntimeError::of(err::PathFileAccess, source);
}

void PartialFile::commit(const QString &target)
{
    if (!syncToDisk(m_path))
        throw RuntimeError::of(err::PathFileAccess, target);
    std::error_code error;
    std::filesystem::rename(fsPath(m_path), fsPath(target), error);
    if (error)
        throw RuntimeError::of(err::PathFileAccess, target);
    m_committed = true;
}

} // namespace vorna::exchange
