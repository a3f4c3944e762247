/*
 * Sorts a path by its extension and reduces dropped or pasted data to a single local path; neither
 * step opens the file or checks that it exists.
 */
#include "vorna/catalogue/controls/DroppedFile.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace vorna {

DroppedKind droppedFileKind(const QString &path)
{
    // Only the part after the last dot counts, in either case: "films.csv.TC" gives "tc".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("int"))
        return DroppedKind::Exchange;
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt"))
        return DroppedKind::Csv;
    if (suffix == QLatin1String("tc") || suffix == QLatin1String("xml"))
        return DroppedKind::Tellico;
    return DroppedKind::Other;
}

QString droppedLocalFile(const QMimeData &data)
{
    if (!data.hasUrls())
        return {};
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return {};
    return urls.front().toLocalFile();
}

} // namespace vorna
