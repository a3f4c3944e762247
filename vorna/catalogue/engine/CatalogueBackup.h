#pragma once

#include "common/core/PartialFile.h"

#include <QDate>
#include <QString>

#include <functional>

struct sqlite3;

namespace vorna {
class LongWork;
}

namespace vorna::backup {

// The proposed name of a backup made on date: "peliculas-AAAA-MM-DD.mdb".
QString backupFileName(const QDate &date);

// Where the catalogue is kept before a restore replaces it: the dated backup name in folder,
// or, when a file of that name is there already, the first free one with "-2", "-3"... added.
QString keptCataloguePath(const QString &folder, const QDate &date);

// Writes a consistent copy of the catalogue file to target with the engine's online backup,
// which reads it as one snapshot however other programs write to it meanwhile. The copy is
// built under a name of its own beside target and checked whole by the engine before it is put
// in place; a failure leaves target as it was. A full or failing disk raises the system's failure
// naming target; a copy that fails its check the unrecognised-format error.
void writeBackup(const QString &catalogue, const QString &target);

// The catalogue a restore puts in place, made of the program's own schema and of nothing else of
// the copy: built as a file of its own in the catalogue's folder, filled by fill in one
// transaction, given the catalogue's key index and checked whole by the engine with every
// constraint of the schema on. The table of counted keys is the engine's own, so the next film's
// key comes after the highest one filled in. A file that fails the check, or a fill that fails
// otherwise than on a full or failing disk, raises the unrecognised-format error naming shown. Each
// instruction batch of the engine is a step of work, whose cancel raises the cancel error. The file
// is removed when it goes out of scope.
class RestoredCatalogue
{
public:
    RestoredCatalogue(
        const QString &catalogue, const QString &shown, const std::function<void(sqlite3 *)> &fill, LongWork &work);

    // Marks the file one version past the catalogue (a change another running program can tell)
    // and replaces the whole content of the catalogue file by it, through the engine's own write
    // transaction on the catalogue, so that a failure or a kill leaves the catalogue as it was and
    // other programs that have it open keep the file and see the new content. The pages are copied
    // a batch a step of work; a cancel leaves the catalogue as it was and raises the cancel error.
    void replace(LongWork &work);

private:
    QString m_catalogue;
    PartialFile m_file;
};

} // namespace vorna::backup
