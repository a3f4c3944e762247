#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace vorna::test {

// A publisher's key pair made with libsodium, signing in minisign's format, so that a test can
// also make signatures that minisign itself never would.
class SigningKey
{
public:
    SigningKey();

    // The base64 line of the public key file.
    QString publicKeyText() const;

    // A whole signature file for the content. "ED" signs its BLAKE2b-512 digest, "Ed" the
    // content itself.
    QByteArray sign(const QByteArray &content, const QByteArray &trustedComment = "timestamp:0",
        const QByteArray &algorithm = "ED") const;

    // The same key pair under another key id.
    SigningKey withKeyId(const QByteArray &keyId) const;

    QByteArray keyId;
    QByteArray publicKey;
    QByteArray secretKey;
};

// The minisign tool, when installed: a key pair without password in a folder, and signing.
class MinisignTool
{
public:
    static bool available();
    // Makes key.pub and key.sec in the folder; false when minisign failed.
    static bool generate(const QString &folder);
    static QString publicKeyText(const QString &folder);
    static std::optional<QByteArray> sign(const QString &folder, const QString &file, const QStringList &options = {});
};

} // namespace vorna::test
