#pragma once

#include "common/core/RuntimeError.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <limits>

namespace vorna {

// A file to read, opened once: without waiting on a pipe or a device, checked through the open
// descriptor to be a regular file no larger than a cap, and then read only through that
// descriptor, so that whatever lies at the path afterwards is never read. Nothing is read until
// asked.
//
// A refused file raises by one rule: a missing file is not found, one that is there but cannot be
// read is permission denied, and so is one that is no regular file or passes the cap, unless the
// reader names another error for a file it cannot use (a skin: invalid format).
class ChosenFile
{
public:
    enum class Links { Follow, Refuse };
    enum class Refusal { None, Missing, Unreadable, NotRegular, TooLarge };
    // For a reader that has no cap of its own.
    static constexpr qint64 NoCap = std::numeric_limits<qint64>::max();

    ChosenFile(const QString &path, qint64 maxBytes, Links links = Links::Follow);
    ~ChosenFile();
    ChosenFile(const ChosenFile &) = delete;
    ChosenFile &operator=(const ChosenFile &) = delete;

    const QString &path() const { return m_path; }
    Refusal refusal() const { return m_refusal; }
    bool isOpen() const { return m_refusal == Refusal::None; }
    // The length when it was opened.
    qint64 size() const { return m_size; }

    // The open file, for reading in pieces; only while isOpen().
    QFile &file() { return m_file; }

    // The whole file from its start, at most the cap, in one buffer of its size. Raises the
    // refusal's error, or the device error when it cannot be read whole.
    QByteArray readAll(int unusable = err::PermissionDenied);

    // Raises the error that tells the refusal, with the path: file not found for a missing file,
    // permission denied for one that cannot be read, and the error unusable for one that is no
    // regular file or passes the cap.
    void raiseIfRefused(int unusable = err::PermissionDenied) const;

private:
    QString m_path;
    int m_fd = -1;
    qint64 m_size = 0;
    Refusal m_refusal = Refusal::Missing;
    QFile m_file;
};

// A file read whole through ChosenFile; raises as ChosenFile::readAll does.
QByteArray readChosenFile(const QString &path, qint64 maxBytes, int unusable = err::PermissionDenied);

} // namespace vorna
