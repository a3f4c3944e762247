#include "tests/support/ProgramFolderFixture.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <sqlite3.h>

#include <stdexcept>

namespace vorna::test {

namespace {

struct Connection
{
    explicit Connection(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
        sqlite3_busy_timeout(db, 5000);
    }
    ~Connection() { sqlite3_close(db); }
    sqlite3_stmt *prepare(const QString &sql) const
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        return stmt;
    }
    sqlite3 *db = nullptr;
};

void bind(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        sqlite3_bind_null(stmt, index);
    else if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    } else if (value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::Int
               || value.typeId() == QMetaType::LongLong)
        sqlite3_bind_int64(stmt, index, value.toLongLong());
    else
        sqlite3_bind_text(stmt, index, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
}

} // namespace

QString ProgramFolderFixture::builtProgramFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("VORNA_PROGRAM_FOLDER");
    return fromEnvironment.isEmpty() ? QStringLiteral(VORNA_BUILT_PROGRAM_FOLDER) : fromEnvironment;
}

ProgramFolderFixture::ProgramFolderFixture()
{
    const QDir built(builtProgramFolder());
    for (const QString &name : {QStringLiteral("peliculas.mdb"), QStringLiteral("Peliculas Temporal.mdb"),
                                QStringLiteral("listado.rpt")})
        if (built.exists(name))
            QFile::copy(built.filePath(name), file(name));
    QDir(path()).mkdir(QStringLiteral("Skins"));
    for (const QString &skin : QDir(built.filePath(QStringLiteral("Skins"))).entryList({QStringLiteral("*.skn")}))
        QFile::copy(built.filePath(QStringLiteral("Skins/") + skin), file(QStringLiteral("Skins/") + skin));
    for (const QString &name : QDir(path()).entryList(QDir::Files))
        QFile(file(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

QString ProgramFolderFixture::file(const QString &name) const
{
    return m_dir.filePath(name);
}

qint64 ProgramFolderFixture::addFilm(const QVariantMap &columns) const
{
    Connection connection(catalogue());
    QStringList names, marks;
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        names << it.key();
        marks << QStringLiteral("?");
    }
    sqlite3_stmt *stmt = connection.prepare(
        names.isEmpty() ? QStringLiteral("INSERT INTO Peliculas DEFAULT VALUES")
                        : QStringLiteral("INSERT INTO Peliculas (%1) VALUES (%2)").arg(names.join(','), marks.join(',')));
    int index = 1;
    for (const QVariant &value : columns)
        bind(stmt, index++, value);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(connection.db));
    return sqlite3_last_insert_rowid(connection.db);
}

void ProgramFolderFixture::exec(const QString &sql) const
{
    Connection connection(catalogue());
    char *message = nullptr;
    if (sqlite3_exec(connection.db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "error";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

QVariantList ProgramFolderFixture::column(const QString &sql) const
{
    Connection connection(catalogue());
    sqlite3_stmt *stmt = connection.prepare(sql);
    QVariantList values;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_NULL: values << QVariant(); break;
        case SQLITE_INTEGER: values << QVariant(qlonglong(sqlite3_column_int64(stmt, 0))); break;
        case SQLITE_BLOB:
            values << QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, 0)), sqlite3_column_bytes(stmt, 0));
            break;
        default: values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))); break;
        }
    }
    sqlite3_finalize(stmt);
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
