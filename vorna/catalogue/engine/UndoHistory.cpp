#include "vorna/catalogue/engine/UndoHistory.h"

#include "common/core/RuntimeError.h"
#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/EngineError.h"
#include "vorna/catalogue/engine/Statement.h"
#include "vorna/catalogue/engine/Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include <sqlite3.h>

#include <algorithm>

namespace vorna {

namespace {

// The film's own columns, every one but the key, as the trash keeps them.
const QByteArray FilmColumns = "titulo, Caratula, Vista, Prestamo, Observaciones, Oslendo, Front, back";
const QStringList FilmColumnNames { QStringLiteral("titulo"), QStringLiteral("Caratula"), QStringLiteral("Vista"),
    QStringLiteral("Prestamo"), QStringLiteral("Observaciones"), QStringLiteral("Oslendo"), QStringLiteral("Front"),
    QStringLiteral("back") };

// Borradas: the films in the trash. A row without Cambio is a film the user deleted, listed and
// kept for KeptDays; a row with one keeps a film for that change to bring back, as long as the
// change is kept. Cambios: each program's changes in order; Desde and Hasta are the keys of its
// films while in the catalogue, Borrada its film's trash row while in the trash. Valores: an
// edit's columns before and after. Sueltas: the films of an import brought back from the trash,
// whose new keys lie outside its range.
const char *const Schema = R"(
CREATE TABLE IF NOT EXISTS Borradas (
    Id INTEGER PRIMARY KEY AUTOINCREMENT, Clave INTEGER, Borrada INTEGER NOT NULL, Cambio INTEGER,
    titulo TEXT, Caratula BOOLEAN NOT NULL DEFAULT FALSE, Vista BOOLEAN NOT NULL DEFAULT FALSE, Prestamo TEXT,
    Observaciones TEXT, Oslendo TEXT, Front BLOB, back BLOB);
CREATE INDEX IF NOT EXISTS Borradas_Cambio ON Borradas (Cambio, Clave);
CREATE TABLE IF NOT EXISTS Sesiones (
    Id INTEGER PRIMARY KEY AUTOINCREMENT, Proceso INTEGER NOT NULL, Inicio INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS Cambios (
    Id INTEGER PRIMARY KEY AUTOINCREMENT, Sesion INTEGER NOT NULL, Clase INTEGER NOT NULL,
    Deshecho INTEGER NOT NULL DEFAULT 0, Desde INTEGER, Hasta INTEGER, Borrada INTEGER,
    Bytes INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS Valores (Cambio INTEGER NOT NULL, Columna TEXT NOT NULL, Antes, Despues);
CREATE TABLE IF NOT EXISTS Sueltas (Cambio INTEGER NOT NULL, Clave INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS Valores_Cambio ON Valores (Cambio);
)";

// Runs a statement with its parameters; the first column of its first row, or no value.
QVariant run(Database &database, const QByteArray &sql, std::initializer_list<QVariant> parameters = {})
{
    Statement statement(database.handle(), sql);
    int index = 1;
    for (const QVariant &parameter : parameters)
        statement.bind(index++, parameter);
    return statement.step() ? statement.column(0) : QVariant();
}

// The first column of every row of a query with one parameter, as numbers.
QList<qint64> numbers(Database &database, const QByteArray &sql, qint64 parameter)
{
    Statement statement(database.handle(), sql);
    statement.bind(1, parameter);
    QList<qint64> found;
    while (statement.step())
        found << statement.columnInt64(0);
    return found;
}

qint64 lastRow(Database &database)
{
    return sqlite3_last_insert_rowid(database.handle());
}

int changes(Database &database)
{
    return sqlite3_changes(database.handle());
}

qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Makes the trash file with its tables when it lacks them, on a connection of its own: the
// catalogue's connection makes no file.
void makeTrash(const QString &path)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const int made = rc == SQLITE_OK ? sqlite3_exec(db, Schema, nullptr, nullptr, nullptr) : rc;
    const RuntimeError error = made == SQLITE_OK ? RuntimeError(0, {}) : engineError(db, made);
    sqlite3_close(db);
    if (made != SQLITE_OK)
        throw error;
}

bool processAlive(qint64 process)
{
    return process > 0 && (::kill(pid_t(process), 0) == 0 || errno == EPERM);
}

RuntimeError filmGone()
{
    return RuntimeError(
        err::RecordDeleted, QStringLiteral("El cambio no se puede deshacer ni rehacer: su película ya no está."));
}

// A film of the catalogue to the trash (kept for change, or listed when change is 0): its trash
// row. Every change of the film follows it there.
qint64 toTrash(Database &database, qint64 key, qint64 change)
{
    run(database,
        "INSERT INTO papelera.Borradas (Clave, Borrada, Cambio, " + FilmColumns + ") SELECT Clave, ?, ?, " + FilmColumns
            + " FROM main.Peliculas WHERE Clave = ?",
        { now(), change ? QVariant(change) : QVariant(), key });
    if (changes(database) == 0)
        throw filmGone();
    const qint64 row = lastRow(database);
    run(database, "UPDATE papelera.Cambios SET Desde = NULL, Hasta = NULL, Borrada = ? WHERE Desde = ? AND Hasta = ?",
        { row, key, key });
    run(database, "DELETE FROM main.Peliculas WHERE Clave = ?", { key });
    return row;
}

// A film of the trash back to the catalogue, with a new key from the table: that key.
qint64 fromTrash(Database &database, qint64 row)
{
    run(database,
        "INSERT INTO main.Peliculas (" + FilmColumns + ") SELECT " + FilmColumns
            + " FROM papelera.Borradas WHERE Id = ?",
        { row });
    if (changes(database) == 0)
        throw filmGone();
    const qint64 key = lastRow(database);
    run(database, "UPDATE papelera.Cambios SET Desde = ?1, Hasta = ?1, Borrada = NULL WHERE Borrada = ?2",
        { key, row });
    // A film of an import keeps belonging to it under its new key.
    const QVariant old = run(database, "SELECT Clave FROM papelera.Borradas WHERE Id = ?", { row });
    run(database, "UPDATE papelera.Sueltas SET Clave = ? WHERE Clave = ?", { key, old });
    run(database,
        "INSERT INTO papelera.Sueltas (Cambio, Clave) SELECT Id, ? FROM papelera.Cambios WHERE Desde < Hasta "
        "AND ? BETWEEN Desde AND Hasta",
        { key, old });
    run(database, "DELETE FROM papelera.Borradas WHERE Id = ?", { row });
    return key;
}

// Whether a column keeps its value; a text box emptied over no value shows the same.
bool sameValue(const QVariant &before, const QVariant &after)
{
    const auto none = [](const QVariant &value) {
        return !value.isValid() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
    };
    if (none(before) || none(after))
        return none(before) == none(after);
    if (after.typeId() == QMetaType::Bool)
        return (before.toLongLong() != 0) == after.toBool();
    return before == after;
}

// A write to the catalogue and its history at once is committed through a super-journal beside the
// catalogue, which names the two files' journals; a program killed as such a commit began leaves
// it behind once the journals are rolled back or left as ones the engine takes for none. Removed
// only under the write lock of both files, which no committing program can hold meanwhile, and
// only when none of the journals it names is there but as such a one.
void removeStaleSuperJournals(const QString &catalogue)
{
    constexpr qint64 Largest = qint64(64) * 1024; // two paths and their ends
    const QFileInfo info(catalogue);
    const QDir folder = info.dir();
    const QStringList names
        = folder.entryList({ info.fileName() + QStringLiteral("-mj*") }, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QFileInfo superJournal(folder.filePath(name));
        QFile file(superJournal.filePath());
        if (superJournal.isSymLink() || !superJournal.isFile() || superJournal.size() > Largest
            || !file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> journals = file.read(Largest).split('\0');
        if (std::none_of(journals.cbegin(), journals.cend(), [](const QByteArray &journal) {
                const QString path = QFile::decodeName(journal);
                return !journal.isEmpty() && QFileInfo::exists(path) && !isIgnoredJournal(path);
            }))
            QFile::remove(superJournal.filePath());
    }
}

} // namespace

QString UndoHistory::trashFile(const QString &catalogue)
{
    return QFileInfo(catalogue).dir().filePath(QStringLiteral("Papelera.mdb"));
}

UndoHistory::UndoHistory(Data &Data1)
    : m_data(Data1)
{
    m_refreshed = QObject::connect(&Data1, &Data::refreshed, [this] {
        if (isOn() && m_data.database())
            try {
                attach(*m_data.database());
            } catch (const RuntimeError &) { }
    });
}

UndoHistory::~UndoHistory()
{
    QObject::disconnect(m_refreshed);
}

Database &UndoHistory::catalogue() const
{
    const std::shared_ptr<Database> &database = m_data.database();
    if (!database)
        throw RuntimeError::of(err::ObjectNotSet);
    attach(*database);
    return *database;
}

bool UndoHistory::attached(Database &database)
{
    return sqlite3_db_filename(database.handle(), "papelera") != nullptr;
}

void UndoHistory::attach(Database &database)
{
    // Outside any transaction: a connection opened afresh (after a restore) is attached again.
    if (!attached(database))
        run(database, "ATTACH DATABASE ? AS papelera", { trashFile(database.path()) });
}

void UndoHistory::start()
{
    m_session = 0;
    try {
        if (!m_data.database())
            return;
        makeTrash(trashFile(m_data.database()->path()));
        Database &database = catalogue();
        asOneWrite(database, [&] {
            removeStaleSuperJournals(database.path());
            Statement sessions(database.handle(), "SELECT Id, Proceso FROM papelera.Sesiones");
            QList<qint64> ended;
            while (sessions.step())
                if (!processAlive(sessions.columnInt64(1)))
                    ended << sessions.columnInt64(0);
            for (const qint64 session : ended) {
                forgetChanges(database, "SELECT Id FROM papelera.Cambios WHERE Sesion = ?", session);
                run(database, "DELETE FROM papelera.Sesiones WHERE Id = ?", { session });
            }
            // What a program ended half-way left, and the deleted films kept long enough.
            run(database,
                "DELETE FROM papelera.Borradas WHERE Cambio IS NOT NULL AND Cambio NOT IN "
                "(SELECT Id FROM papelera.Cambios)");
            run(database, "DELETE FROM papelera.Borradas WHERE Cambio IS NULL AND Borrada < ?",
                { now() - qint64(KeptDays) * 24 * 60 * 60 });
            run(database, "INSERT INTO papelera.Sesiones (Proceso, Inicio) VALUES (?, ?)",
                { QCoreApplication::applicationPid(), now() });
        });
        m_session = lastRow(database);
    } catch (const RuntimeError &) {
        m_session = 0;
    }
}

qint64 UndoHistory::newChange(Database &database, Kind kind, qint64 first, qint64 last, qint64 trashRow)
{
    // A new change drops what was undone: it can no longer be redone.
    forgetChanges(database, "SELECT Id FROM papelera.Cambios WHERE Sesion = ? AND Deshecho = 1", m_session);
    run(database, "INSERT INTO papelera.Cambios (Sesion, Clase, Desde, Hasta, Borrada) VALUES (?, ?, ?, ?, ?)",
        { m_session, int(kind), first ? QVariant(first) : QVariant(), last ? QVariant(last) : QVariant(),
            trashRow ? QVariant(trashRow) : QVariant() });
    return lastRow(database);
}

void UndoHistory::forget(Database &database, qint64 change) const
{
    run(database, "DELETE FROM papelera.Valores WHERE Cambio = ?", { change });
    run(database, "DELETE FROM papelera.Sueltas WHERE Cambio = ?", { change });
    run(database, "DELETE FROM papelera.Borradas WHERE Cambio = ?", { change });
    run(database, "DELETE FROM papelera.Cambios WHERE Id = ?", { change });
}

int UndoHistory::forgetChanges(Database &database, const QByteArray &query, qint64 parameter) const
{
    const QList<qint64> changes = numbers(database, query, parameter);
    for (const qint64 change : changes)
        forget(database, change);
    return int(changes.size());
}

void UndoHistory::trim(Database &database) const
{
    for (;;) {
        Statement kept(database.handle(),
            "SELECT count(*), coalesce(sum(Bytes), 0), min(Id) FROM papelera.Cambios WHERE Sesion = ?");
        kept.bind(1, m_session);
        kept.step();
        if (kept.columnInt64(0) <= 1 || (kept.columnInt64(0) <= MaxChanges && kept.columnInt64(1) <= MaxBytes))
            return;
        const qint64 oldest = kept.columnInt64(2);
        kept.reset();
        forget(database, oldest);
    }
}

void UndoHistory::editing(Database &database, qint64 key, const std::map<QString, QVariant> &values)
{
    if (!isOn() || !attached(database))
        return;
    QByteArray names;
    for (const auto &[name, value] : values)
        names += (names.isEmpty() ? "\"" : ", \"") + name.toUtf8().replace('"', "\"\"") + '"';
    Statement before(database.handle(), "SELECT " + names + " FROM main.Peliculas WHERE Clave = ?");
    before.bind(1, key);
    if (!before.step())
        return;
    QList<QVariant> old;
    bool changed = false;
    int index = 0;
    for (const auto &[name, value] : values) {
        old << before.column(index++);
        changed = changed || !sameValue(old.last(), value);
    }
    before.reset();
    if (!changed)
        return;
    const qint64 change = newChange(database, Edited, key, key, 0);
    Statement insert(
        database.handle(), "INSERT INTO papelera.Valores (Cambio, Columna, Antes, Despues) VALUES (?, ?, ?, ?)");
    index = 0;
    for (const auto &[name, value] : values) {
        StatementUse use(insert);
        insert.bind(1, change);
        insert.bind(2, name);
        insert.bind(3, old[index++]);
        insert.bind(4, value);
        insert.step();
    }
    run(database,
        "UPDATE papelera.Cambios SET Bytes = (SELECT coalesce(sum(length(Antes)) + sum(length(Despues)), 0) "
        "FROM papelera.Valores WHERE Cambio = ?1) WHERE Id = ?1",
        { change });
    trim(database);
}

void UndoHistory::added(Database &database, qint64 key)
{
    if (!isOn() || !attached(database))
        return;
    newChange(database, Added, key, key, 0);
    trim(database);
}

void UndoHistory::addedRange(qint64 first, qint64 last)
{
    if (!isOn() || last < first)
        return;
    // The films are stored whatever becomes of this: they are then only not undone.
    try {
        Database &database = catalogue();
        asOneWrite(database, [&] {
            newChange(database, Added, first, last, 0);
            trim(database);
        });
    } catch (const RuntimeError &) { }
}

void UndoHistory::deleting(Database &database, qint64 key)
{
    if (!isOn() || !attached(database))
        return;
    // The film is kept in the trash as it is; the change names its trash row.
    run(database,
        "INSERT INTO papelera.Borradas (Clave, Borrada, " + FilmColumns + ") SELECT Clave, ?, " + FilmColumns
            + " FROM main.Peliculas WHERE Clave = ?",
        { now(), key });
    if (changes(database) == 0)
        return;
    const qint64 row = lastRow(database);
    run(database, "UPDATE papelera.Cambios SET Desde = NULL, Hasta = NULL, Borrada = ? WHERE Desde = ? AND Hasta = ?",
        { row, key, key });
    newChange(database, Deleted, 0, 0, row);
    trim(database);
}

bool UndoHistory::canUndo() const
{
    return isOn()
        && run(catalogue(), "SELECT 1 FROM papelera.Cambios WHERE Sesion = ? AND Deshecho = 0", { m_session })
               .isValid();
}

bool UndoHistory::canRedo() const
{
    return isOn()
        && run(catalogue(), "SELECT 1 FROM papelera.Cambios WHERE Sesion = ? AND Deshecho = 1", { m_session })
               .isValid();
}

qint64 UndoHistory::undo()
{
    return step(true);
}

qint64 UndoHistory::redo()
{
    return step(false);
}

qint64 UndoHistory::step(bool undoing)
{
    if (!isOn())
        return 0;
    Database &database = catalogue();
    // The latest change done, or the earliest undone.
    const QVariant change = run(database,
        undoing ? "SELECT max(Id) FROM papelera.Cambios WHERE Sesion = ? AND Deshecho = 0"
                : "SELECT min(Id) FROM papelera.Cambios WHERE Sesion = ? AND Deshecho = 1",
        { m_session });
    if (!change.isValid())
        return 0;
    qint64 key = 0;
    try {
        asOneWrite(database, [&] {
            key = apply(database, change.toLongLong(), undoing);
            run(database, "UPDATE papelera.Cambios SET Deshecho = ? WHERE Id = ?", { undoing ? 1 : 0, change });
        });
    } catch (const RuntimeError &error) {
        if (error.number() == err::RecordDeleted)
            asOneWrite(database, [&] { forget(database, change.toLongLong()); });
        throw;
    }
    return key;
}

qint64 UndoHistory::apply(Database &database, qint64 change, bool undoing)
{
    Statement read(database.handle(), "SELECT Clase, Desde, Hasta, Borrada FROM papelera.Cambios WHERE Id = ?");
    read.bind(1, change);
    read.step();
    const int kind = int(read.columnInt64(0));
    const QVariant first = read.column(1), last = read.column(2), trashRow = read.column(3);
    read.reset();

    switch (kind) {
    case Edited: {
        // In the catalogue, or in the trash where the film went since.
        if (!first.isValid() && !trashRow.isValid())
            throw filmGone();
        Statement values(database.handle(), "SELECT Columna, Antes, Despues FROM papelera.Valores WHERE Cambio = ?");
        values.bind(1, change);
        while (values.step()) {
            const QString column = values.column(0).toString();
            // Only the film's own columns are ever written back.
            if (!FilmColumnNames.contains(column, Qt::CaseInsensitive))
                continue;
            const QByteArray quoted = '"' + column.toUtf8() + '"';
            run(database,
                first.isValid() ? "UPDATE main.Peliculas SET " + quoted + " = ? WHERE Clave = ?"
                                : "UPDATE papelera.Borradas SET " + quoted + " = ? WHERE Id = ?",
                { values.column(undoing ? 1 : 2), first.isValid() ? first : trashRow });
            if (changes(database) == 0)
                throw filmGone();
        }
        return first.toLongLong();
    }
    case Added:
        if (undoing) {
            if (!first.isValid())
                return 0; // its film went to the trash since
            // The films are kept for the redo, each change of one of them following it.
            run(database,
                "INSERT INTO papelera.Borradas (Clave, Borrada, Cambio, " + FilmColumns + ") SELECT Clave, ?, ?, "
                    + FilmColumns
                    + " FROM main.Peliculas WHERE Clave BETWEEN ?3 AND ?4 OR Clave IN "
                      "(SELECT Clave FROM papelera.Sueltas WHERE Cambio = ?2) ORDER BY Clave",
                { now(), change, first, last });
            run(database,
                "UPDATE papelera.Cambios SET Borrada = (SELECT b.Id FROM papelera.Borradas b WHERE b.Cambio = ?1 "
                "AND b.Clave = Cambios.Desde), Desde = NULL, Hasta = NULL "
                "WHERE Desde = Hasta AND (Desde BETWEEN ?2 AND ?3 OR Desde IN (SELECT Clave FROM papelera.Sueltas "
                "WHERE Cambio = ?1)) AND Id <> ?1",
                { change, first, last });
            run(database,
                "DELETE FROM main.Peliculas WHERE Clave BETWEEN ?2 AND ?3 OR Clave IN (SELECT Clave FROM "
                "papelera.Sueltas WHERE Cambio = ?1)",
                { change, first, last });
            run(database, "DELETE FROM papelera.Sueltas WHERE Cambio = ?", { change });
            run(database,
                "UPDATE papelera.Cambios SET Desde = NULL, Hasta = NULL, Borrada = NULL, Bytes = (SELECT "
                "coalesce(sum(coalesce(length(Front), 0) + coalesce(length(back), 0) + "
                "coalesce(length(Observaciones), 0)), 0) FROM papelera.Borradas WHERE Cambio = ?1) WHERE Id = ?1",
                { change });
            return 0;
        } else {
            run(database,
                "INSERT INTO main.Peliculas (" + FilmColumns + ") SELECT " + FilmColumns
                    + " FROM papelera.Borradas WHERE Cambio = ? ORDER BY Id",
                { change });
            const int count = changes(database);
            if (count == 0)
                return 0;
            const qint64 newLast = lastRow(database), newFirst = newLast - count + 1;
            // Rows go in in the trash's order, so each takes the next key.
            run(database,
                "UPDATE papelera.Cambios SET Desde = ?2 + (SELECT count(*) FROM papelera.Borradas b WHERE "
                "b.Cambio = ?1 AND b.Id < Cambios.Borrada), Hasta = ?2 + (SELECT count(*) FROM papelera.Borradas b "
                "WHERE b.Cambio = ?1 AND b.Id < Cambios.Borrada), Borrada = NULL "
                "WHERE Borrada IN (SELECT Id FROM papelera.Borradas WHERE Cambio = ?1)",
                { change, newFirst });
            run(database, "DELETE FROM papelera.Borradas WHERE Cambio = ?", { change });
            run(database, "UPDATE papelera.Cambios SET Desde = ?, Hasta = ?, Borrada = NULL, Bytes = 0 WHERE Id = ?",
                { newFirst, newLast, change });
            return newFirst;
        }
    case Deleted:
    case Recovered: {
        // A deletion undone, or a recovery redone, brings the film back; the other way sends it to
        // the trash again. A film already where it should be stays.
        const bool back = undoing == (kind == Deleted);
        if (back)
            return trashRow.isValid() ? fromTrash(database, trashRow.toLongLong()) : first.toLongLong();
        if (first.isValid())
            toTrash(database, first.toLongLong(), 0);
        return 0;
    }
    }
    return 0;
}

bool UndoHistory::clear()
{
    if (!isOn())
        return false;
    Database &database = catalogue();
    bool any = false;
    asOneWrite(database,
        [&] { any = forgetChanges(database, "SELECT Id FROM papelera.Cambios WHERE Sesion = ?", m_session) > 0; });
    return any;
}

QList<DeletedFilm> UndoHistory::deletedFilms() const
{
    QList<DeletedFilm> films;
    if (!isOn())
        return films;
    Statement list(catalogue().handle(),
        "SELECT Id, titulo, Borrada FROM papelera.Borradas WHERE Cambio IS NULL ORDER BY Borrada DESC, Id DESC");
    while (list.step())
        films << DeletedFilm { list.columnInt64(0), list.column(1).toString(),
            QDateTime::fromSecsSinceEpoch(list.columnInt64(2)) };
    return films;
}

qint64 UndoHistory::recover(qint64 id)
{
    if (!isOn())
        return 0;
    Database &database = catalogue();
    qint64 key = 0;
    asOneWrite(database, [&] {
        key = fromTrash(database, id);
        newChange(database, Recovered, key, key, 0);
        trim(database);
    });
    return key;
}

} // namespace vorna
