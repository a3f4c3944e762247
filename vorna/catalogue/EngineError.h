#pragma once

#include "common/RuntimeError.h"

struct sqlite3;

namespace vorna {

// The engine's failure as the program's error: a constraint on a column's length is a field too
// small, a lock held by another program a locked record, a missing table a table not found.
RuntimeError engineError(sqlite3 *db, int resultCode);

} // namespace vorna
