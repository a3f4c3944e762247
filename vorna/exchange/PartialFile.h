#pragma once

#include <QString>

namespace vorna::exchange {

// A file built under a name of its own in the target's folder and put in place only when it is
// complete: until commit() it is removed again when it goes out of scope, so that a failure leaves
// neither a half-written file nor a changed target behind. The file stays open and locked while
// its writer lives; the kernel drops the lock when the writer dies, so a partial file whose lock
// can be taken was left by a writer that was killed.
class PartialFile
{
public:
    // Creates a new empty file in the folder; raises the path error when it cannot.
    explicit PartialFile(const QString &folder);
    ~PartialFile();
    PartialFile(const PartialFile &) = delete;
    PartialFile &operator=(const PartialFile &) = delete;

    const QString &path() const { return m_path; }

    // Makes the file a byte copy of source: the file-not-found error when it is missing, the path
    // error when it cannot be copied.
    void copyFrom(const QString &source);

    // Waits until the file is on the disk, then renames it over target, replacing a file of that
    // name in one step.
    void commit(const QString &target);

private:
    QString m_path;
    int m_fd = -1; // holds the lock
    bool m_committed = false;
};

// Removes the partial files in folder whose writer is gone, and nothing else.
void removeAbandonedPartialFiles(const QString &folder);

} // namespace vorna::exchange
