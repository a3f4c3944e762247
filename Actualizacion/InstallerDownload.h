#pragma once

#include "common/core/Refusal.h"
#include "common/update/Inet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace vorna {

class Desktop;
class UpdateLocation;

// The installer of the new build and its signature, fetched from the update location into a
// fresh private folder, so that the file verified is the file started. The folder is made under
// the user's runtime folder or else the user's cache folder, never under the shared temporary
// folder: only this user may enter it, and its file system lets programs run. The folder and
// everything in it are removed with this object, a download that did not end included.
class InstallerDownload
{
public:
    // Where the private folder may be made, in order: the user's runtime folder, then "vorna"
    // in the user's cache folder.
    static QStringList defaultBases();

    explicit InstallerDownload(QStringList bases = defaultBases());
    ~InstallerDownload();

    // Makes the private folder under the first base that allows it: made for this download, owned
    // by this user, closed to everyone else (0700), on a file system that runs programs. When no
    // base does, the refusal, with the reason for each.
    std::optional<Refusal> prepare();

    // Fetches the installer, then its signature, into the prepared folder (Descarga_Fichero):
    // false when the transfer control is busy; a download that fails raises its failure, and so
    // does a folder not prepared.
    bool fetch(Inet &Inet1, const UpdateLocation &location, const TransferLimits &installer = installerLimits(),
        const TransferLimits &signature = signatureLimits());

    // Nothing when the fetched installer carries a valid signature of the publisher's key, with
    // the signature's trusted comment; otherwise the refusal.
    std::optional<Refusal> verify(const QString &publicKey, QByteArray *trustedComment = nullptr) const;

    // Makes the verified installer executable and runs it in the given folder, waiting for it;
    // its exit code, or nothing when it did not run to a normal end.
    std::optional<int> run(Desktop &desktop, const QString &installFolder) const;

    static QString installerName();
    static QString signatureName();
    // The private folder, empty before prepare.
    QString folder() const;
    QString installerPath() const;

    // The installer may come slowly but not slower than 4 KiB/s on average after its first 30 s;
    // the signature comes within a minute and within 64 KiB.
    static TransferLimits installerLimits();
    static TransferLimits signatureLimits();

private:
    QStringList m_bases;
    std::unique_ptr<QTemporaryDir> m_folder;
};

} // namespace vorna
