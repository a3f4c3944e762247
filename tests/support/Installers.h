#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vorna::test {

// The files of a version of the program folder, relative to it: what the installer replaces.
QStringList versionFiles();

// Makes folder a version of the built program folder: its files, the programs without their
// debugging sections, each with mark appended (an executable runs as before with bytes after it,
// a skin or report template with a comment line after it, the exchange template stays as it is);
// an empty mark copies them as they are. The catalogue is left out.
void makeVersion(const QString &folder, const QByteArray &mark);

// Writes an installer as the build packages it: the installer's script header with the given
// report templates taken for shipped ones, then the files of payload as a gzipped tar.
void writeInstaller(const QString &path, const QString &payload, const QStringList &shippedReports);

// Versions of the program, each named by its mark: a folder that makeVersion made and an installer
// of it, which takes every version's report template for a shipped one. Made once, removed with
// the object.
class Versions
{
public:
    explicit Versions(const QList<QByteArray> &marks);

    QString folder(const QByteArray &mark) const;
    QString installer(const QByteArray &mark) const;
    // The mark of the version that programFolder holds whole, or "none"; the files named in
    // ignored are not compared.
    QByteArray in(const QString &programFolder, const QStringList &ignored = {}) const;

private:
    QList<QByteArray> m_marks;
    QTemporaryDir m_dir;
};

// What an installer left in a program folder: its record, payload and staged files, and staged
// names of earlier installers, relative to the folder.
QStringList installLeftovers(const QString &folder);

// Waits, at most half a minute, until no process holds the folder's install record locked: the
// commands of a killed installer let go of it only as they end.
void waitUntilUnlocked(const QString &folder);

} // namespace vorna::test
