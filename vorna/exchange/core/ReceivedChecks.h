#pragma once

#include "common/core/RuntimeError.h"

#include <QString>

struct sqlite3;

namespace vorna::exchange {

// A failure met while a received file is checked or read, as it is told: a full or failing disk
// as itself, anything else (a damaged file, a spent budget, a value the catalogue refuses) as the
// unrecognised-format error naming path.
RuntimeError receivedFailure(const RuntimeError &error, const QString &path);

// The checks every received database file passes before anything of it is read, on a connection
// to its private copy. Each raises the unrecognised-format error, naming path.

// Nothing in the file that the engine would compute while checking or reading it. Run first.
void checkNothingComputed(sqlite3 *db, const QString &path);

// The engine's own check of the whole file, with every cell checked on the way.
void checkIntegrity(sqlite3 *db, const QString &path);

// The films table is a table of its own, once.
void checkFilmsTable(sqlite3 *db, const QString &path);

} // namespace vorna::exchange
