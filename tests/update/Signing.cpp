/*
 * Makes minisign signatures in two ways: SigningKey computes them in memory with libsodium, and
 * MinisignTool runs the command-line program on key files in a folder. For the tool, generate must
 * have filled the folder before publicKeyText or sign is used on it.
 */
#include "tests/update/Signing.h"

#include "tests/support/ProgramFolderFixture.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <sodium.h>

#include <stdexcept>

namespace vorna::test {

namespace {

QByteArray detached(const QByteArray &message, const QByteArray &secretKey)
{
    QByteArray signature(crypto_sign_BYTES, '\0');
    // The length pointer is null because a signature always fills crypto_sign_BYTES.
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
        reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()),
        reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return signature;
}

} // namespace

SigningKey::SigningKey()
    : keyId(8, '\0')
    , publicKey(crypto_sign_PUBLICKEYBYTES, '\0')
    , secretKey(crypto_sign_SECRETKEYBYTES, '\0')
{
    // Must come before the other libsodium calls. It returns 1 when the library is already
    // running, so only a negative result is a failure and further keys can be made.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    randombytes_buf(keyId.data(), size_t(keyId.size()));
    crypto_sign_keypair(
        reinterpret_cast<unsigned char *>(publicKey.data()), reinterpret_cast<unsigned char *>(secretKey.data()));
}

QString SigningKey::publicKeyText() const
{
    // 2 + 8 + 32 bytes make 42, which is 56 base64 characters without padding. The prefix is "Ed"
    // whichever algorithm sign is given.
    return QString::fromLatin1(("Ed" + keyId + publicKey).toBase64());
}

QByteArray SigningKey::sign(
    const QByteArray &content, const QByteArray &trustedComment, const QByteArray &algorithm) const
{
    QByteArray message = content;
    // Any other algorithm signs the content directly yet is still written into the signature line,
    // so a test can name one that does not exist.
    if (algorithm == "ED") {
        message = QByteArray(crypto_generichash_BYTES_MAX, '\0');
        crypto_generichash(reinterpret_cast<unsigned char *>(message.data()), size_t(message.size()),
            reinterpret_cast<const unsigned char *>(content.constData()), size_t(content.size()), nullptr, 0);
    }
    const QByteArray signature = detached(message, secretKey);
    // Covers the raw signature followed by the comment, so a changed trusted comment no longer
    // verifies.
    const QByteArray global = detached(signature + trustedComment, secretKey);
    return "untrusted comment: signature from a test key\n" + (algorithm + keyId + signature).toBase64()
        + "\ntrusted comment: " + trustedComment + '\n' + global.toBase64() + '\n';
}

SigningKey SigningKey::withKeyId(const QByteArray &id) const
{
    // Signatures of the copy still verify with the same public key, since the id is written beside
    // the signature but not signed.
    SigningKey other = *this;
    other.keyId = id;
    return other;
}

bool MinisignTool::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("minisign")).isEmpty();
}

bool MinisignTool::generate(const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("minisign"),
        { QStringLiteral("-G"), QStringLiteral("-W"), QStringLiteral("-p"), QStringLiteral("key.pub"),
            QStringLiteral("-s"), QStringLiteral("key.sec") });
    // With its input closed, a prompt meets end of file and does not wait for an answer.
    process.closeWriteChannel();
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString MinisignTool::publicKeyText(const QString &folder)
{
    // The key is the second line, after the comment; a missing file gives an empty string.
    return QString::fromLatin1(readAll(QDir(folder).filePath(QStringLiteral("key.pub"))).split('\n').value(1));
}

std::optional<QByteArray> MinisignTool::sign(const QString &folder, const QString &file, const QStringList &options)
{
    const QString signature = file + QStringLiteral(".minisig");
    // Removes an earlier signature, so the bytes returned can only come from this run.
    QFile::remove(signature);
    QProcess process;
    // No working folder is set here, unlike in generate: a relative file is found from the test's
    // own folder, while the key is looked up in folder.
    process.start(QStringLiteral("minisign"),
        QStringList { QStringLiteral("-S"), QStringLiteral("-s"), QDir(folder).filePath(QStringLiteral("key.sec")),
            QStringLiteral("-m"), file, QStringLiteral("-x"), signature }
            + options);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return readAll(signature);
}

} // namespace vorna::test
