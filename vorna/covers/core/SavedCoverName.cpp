/*
 * Joins title and suffix, then replaces forbidden characters one for one: "Alien: 3" with "Front"
 * gives "Alien_ 3_Front"; any other lado gives "_Back".
 */
#include "vorna/covers/core/SavedCoverName.h"

namespace vorna::covers {

QString savedCoverName(const QVariant &title, const QString &lado)
{
    QString name
        = title.toString() + (lado == QLatin1String("Front") ? QStringLiteral("_Front") : QStringLiteral("_Back"));
    for (QChar &c : name)
        if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    return name;
}

} // namespace vorna::covers
