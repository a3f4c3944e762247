#pragma once

#include <QString>

namespace vorna::test {

// What a user may choose in an open dialog that is no regular file within a cap, each named by
// its kind: "a pipe", "a link to a pipe", "a link to /dev/zero", "a folder" and "a file past the
// cap" (a sparse file one byte longer than the cap).

// Adds the column "kind" and a row for each of them to the data of the test that runs.
void addHostileChoiceRows();

// Makes the kind at the path, whose folder exists; false when it cannot be made.
bool makeHostileChoice(const QString &kind, const QString &path, qint64 cap);

} // namespace vorna::test
