#pragma once

#include <QDate>
#include <QString>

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

// Replaces the whole content of the catalogue file by that of the database file from, through
// the engine's own write transaction on the catalogue, so that a failure or a kill leaves the
// catalogue as it was and other programs that have it open see the new content. from must be a
// private, checked file that does not change.
void restoreInto(const QString &from, const QString &catalogue);

} // namespace vorna::backup
