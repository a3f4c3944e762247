#pragma once

#include <QByteArray>
#include <QString>

namespace vorna::covers {

// The cover temp file: the fixed name "bif_MRL02_NZ03" in a folder of the user's own (created
// owner-only), never in a folder that other users can write to.
QString coverTempPath();

// Replaces the temp file by exactly these bytes. The folder is made private first; whatever
// stands at the path (an older cover, a planted link) is removed and a new file is created, so
// no link is ever followed. A failure raises and leaves no partly written file.
void writeCoverTempFile(const QString &path, const QByteArray &bytes);

// Copies a file's bytes, read once as ChosenFile reads them, to another path, replacing that file
// whole: a failure leaves an existing file as it was.
void copyCoverFile(const QString &from, const QString &to);

} // namespace vorna::covers
