#pragma once

#include "vorna/catalogue/engine/ChangeJournal.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

namespace vorna {

class Data;

// A film kept in the trash after it was deleted.
struct DeletedFilm
{
    qint64 id;
    QString titulo;
    QDateTime deleted;
};

// The changes made to the catalogue since the program started, to undo and redo, and the films
// deleted, kept for a while: both in the trash file beside the catalogue, attached to the
// catalogue view's connection, so that a change and what undoes it are written in one step.
// Each running program keeps its own changes; the changes of a program that ended are forgotten
// when the next one starts. Films are named by their keys while in the catalogue and by their
// trash rows while in the trash; a film brought back gets a new key, and every change of it
// follows it there.
class UndoHistory : public ChangeJournal
{
public:
    // How long a deleted film is kept, and the most changes and bytes a program keeps to undo:
    // past those the oldest changes are forgotten.
    static constexpr int KeptDays = 30;
    static constexpr int MaxChanges = 100;
    static constexpr qint64 MaxBytes = qint64(256) << 20;

    // The trash file beside a catalogue.
    static QString trashFile(const QString &catalogue);

    explicit UndoHistory(Data &Data1);
    ~UndoHistory() override;
    UndoHistory(const UndoHistory &) = delete;
    UndoHistory &operator=(const UndoHistory &) = delete;

    // Starts this program's history on Data1's catalogue: makes the trash file when there is none,
    // forgets the changes of programs that ended and the deleted films past KeptDays. A trash
    // file that cannot be made or read leaves the history off: nothing is kept.
    void start();
    bool isOn() const { return m_session != 0; }

    void editing(Database &database, qint64 key, const std::map<QString, QVariant> &values) override;
    void added(Database &database, qint64 key) override;
    void deleting(Database &database, qint64 key) override;
    // Films of keys first to last added at once (an import), by another connection.
    void addedRange(qint64 first, qint64 last);

    bool canUndo() const;
    bool canRedo() const;
    // Undoes this program's latest change, or redoes its latest undone one: the key of the film
    // it concerns when that film is in the catalogue, else 0. A change whose film is no longer
    // there is forgotten and raises.
    qint64 undo();
    qint64 redo();
    // Forgets every change of this program (the catalogue was replaced); true when there was any.
    bool clear();

    // The films deleted, newest first, and bringing one back (a change of its own): its new key.
    QList<DeletedFilm> deletedFilms() const;
    qint64 recover(qint64 id);

private:
    enum Kind { Edited = 1, Added = 2, Deleted = 3, Recovered = 4 };
    Database &catalogue() const;
    static bool attached(Database &database);
    static void attach(Database &database);
    qint64 newChange(Database &database, Kind kind, qint64 first, qint64 last, qint64 trashRow);
    void forget(Database &database, qint64 change) const;
    // Forgets the changes a query lists by their ids: how many.
    int forgetChanges(Database &database, const QByteArray &query, qint64 parameter) const;
    void trim(Database &database) const;
    qint64 step(bool undoing);
    qint64 apply(Database &database, qint64 change, bool undoing);

    Data &m_data;
    QMetaObject::Connection m_refreshed;
    qint64 m_session = 0;
};

} // namespace vorna
