#include "tests/exchange/ExchangeTestSupport.h"

#include "common/ProgramFolder.h"
#include "ui_Form1.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTableView>

#include <sqlite3.h>

#include <stdexcept>

namespace vorna {

char *toString(const MessageBox &box)
{
    return qstrdup(QStringLiteral("{\"%1\", \"%2\", icon %3, buttons %4}")
                       .arg(box.text, box.title)
                       .arg(int(box.icon))
                       .arg(int(box.buttons))
                       .toUtf8()
                       .constData());
}

} // namespace vorna

namespace vorna::test {

namespace {

struct Connection
{
    Connection(const QString &path, int flags)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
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

} // namespace

QList<QVariantList> rowsOf(const QString &file, const QString &sql)
{
    Connection connection(file, SQLITE_OPEN_READONLY);
    sqlite3_stmt *stmt = connection.prepare(sql);
    QList<QVariantList> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_NULL:
                row << QVariant();
                break;
            case SQLITE_INTEGER:
                row << QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
                break;
            case SQLITE_BLOB: {
                const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, i));
                row << QByteArray(data ? data : "", sqlite3_column_bytes(stmt, i));
                break;
            }
            default:
                row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
                break;
            }
        }
        rows << row;
    }
    sqlite3_finalize(stmt);
    return rows;
}

void execOn(const QString &file, const QString &sql)
{
    Connection connection(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    char *message = nullptr;
    if (sqlite3_exec(connection.db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "error";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

void execOn(const QString &file, const QString &sql, const QVariantList &parameters)
{
    Connection connection(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_stmt *stmt = connection.prepare(sql);
    for (int i = 0; i < parameters.size(); ++i) {
        const QVariant &value = parameters[i];
        if (!value.isValid()) {
            sqlite3_bind_null(stmt, i + 1);
        } else if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            sqlite3_bind_blob(stmt, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
                   || value.typeId() == QMetaType::Bool) {
            sqlite3_bind_int64(stmt, i + 1, value.toLongLong());
        } else {
            sqlite3_bind_text(stmt, i + 1, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(connection.db));
}

QList<QVariantList> exchangeRows(const QString &file)
{
    return rowsOf(file, QStringLiteral("SELECT %1 FROM Peliculas ORDER BY Clave").arg(ExchangeColumns));
}

QByteArray pictureBytes(const char *format, int seed)
{
    QImage image(64 + seed, 48, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((seed * 37) % 360, 200, 220));
    QPainter painter(&image);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(seed));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray fingerprint(const QString &file)
{
    // Size and time of the last change, and the bytes of the first megabyte.
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return {};
    const QFileInfo info(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(input.read(1 << 20));
    return QByteArray::number(info.size()) + ' ' + QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' '
           + hash.result().toHex();
}

QStringList fileNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void WatchedDesktop::doEvents()
{
    if (beforeDoEvents)
        beforeDoEvents();
    ScriptedDesktop::doEvents();
}

QMessageBox::StandardButton WatchedDesktop::message(const MessageBox &box)
{
    if (beforeMessage)
        beforeMessage(box);
    return ScriptedDesktop::message(box);
}

Catalogue::Catalogue(const QList<QVariantMap> &films)
    : desktop(folder.path())
    , form(desktop)
{
    for (const QVariantMap &film : films)
        folder.addFilm(film);
    form.Form_Paint();
    if (!form.startupDone())
        throw std::runtime_error("the catalogue did not start");
}

QStringList Catalogue::gridTitles() const
{
    QStringList titles;
    const QAbstractItemModel *model = form.ui().DBGrid1->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 1).data().isValid()) // the new-row line has no key
            titles << model->index(row, 0).data().toString();
    return titles;
}

void Catalogue::selectRow(int row)
{
    QTableView *grid = form.ui().DBGrid1;
    grid->setCurrentIndex(grid->model()->index(row, 0));
}

QList<QVariantList> Catalogue::everything() const
{
    QList<QVariantList> rows = rowsOf(folder.catalogue(), QStringLiteral("SELECT * FROM Peliculas ORDER BY Clave"));
    rows << rowsOf(folder.catalogue(), QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'Peliculas'"));
    return rows;
}

bool Catalogue::exchangeIdle() const
{
    return form.Data3.DatabaseName().isEmpty() && form.Data3.RecordSource().isEmpty() && !form.Data3.isAttached()
           && !form.Data3.Recordset();
}

QString Catalogue::exchangeFile(const QString &title) const
{
    return inFolder(folder.path(), title + QStringLiteral(".int"));
}

} // namespace vorna::test
