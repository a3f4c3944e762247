#pragma once

#include "common/core/RuntimeError.h"

#include <QByteArray>
#include <QString>

namespace vorna {

// A file built under a name of its own in the target's folder and put in place only when it is
// complete: until commit() it is removed again when it goes out of scope, so that a failure leaves
// neither a half-written file nor a changed target behind. The file stays open and locked while
// its writer lives; the kernel drops the lock when the writer dies, so a partial file whose lock
// can be taken was left by a writer that was killed.
//
// A failing write, sync or rename raises the system's failure naming the target: a full disk as
// disk full, a failing medium as a device error, anything else as the error otherwise.
class PartialFile
{
public:
    // Creates a new empty file in the folder; raises the error otherwise on the folder when it cannot.
    explicit PartialFile(const QString &folder, QString target = {}, int otherwise = err::PathFileAccess);
    ~PartialFile();
    PartialFile(const PartialFile &) = delete;
    PartialFile &operator=(const PartialFile &) = delete;

    const QString &path() const { return m_path; }

    // Makes the file a byte copy of source, opened as ChosenFile opens a file and refused as it
    // refuses one.
    void copyFrom(const QString &source);

    // Appends the bytes.
    void write(const QByteArray &bytes);

    // Waits until the file is on the disk, then renames it over target, replacing a file of that
    // name in one step, and syncs the target's folder so that the rename is on the disk too. A
    // failed sync of the file is a failed write: nothing is renamed.
    void commit(const QString &target);
    void commit() { commit(m_target); }

private:
    RuntimeError failure(int error) const;

    QString m_path;
    QString m_target;
    int m_otherwise;
    int m_fd = -1; // holds the lock
    bool m_committed = false;
};

// Replaces the file at path whole by the bytes, through a partial file in its folder; a failure
// other than a full or failing disk raises the error otherwise on path.
void replaceFile(const QString &path, const QByteArray &bytes, int otherwise);
// The same in a folder whose abandoned partial files were removed already: for many files in one.
void replaceFileInSweptFolder(const QString &path, const QByteArray &bytes, int otherwise);

// Removes the partial files in folder whose writer is gone, and nothing else.
void removeAbandonedPartialFiles(const QString &folder);

} // namespace vorna
