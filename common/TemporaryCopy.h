#pragma once

#include <QString>
#include <QTemporaryFile>

namespace vorna {

class ChosenFile;
class LongWork;

// An owner-only file of the temporary folder that holds a copy of a chosen file, taken through the
// chosen file's one open descriptor, and goes with the object: whatever lies at the chosen path
// afterwards is never read.
class TemporaryCopy
{
public:
    // The copy's name starts with prefix.
    explicit TemporaryCopy(const QString &prefix);

    // Copies the open file from its start, at most maxBytes, each megabyte a step of the work when
    // one is given; false when it holds more (it grew since it was opened), a read or a write
    // fails, or the work is cancelled.
    bool copy(ChosenFile &chosen, qint64 maxBytes, LongWork *work = nullptr);

    // The copy, until forgetName().
    QString path() const { return m_copy.fileName(); }

    // Removes the copy's name once a reader holds it open, where the system lets an open file lose
    // its name: a killed reader then leaves nothing behind. The copy itself goes with the reader.
    void forgetName();

private:
    QTemporaryFile m_copy;
};

} // namespace vorna
