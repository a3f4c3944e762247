#pragma once

#include "common/core/ChosenFile.h"
#include "common/core/LongWork.h"
#include "common/core/TemporaryCopy.h"

#include <QString>

namespace vorna::exchange {

// A private copy of a received file, taken through one descriptor: the chosen path is opened
// once, without waiting on a device or a pipe, and following a link only when asked; the open file
// is checked (a regular file, no larger than the cap, starting with the engine's header) and copied,
// no more than the size it had when it was opened, into an owner-only partial file of folder (see
// TemporaryCopy). Whatever lies at the path
// afterwards is never read. A missing or unreadable file raises file not found or permission
// denied, a failing read the device error, anything else the unrecognised-format error, each
// naming the chosen path; a failing write raises a full or failing disk, naming shown (see
// TemporaryCopy::copy).
class ReceivedCopy
{
public:
    // maxBytes: the cap, ChosenFile::NoCap for none. Each piece copied is a step of the work; its
    // cancel raises the cancel error.
    ReceivedCopy(const QString &path, qint64 maxBytes, LongWork &work, const QString &folder, const QString &shown,
        ChosenFile::Links links = ChosenFile::Links::Refuse);

    const QString &path() const { return m_copy.path(); }

private:
    TemporaryCopy m_copy;
};

} // namespace vorna::exchange
