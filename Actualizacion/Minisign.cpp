/*
 * Checks a file against a minisign signature with libsodium. verifyFile decodes the key, takes the
 * signature file apart, compares key ids, and then verifies two signatures with the same key: one
 * over the file's digest, one over the first signature plus the trusted comment. Each step relies
 * on the formats and lengths established before it, so the order must stay. The first failure ends
 * the check with its reason, and the caller's trustedComment is written only after everything has
 * passed.
 */
#include "Actualizacion/Minisign.h"

#include <QFile>
#include <QList>

#include <sodium.h>

#include <optional>

namespace vorna::minisign {

namespace {

// Key and signature both begin with two algorithm letters and then this id, so the same offsets
// serve for either.
constexpr qsizetype keyIdBytes = 8;
constexpr qsizetype publicKeyBytes = 2 + keyIdBytes + crypto_sign_PUBLICKEYBYTES; // 42
constexpr qsizetype signatureBytes = 2 + keyIdBytes + crypto_sign_BYTES; // 74
constexpr qsizetype digestBytes = crypto_generichash_BYTES_MAX; // 64

// Standard base64 with padding, nothing ignored, decoding to exactly the expected length.
std::optional<QByteArray> decodeStrict(const QByteArray &text, qsizetype expected)
{
    QByteArray bytes(expected, '\0');
    size_t length = 0;
    const char *end = nullptr;
    // No characters are given to skip, so a blank or line break stops the decoding. The buffer
    // holds exactly the expected bytes, so a longer text fails, and the length test catches a
    // shorter one.
    if (sodium_base642bin(reinterpret_cast<unsigned char *>(bytes.data()), size_t(bytes.size()), text.constData(),
            size_t(text.size()), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL)
            != 0
        || end != text.constData() + text.size() || qsizetype(length) != expected)
        return std::nullopt;
    // The decoder takes some bytes above 0x7f for base64 letters: only the one text that the bytes
    // encode to is accepted.
    QByteArray canonical(qsizetype(sodium_base64_ENCODED_LEN(size_t(expected), sodium_base64_VARIANT_ORIGINAL)), '\0');
    // The buffer must have room for the terminating zero: 42 bytes encode to 56 characters, so
    // canonical starts with 57.
    sodium_bin2base64(canonical.data(), size_t(canonical.size()),
        reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()),
        sodium_base64_VARIANT_ORIGINAL);
    canonical.chop(1); // the terminating zero
    if (canonical != text)
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, digestBytes);
    // Reading in pieces of 64 KiB keeps the memory used independent of the installer's size.
    QByteArray chunk(qsizetype(64) * 1024, '\0');
    for (;;) {
        const qint64 read = file.read(chunk.data(), chunk.size());
        // A read error must not be taken for the end of the file, or the digest would cover only
        // the part read so far.
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(chunk.constData()), size_t(read));
    }
    QByteArray digest(digestBytes, '\0');
    crypto_generichash_final(&state, reinterpret_cast<unsigned char *>(digest.data()), size_t(digest.size()));
    return digest;
}

bool signatureVerifies(const QByteArray &signature, const QByteArray &message, const QByteArray &key)
{
    // The call takes no length for signature or key and reads 64 and 32 bytes, so callers must
    // pass arrays of exactly those sizes.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
               reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()),
               reinterpret_cast<const unsigned char *>(key.constData()))
        == 0;
}

} // namespace

std::optional<Refusal> verifyFile(
    const QString &path, const QByteArray &signatureFile, const QString &publicKey, QByteArray *trustedComment)
{
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure and repeated calls are fine.
    if (sodium_init() < 0)
        return Refusal { QStringLiteral("no se puede iniciar la biblioteca de firmas") };
    if (publicKey.isEmpty())
        return Refusal { QStringLiteral("no hay ninguna clave del editor configurada") };
    const std::optional<QByteArray> key = decodeStrict(publicKey.toLatin1(), publicKeyBytes);
    if (!key || !key->startsWith("Ed"))
        return Refusal { QStringLiteral("la clave del editor no es una clave pública de minisign") };

    // Carriage returns go first, so that a blank line ending in CR LF counts as empty below. A
    // final line feed makes split return a fifth, empty entry, which is then removed to leave
    // four.
    QList<QByteArray> lines = signatureFile.split('\n');
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QByteArray untrusted = "untrusted comment: ", trusted = "trusted comment: ";
    // The count is tested first because the indexing after it relies on it. The untrusted
    // comment's text is covered by neither signature and is not used further.
    if (lines.size() != 4 || !lines[0].startsWith(untrusted) || !lines[2].startsWith(trusted))
        return Refusal { QStringLiteral("el archivo de firma está mal formado") };
    const std::optional<QByteArray> signature = decodeStrict(lines[1], signatureBytes);
    const std::optional<QByteArray> globalSignature = decodeStrict(lines[3], crypto_sign_BYTES);
    if (!signature || !globalSignature)
        return Refusal { QStringLiteral("el archivo de firma está mal formado") };
    // The second letter's case matters: "ED" marks a signature over the digest, while the key
    // itself starts with "Ed".
    if (!signature->startsWith("ED"))
        return Refusal { QStringLiteral("la firma no usa el algoritmo con resumen previo") };
    // Equal ids prove nothing by themselves; this only tells a different key apart from a changed
    // file.
    if (signature->mid(2, keyIdBytes) != key->mid(2, keyIdBytes))
        return Refusal { QStringLiteral("el archivo se firmó con otra clave") };

    // The strict lengths leave exactly 42 - 10 = 32 bytes of key here and 74 - 10 = 64 of
    // signature below.
    const QByteArray keyBytes = key->mid(2 + keyIdBytes);
    const QByteArray signatureBody = signature->mid(2 + keyIdBytes);
    const std::optional<QByteArray> digest = fileDigest(path);
    if (!digest)
        return Refusal { QStringLiteral("no se puede leer el archivo") };
    if (!signatureVerifies(signatureBody, *digest, keyBytes))
        return Refusal { QStringLiteral("la firma no corresponde al archivo") };
    // The signed message is the 64 signature bytes and then the comment without its "trusted
    // comment: " prefix. This ties the comment to this signature, so one taken from another
    // release does not verify.
    if (!signatureVerifies(*globalSignature, signatureBody + lines[2].mid(trusted.size()), keyBytes))
        return Refusal { QStringLiteral("el comentario de confianza no corresponde a su firma") };
    if (trustedComment)
        *trustedComment = lines[2].mid(trusted.size());
    return std::nullopt;
}

} // namespace vorna::minisign
