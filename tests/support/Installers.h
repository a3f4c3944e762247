#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vorna::test {

// The files of a version of the program folder, relative to it: what the installer replaces.
QStringList versionFiles();

// Makes folder a version of the built program folder: its files, the programs without their
// debugging sections, each with mark appended (an
// executable runs as before with bytes after it, a skin or report template with a comment line
// after it, the exchange template stays as it is); an empty mark copies them as they are. The
// catalogue is left out.
void makeVersion(const QString &folder, const QByteArray &mark);

// The mark of the version that folder holds whole: the one of marks whose files all match, or
// "none". Each mark's files are those makeVersion made in versions, in the folder named by the
// mark's hexadecimal digits; the files named in ignored are not compared.
QByteArray versionIn(
    const QString &folder, const QString &versions, const QList<QByteArray> &marks, const QStringList &ignored = {});

// Writes an installer as the build packages it: the installer's script header with the given
// report templates taken for shipped ones, then the files of payload as a gzipped tar.
void writeInstaller(const QString &path, const QString &payload, const QStringList &shippedReports);

// What an installer left in a program folder: its record, payload and staged files, and staged
// names of earlier installers, relative to the folder.
QStringList installLeftovers(const QString &folder);

// Waits, at most half a minute, until no process holds the folder's install record locked: the
// commands of a killed installer let go of it only as they end.
void waitUntilUnlocked(const QString &folder);

} // namespace vorna::test
