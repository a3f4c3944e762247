#pragma once

#include "common/core/Refusal.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vorna::minisign {

// Verifies a file against a detached signature in minisign's format:
//
//   untrusted comment: <text>
//   base64("ED" + key id (8) + Ed25519 signature (64) of the file's BLAKE2b-512 digest)
//   trusted comment: <text>
//   base64(Ed25519 signature (64) of the signature above followed by the trusted comment)
//
// publicKey is the base64 line of a minisign public key: "Ed" + key id (8) + key (32). Only the
// prehashed algorithm is accepted; base64 must be strict and every length exact. Nothing when the
// key ids match and both signatures verify, with the verified trusted comment's text in
// trustedComment; otherwise the refusal, and trustedComment as it was.
std::optional<Refusal> verifyFile(const QString &path, const QByteArray &signatureFile, const QString &publicKey,
    QByteArray *trustedComment = nullptr);

} // namespace vorna::minisign
