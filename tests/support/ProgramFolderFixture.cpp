/*
 * Builds a throwaway program folder by copying chosen files out of the built one, then reads and
 * changes its catalogue through the bare SQLite helpers. The constructor does all the copying.
 * Afterwards each query or statement opens the catalogue anew, so the fixture holds no connection
 * that could keep the database locked. The two free functions move whole files and differ on
 * failure: reading gives empty bytes, writing throws.
 */
#include "tests/support/ProgramFolderFixture.h"

#include "tests/support/SqliteFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <stdexcept>

namespace vorna::test {

QString ProgramFolderFixture::builtProgramFolder()
{
    // A variable set to nothing counts as unset, and the folder compiled in is used.
    const QString fromEnvironment = qEnvironmentVariable("VORNA_PROGRAM_FOLDER");
    return fromEnvironment.isEmpty() ? QStringLiteral(VORNA_BUILT_PROGRAM_FOLDER) : fromEnvironment;
}

ProgramFolderFixture::ProgramFolderFixture(const QString &parent)
    : m_parent(parent.isEmpty()
            ? QDir::tempPath() + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral("-XXXXXX")
            : parent + QStringLiteral("/vorna-XXXXXX"))
    , m_path(m_parent.filePath(QStringLiteral("programa")))
{
    // m_path is worked out from m_parent, so the header must keep m_parent declared first.
    QDir().mkpath(m_path);
    const QDir built(builtProgramFolder());
    for (const QString &name :
        { QStringLiteral("peliculas.mdb"), QStringLiteral("Peliculas Temporal.mdb"), QStringLiteral("listado.rpt") })
        if (built.exists(name))
            QFile::copy(built.filePath(name), file(name));
    QDir(path()).mkdir(QStringLiteral("Skins"));
    for (const QString &skin : QDir(built.filePath(QStringLiteral("Skins"))).entryList({ QStringLiteral("*.skn") }))
        QFile::copy(built.filePath(QStringLiteral("Skins/") + skin), file(QStringLiteral("Skins/") + skin));
    // QFile::copy carries permissions over, so copies from a read-only build could not be written
    // to without this. It covers the top folder only; the skins keep what they had.
    for (const QString &name : QDir(path()).entryList(QDir::Files))
        QFile(file(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

QString ProgramFolderFixture::file(const QString &name) const
{
    return QDir(m_path).filePath(name);
}

qint64 ProgramFolderFixture::addFilm(const QVariantMap &columns) const
{
    QStringList names, marks;
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        names << it.key();
        marks << QStringLiteral("?");
    }
    // A QVariantMap is sorted by key, so names and values() run in the same order: titulo
    // "Nosferatu" and clave 7 give "(clave,titulo) VALUES (?,?)" bound to 7 and "Nosferatu". The
    // names go into the SQL as they are, only the values are bound.
    execOn(catalogue(),
        names.isEmpty()
            ? QStringLiteral("INSERT INTO Peliculas DEFAULT VALUES")
            : QStringLiteral("INSERT INTO Peliculas (%1) VALUES (%2)").arg(names.join(','), marks.join(',')),
        columns.values());
    // Keys only grow, so the new film holds the highest.
    return rowsOf(catalogue(), QStringLiteral("SELECT max(Clave) FROM Peliculas")).value(0).value(0).toLongLong();
}

void ProgramFolderFixture::exec(const QString &sql) const
{
    execOn(catalogue(), sql);
}

QVariantList ProgramFolderFixture::column(const QString &sql) const
{
    QVariantList values;
    for (const QVariantList &row : rowsOf(catalogue(), sql))
        values << row.value(0);
    return values;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace vorna::test
