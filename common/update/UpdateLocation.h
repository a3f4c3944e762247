#pragma once

#include <QString>

namespace vorna {

// Where both programs look for updates, and the key that the publisher signs installers with.
// Read from the settings file UPDATE.INI of the program folder:
//
//   [Update]
//   Location=https://example.org/tolvPLUS/Update_vorna/
//   PublicKey=RWQ...   ; the second line of the publisher's minisign public key file
//
// A missing file, or a value the file does not name, takes the build's default. An empty
// PublicKey means that no installer is trusted.
class UpdateLocation
{
public:
    static constexpr auto settingsFileName = "UPDATE.INI";

    UpdateLocation(QString baseUrl, QString publicKey);

    // The build's defaults replaced by the program folder's settings file. A settings file that
    // cannot be read raises an error.
    static UpdateLocation read(const QString &programFolder);

    // The URL of a file under the location.
    QString url(const QString &fileName) const;
    const QString &baseUrl() const { return m_baseUrl; }
    const QString &publicKey() const { return m_publicKey; }

private:
    QString m_baseUrl;
    QString m_publicKey;
};

} // namespace vorna
