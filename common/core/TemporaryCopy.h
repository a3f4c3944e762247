#pragma once

#include "common/core/PartialFile.h"

#include <QString>
#include <QTemporaryFile>

#include <optional>

namespace vorna {

class ChosenFile;
class LongWork;

// An owner-only file that holds a copy of a chosen file, taken through the chosen file's one open
// descriptor, and goes with the object: whatever lies at the chosen path afterwards is never read.
class TemporaryCopy
{
public:
    // A copy in the temporary folder whose name starts with prefix.
    explicit TemporaryCopy(const QString &prefix);
    // A copy kept as a partial file of folder, which the next start's sweep of that folder removes
    // when a kill leaves it behind. A full or failing disk while copying raises the system's
    // failure naming shown.
    TemporaryCopy(const QString &folder, const QString &shown);

    // Copies the open file from its start, at most maxBytes, each megabyte a step of the work when
    // one is given; false when it is not open, holds more (it grew since it was opened) or the
    // work is cancelled. A read that fails raises the device error naming the chosen file; a write
    // that fails raises a full or failing disk (naming shown, or the copy in the temporary folder).
    bool copy(ChosenFile &chosen, qint64 maxBytes, LongWork *work = nullptr);

    // The copy, until forgetName().
    QString path() const { return m_partial ? m_partial->path() : m_copy.fileName(); }

    // Removes the copy's name once a reader holds it open, where the system lets an open file lose
    // its name: a killed reader then leaves nothing behind. The copy itself goes with the reader.
    // Only for a copy in the temporary folder.
    void forgetName();

private:
    void append(const QByteArray &bytes);
    RuntimeError writeFailure() const;

    QTemporaryFile m_copy;
    std::optional<PartialFile> m_partial;
};

} // namespace vorna
