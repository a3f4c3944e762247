#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

namespace vorna::test {

// A fresh program folder for one test: a copy of the built one's catalogue, exchange template
// and skins in a temporary folder of its own (so that its parent holds nothing else), removed
// afterwards.
class ProgramFolderFixture
{
public:
    // Made in parent when given, else in the temporary folder.
    explicit ProgramFolderFixture(const QString &parent = {});

    QString path() const { return m_path; }
    QString file(const QString &name) const;
    QString catalogue() const { return file(QStringLiteral("peliculas.mdb")); }

    // Adds a film with bare SQLite, columns by name; returns its key.
    qint64 addFilm(const QVariantMap &columns) const;
    // Runs a statement on the catalogue with bare SQLite.
    void exec(const QString &sql) const;
    // The first column of every row of a query, with bare SQLite.
    QVariantList column(const QString &sql) const;

    // The folder the build assembled.
    static QString builtProgramFolder();

private:
    QTemporaryDir m_parent;
    QString m_path;
};

// A file's bytes, and writing bytes to a file.
QByteArray readAll(const QString &path);
void writeAll(const QString &path, const QByteArray &bytes);

} // namespace vorna::test
