#pragma once

#include <QString>
#include <QVariant>

namespace vorna::covers {

// The name proposed for saving a cover: the film's title (none gives the suffix alone), then
// "_Front" or "_Back". Characters that a file name cannot hold, path separators among them,
// become "_", so the name always stays inside the folder the dialog opens in.
QString savedCoverName(const QVariant &title, const QString &lado);

} // namespace vorna::covers
