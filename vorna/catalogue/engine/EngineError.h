#pragma once

#include "common/core/RuntimeError.h"

struct sqlite3;

namespace vorna {

// The engine's failure as the program's error: a constraint on a column's length is a field too
// small, a lock held by another program a locked record, a missing table a table not found. After
// a full or failing disk, what the failed write left in the file is rolled back first.
RuntimeError engineError(sqlite3 *db, int resultCode);

} // namespace vorna
