#pragma once

#include <QByteArray>
#include <QString>

namespace vorna::minisign {

// Verifies a file against a detached signature in minisign's format:
//
//   untrusted comment: <text>
//   base64("ED" + key id (8) + Ed25519 signature (64) of the file's BLAKE2b-512 digest)
//   trusted comment: <text>
//   base64(Ed25519 signature (64) of the signature above followed by the trusted comment)
//
// publicKey is the base64 line of a minisign public key: "Ed" + key id (8) + key (32). Only the
// prehashed algorithm is accepted; base64 must be strict and every length exact. True when the
// key ids match and both signatures verify, with the verified trusted comment's text in
// trustedComment; otherwise false with the reason, in Spanish, in why.
bool verifyFile(const QString &path, const QByteArray &signatureFile, const QString &publicKey, QString *why = nullptr,
    QByteArray *trustedComment = nullptr);

} // namespace vorna::minisign
