// The signature check on any public key text (the first line) and any signature file (the rest,
// and the whole input with the real key). It never accepts a signature that the key did not make:
// the only one is the real signature of the file, and strict base64 leaves one text for it and for
// the key. A key that parses re-encodes to the same text. The trusted comment it hands back is the
// signed one, in the fixed form of a release.
//
// The reader of that form on any bytes (the whole input, and each line of it): what it takes
// writes back to exactly the same text, its versions are version texts, a rollback names a newer
// version, and the acceptance rules hold (the offered version must be the signed one; an older one
// needs a rollback mark that reaches the running version).
#include "Actualizacion/Minisign.h"
#include "Actualizacion/SignedRelease.h"
#include "FuzzFile.h"

#include <QList>

#include <sodium.h>

#include <cstdlib>

namespace {

QByteArray base64(const QByteArray &bytes)
{
    QByteArray text(qsizetype(sodium_base64_ENCODED_LEN(size_t(bytes.size()), sodium_base64_VARIANT_ORIGINAL)), '\0');
    sodium_bin2base64(text.data(), size_t(text.size()), reinterpret_cast<const unsigned char *>(bytes.constData()),
        size_t(bytes.size()), sodium_base64_VARIANT_ORIGINAL);
    text.chop(1); // the terminating zero
    return text;
}

QByteArray sign(const QByteArray &message, const QByteArray &secretKey)
{
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
        reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()),
        reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return signature;
}

// The lines of a signature file as the verifier takes them.
QList<QByteArray> lines(const QByteArray &signatureFile)
{
    QList<QByteArray> result = signatureFile.split('\n');
    for (QByteArray &line : result)
        if (line.endsWith('\r'))
            line.chop(1);
    while (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

// A key made from a fixed seed, a signed file and its real signature file.
struct Signed
{
    QString path;
    QString publicKey;
    QByteArray signatureFile; // trusted comment in the fixed form of a release
    QByteArray legacySignatureFile; // minisign's own trusted comment, as the seeds of before carry
};

const QByteArray releaseComment = "Vorna 1.0.6 update_vorna";
const QByteArray legacyComment = "timestamp:1700000000\tfile:update_vorna";

Signed makeSigned()
{
    if (sodium_init() < 0)
        std::abort();
    QByteArray seed(crypto_sign_SEEDBYTES, '\x2a'), publicKey(crypto_sign_PUBLICKEYBYTES, '\0'),
        secretKey(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
        reinterpret_cast<unsigned char *>(secretKey.data()), reinterpret_cast<const unsigned char *>(seed.constData()));
    const QByteArray keyId = "\x01\x02\x03\x04\x05\x06\x07\x08";
    const QByteArray content = "the installer";
    QByteArray digest(crypto_generichash_BYTES_MAX, '\0');
    crypto_generichash(reinterpret_cast<unsigned char *>(digest.data()), size_t(digest.size()),
        reinterpret_cast<const unsigned char *>(content.constData()), size_t(content.size()), nullptr, 0);
    const QByteArray signature = sign(digest, secretKey);
    auto signatureFile = [&](const QByteArray &trusted) {
        return "untrusted comment: signature from minisign secret key\n" + base64("ED" + keyId + signature)
            + "\ntrusted comment: " + trusted + '\n' + base64(sign(signature + trusted, secretKey)) + '\n';
    };
    return { vorna::fuzz::writeFuzzFile("installer", content), QString::fromLatin1(base64("Ed" + keyId + publicKey)),
        signatureFile(releaseComment), signatureFile(legacyComment) };
}

void checkAccepted(const QString &publicKey, const QByteArray &signatureFile, const Signed &real)
{
    QByteArray trustedComment;
    if (const auto refused = vorna::minisign::verifyFile(real.path, signatureFile, publicKey, &trustedComment)) {
        if (!trustedComment.isNull())
            std::abort();
        const QString &why = refused->reason;
        // A key that parsed has exactly one text.
        if (why != QString::fromUtf8("la clave del editor no es una clave pública de minisign")
            && why != QString::fromUtf8("no hay ninguna clave del editor configurada")) {
            const QByteArray text = publicKey.toLatin1();
            QByteArray key(42, '\0');
            size_t length = 0;
            if (sodium_base642bin(reinterpret_cast<unsigned char *>(key.data()), size_t(key.size()), text.constData(),
                    size_t(text.size()), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL)
                    != 0
                || length != 42 || base64(key) != text)
                std::abort();
        }
        return;
    }
    const bool isRelease = lines(signatureFile).mid(1) == lines(real.signatureFile).mid(1);
    const bool isLegacy = lines(signatureFile).mid(1) == lines(real.legacySignatureFile).mid(1);
    if (publicKey != real.publicKey || (!isRelease && !isLegacy))
        std::abort();
    // The release's comment names 1.0.6; minisign's own comment is no release at all.
    const auto release = vorna::updater::SignedRelease::parse(trustedComment);
    if (isRelease && (trustedComment != releaseComment || !release || release->version != QLatin1String("1.0.6")))
        std::abort();
    if (isLegacy && (trustedComment != legacyComment || release))
        std::abort();
}

using vorna::updater::compareVersions;
using vorna::updater::isVersionText;
using vorna::updater::SignedRelease;

void checkTrustedComment(const QByteArray &text)
{
    const std::optional<SignedRelease> release = SignedRelease::parse(text);
    if (!release)
        return;
    if (release->trustedComment() != text || !isVersionText(release->version) || release->file.isEmpty()
        || release->file.contains(QLatin1Char('/')) || release->file.contains(QLatin1Char(' ')))
        std::abort();
    if (!release->rollbackFrom.isEmpty()
        && (!isVersionText(release->rollbackFrom) || compareVersions(release->rollbackFrom, release->version) <= 0))
        std::abort();
    const QString &version = release->version;
    const QString file = release->file;
    // The signed version offered to its own version, or to an older one, is taken.
    if (vorna::updater::refusal(*release, file, version, version)
        || vorna::updater::refusal(*release, file, version, QStringLiteral("0.0.0")))
        std::abort();
    // Another offered version or another file is refused.
    if (!vorna::updater::refusal(*release, file, version + QLatin1Char(' '), version)
        || !vorna::updater::refusal(*release, file + QLatin1Char('x'), version, version))
        std::abort();
    // A newer running version refuses it unless the rollback reaches that version.
    const QString newest = QStringLiteral("999999999.999999999.999999999");
    if (compareVersions(version, newest) < 0) {
        const bool taken = !vorna::updater::refusal(*release, file, version, newest);
        const bool reaches = !release->rollbackFrom.isEmpty() && compareVersions(newest, release->rollbackFrom) <= 0;
        if (taken != reaches)
            std::abort();
    }
    if (!release->rollbackFrom.isEmpty() && vorna::updater::refusal(*release, file, version, release->rollbackFrom))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Signed real = makeSigned();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\n');
    const QString keyText = QString::fromLatin1(split < 0 ? bytes : bytes.left(split));
    const QByteArray signatureFile = split < 0 ? QByteArray() : bytes.mid(split + 1);

    checkAccepted(keyText, signatureFile, real);
    checkAccepted(real.publicKey, signatureFile, real);
    checkAccepted(real.publicKey, bytes, real);

    checkTrustedComment(bytes);
    for (const QByteArray &line : bytes.split('\n'))
        checkTrustedComment(line.startsWith("trusted comment: ") ? line.mid(17) : line);
    return 0;
}
