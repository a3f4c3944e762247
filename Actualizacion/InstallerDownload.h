#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <optional>

namespace vorna {

class Desktop;
class Inet;
class UpdateLocation;

// The installer of the new build and its signature, fetched from the update location into a
// fresh folder that only this user can write to, so that the file verified is the file started.
// The folder and both files are removed with this object.
class InstallerDownload
{
public:
    InstallerDownload();

    // Fetches the installer, then its signature. False when the private folder cannot be made or
    // a download fails; reportFailure runs first then.
    bool fetch(Inet &Inet1, const UpdateLocation &location, const std::function<void()> &reportFailure);

    // True when the fetched installer carries a valid signature of the publisher's key;
    // otherwise false with the reason in why.
    bool verify(const QString &publicKey, QString *why) const;

    // Makes the verified installer executable and runs it in the given folder, waiting for it;
    // its exit code, or nothing when it did not run to a normal end.
    std::optional<int> run(Desktop &desktop, const QString &installFolder) const;

    static QString installerName();
    static QString signatureName();
    QString installerPath() const;

private:
    QTemporaryDir m_folder;
};

} // namespace vorna
