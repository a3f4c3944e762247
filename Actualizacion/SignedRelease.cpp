/*
 * Turns a trusted comment into a release and decides whether that release may be installed. parse
 * accepts only the fixed form, and refusal then compares the result with the expected file name,
 * the offered version and the running one. The text is only as good as its signature, so it must
 * come from a successful verification, as it does in Form1.
 */
#include "Actualizacion/SignedRelease.h"

#include <QList>
#include <QStringList>

namespace vorna::updater {

namespace {

constexpr auto product = "Vorna";
constexpr auto rollbackMark = "rollback";

QList<qint64> numbers(const QString &version)
{
    // Expects version texts: with at most nine digits a part is 999999999 or less and fits easily.
    QList<qint64> result;
    for (const QString &part : version.split(QLatin1Char('.')))
        result << part.toLongLong();
    return result;
}

bool isFileName(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String(".."))
        return false;
    // A blank would split the name into two fields of the comment, and a slash would make it a
    // path.
    for (const QChar c : text)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return false;
    return true;
}

} // namespace

bool isVersionText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return false;
    for (const QString &part : parts) {
        // "0" passes but "01" does not, so each version has a single spelling and may be compared
        // as plain text.
        if (part.isEmpty() || part.size() > 9 || (part.size() > 1 && part.startsWith(QLatin1Char('0'))))
            return false;
        // The explicit range admits ASCII digits only, where QChar::isDigit would also accept
        // those of other scripts.
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
    }
    return true;
}

int compareVersions(const QString &a, const QString &b)
{
    const QList<qint64> x = numbers(a), y = numbers(b);
    // Parts are compared as numbers: 1.0.10 is newer than 1.0.9, though it sorts before it as
    // text.
    for (qsizetype i = 0; i < 3; ++i)
        if (x.value(i) != y.value(i))
            return x.value(i) < y.value(i) ? -1 : 1;
    return 0;
}

QByteArray SignedRelease::trustedComment() const
{
    // Nothing is checked here; parse gives the release back only if the fields are valid.
    QStringList fields { QString::fromLatin1(product), version, file };
    if (!rollbackFrom.isEmpty())
        fields << QString::fromLatin1(rollbackMark) << rollbackFrom;
    return fields.join(QLatin1Char(' ')).toLatin1();
}

std::optional<SignedRelease> SignedRelease::parse(const QByteArray &trustedComment)
{
    for (const char c : trustedComment)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return std::nullopt;
    // Empty parts are kept, so a doubled blank adds a field and the text no longer fits the form.
    const QStringList fields = QString::fromLatin1(trustedComment).split(QLatin1Char(' '));
    if ((fields.size() != 3 && fields.size() != 5) || fields[0] != QLatin1String(product) || !isVersionText(fields[1])
        || !isFileName(fields[2]))
        return std::nullopt;
    SignedRelease release { fields[1], fields[2], {} };
    // With "rollback 1.0.5" on release 1.0.4 the comparison gives 1 and passes; "rollback 1.0.4"
    // would give 0 and is rejected.
    if (fields.size() == 5) {
        if (fields[3] != QLatin1String(rollbackMark) || !isVersionText(fields[4])
            || compareVersions(fields[4], fields[1]) <= 0)
            return std::nullopt;
        release.rollbackFrom = fields[4];
    }
    return release;
}

std::optional<Refusal> refusal(
    const SignedRelease &release, const QString &fileName, const QString &offered, const QString &running)
{
    // A genuine signature made for a different file also verifies, so the signed name has to be
    // compared as well.
    if (release.file != fileName)
        return Refusal {
            QStringLiteral("su firma es del archivo \"%1\", no del instalador \"%2\"").arg(release.file, fileName)
        };
    if (release.version != offered)
        return Refusal { QStringLiteral(
            "su firma es de la versión %1, pero el fichero de actualización anuncia la versión %2")
                             .arg(release.version, offered) };
    // An equal version gives 0 and passes, so the running version can be installed again.
    if (isVersionText(running) && compareVersions(release.version, running) < 0) {
        if (release.rollbackFrom.isEmpty())
            return Refusal { QStringLiteral("la versión %1 es anterior a la instalada, %2, y el editor no la ha "
                                            "publicado como vuelta atrás")
                                 .arg(release.version, running) };
        // The limit is inclusive: a rollback from 1.0.5 is accepted when 1.0.5 is running and
        // refused when 1.0.6 is.
        if (compareVersions(running, release.rollbackFrom) > 0)
            return Refusal { QStringLiteral("la versión %1 es anterior a la instalada, %2, y el editor la ha "
                                            "publicado como vuelta atrás solo hasta la versión %3")
                                 .arg(release.version, running, release.rollbackFrom) };
    }
    return std::nullopt;
}

} // namespace vorna::updater
