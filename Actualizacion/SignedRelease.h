#pragma once

#include "common/core/Refusal.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vorna::updater {

// What the publisher signs into the trusted comment of the installer's signature, in one fixed
// form, fields joined by one blank each:
//
//   Vorna 1.0.6 update_vorna                    the release 1.0.6, installer file update_vorna
//   Vorna 1.0.4 update_vorna rollback 1.0.5     a deliberate rollback to 1.0.4, for installations
//                                               of 1.0.5 and older
//
// Versions are version texts (decimal numbers without leading zeros joined by "."); the version
// after "rollback" is newer than the release's. Any other text is not in the form.
struct SignedRelease
{
    QString version;
    QString file;
    QString rollbackFrom; // empty when the release is no rollback

    // The trusted comment in the fixed form; parse gives back exactly this.
    QByteArray trustedComment() const;
    // The release that a trusted comment names, or nothing when it is not in the fixed form.
    static std::optional<SignedRelease> parse(const QByteArray &trustedComment);
};

// major.minor.revision in decimal, each without sign, blanks or leading zeros and below 10^9.
bool isVersionText(const QString &text);
// Negative, zero or positive as version a is older than, the same as or newer than b; both are
// version texts.
int compareVersions(const QString &a, const QString &b);

// Why an installer whose signature names this release must not be run, or nothing when it may:
// the file name must be the installer's, the version the one that update.upd offers, and a
// version older than the running one needs a rollback mark that reaches the running version.
std::optional<Refusal> refusal(
    const SignedRelease &release, const QString &fileName, const QString &offered, const QString &running);

} // namespace vorna::updater
