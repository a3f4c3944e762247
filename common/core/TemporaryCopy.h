#pragma once

#include "common/core/PartialFile.h"

#include <QString>

namespace vorna {

class ChosenFile;
class LongWork;

// An owner-only file that holds a copy of a chosen file, taken through the chosen file's one open
// descriptor, and goes with the object: whatever lies at the chosen path afterwards is never read.
// The copy is a partial file of folder, which the next start's sweep of that folder removes when a
// kill leaves it behind. A full or failing disk while copying raises the system's failure naming
// shown.
class TemporaryCopy
{
public:
    TemporaryCopy(const QString &folder, const QString &shown);

    // Copies the open file from its start, at most maxBytes, each megabyte a step of the work when
    // one is given; false when it is not open, holds more (it grew since it was opened) or the
    // work is cancelled. A read that fails raises the device error naming the chosen file; a write
    // that fails raises a full or failing disk, naming shown.
    bool copy(ChosenFile &chosen, qint64 maxBytes, LongWork *work = nullptr);

    const QString &path() const { return m_partial.path(); }

private:
    PartialFile m_partial;
};

} // namespace vorna
