/*
 * Settles an update address and a key from compiled-in defaults overlaid by an optional INI file,
 * and joins file names to the address.
 */
#include "common/update/UpdateLocation.h"

#include "common/core/ProgramFolder.h"
#include "common/core/RuntimeError.h"

#include "UpdateDefaults.h"

#include <QFileInfo>
#include <QSettings>

namespace vorna {

// Whitespace around the key is dropped here, whichever source it came from; the address is kept as
// given.
UpdateLocation::UpdateLocation(QString baseUrl, QString publicKey)
    : m_baseUrl(std::move(baseUrl))
    , m_publicKey(std::move(publicKey).trimmed())
{ }

UpdateLocation UpdateLocation::read(const QString &programFolder)
{
    const QString path = inFolder(programFolder, QString::fromLatin1(settingsFileName));
    QString baseUrl = QStringLiteral(VORNA_UPDATE_URL);
    QString publicKey = QStringLiteral(VORNA_UPDATE_PUBLIC_KEY);
    if (QFileInfo::exists(path)) {
        // Tested before QSettings opens the file, since the status check below would report a
        // denied read as a bad format.
        if (!QFileInfo(path).isReadable())
            throw RuntimeError::of(err::PermissionDenied, path);
        QSettings settings(path, QSettings::IniFormat);
        if (settings.status() != QSettings::NoError)
            throw RuntimeError::of(err::InvalidFileFormat, path);
        baseUrl = settings.value(QStringLiteral("Update/Location"), baseUrl).toString();
        publicKey = settings.value(QStringLiteral("Update/PublicKey"), publicKey).toString();
    }
    return UpdateLocation(baseUrl, publicKey);
}

QString UpdateLocation::url(const QString &fileName) const
{
    // Bases "a/b" and "a/b/" both give "a/b/f" for "f".
    return m_baseUrl.endsWith(QLatin1Char('/')) ? m_baseUrl + fileName : m_baseUrl + QLatin1Char('/') + fileName;
}

} // namespace vorna
