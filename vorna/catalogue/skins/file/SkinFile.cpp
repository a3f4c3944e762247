#include "vorna/catalogue/skins/file/SkinFile.h"

#include "common/core/ChosenFile.h"
#include "common/core/RuntimeError.h"

#include <QMap>
#include <QStringList>

#include <utility>

namespace vorna {

namespace {

// The forms QColor reads after "#": 3, 6, 8, 9 or 12 hexadecimal digits.
bool isColourText(const QString &word)
{
    if (!word.startsWith(QLatin1Char('#')))
        return false;
    const qsizetype digits = word.size() - 1;
    if (digits != 3 && digits != 6 && digits != 8 && digits != 9 && digits != 12)
        return false;
    for (qsizetype i = 1; i < word.size(); ++i) {
        const char16_t c = word.at(i).unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

QStringList colours(const QString &value, int least, int most)
{
    QStringList result;
    for (const QString &word : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!isColourText(word))
            return {};
        result << word;
    }
    return result.size() >= least && result.size() <= most ? result : QStringList();
}

} // namespace

SkinFile SkinFile::read(const QString &path)
{
    // A pipe, a device, a folder or a file past the cap is no skin, and is refused before a byte is read.
    const QString text = QString::fromUtf8(readChosenFile(path, MaxSkinFileSize, err::InvalidFileFormat));
    const RuntimeError notASkin = RuntimeError::of(err::InvalidFileFormat, path);
    QMap<QString, QString> values;
    bool header = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (const qsizetype comment = line.indexOf(QLatin1String(" ;")); comment >= 0)
            line.truncate(comment);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (!header) {
            if (line != QLatin1String("[vorna-skin 1]"))
                throw notASkin;
            header = true;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            throw notASkin;
        const QString key = line.left(equals).trimmed();
        if (values.contains(key))
            throw notASkin;
        values.insert(key, line.mid(equals + 1).trimmed());
    }

    static const QStringList keys { QStringLiteral("name"), QStringLiteral("client"), QStringLiteral("panel"),
        QStringLiteral("frame"), QStringLiteral("caption"), QStringLiteral("label"), QStringLiteral("menu"),
        QStringLiteral("status") };
    if (!header || values.size() != keys.size())
        throw notASkin;
    for (const QString &key : keys)
        if (!values.contains(key))
            throw notASkin;

    auto one = [&](const QString &key) {
        const QStringList c = colours(values[key], 1, 1);
        if (c.isEmpty())
            throw notASkin;
        return c.first();
    };
    auto pair = [&](const QString &key, int least) {
        const QStringList c = colours(values[key], least, 2);
        if (c.isEmpty())
            throw notASkin;
        return std::pair { c.first(), c.last() };
    };

    SkinFile skin;
    skin.name = values[QStringLiteral("name")];
    if (skin.name.isEmpty())
        throw notASkin;
    std::tie(skin.clientTop, skin.clientBottom) = pair(QStringLiteral("client"), 1);
    skin.panel = one(QStringLiteral("panel"));
    skin.frame = one(QStringLiteral("frame"));
    skin.caption = one(QStringLiteral("caption"));
    skin.label = one(QStringLiteral("label"));
    std::tie(skin.menuBackground, skin.menuText) = pair(QStringLiteral("menu"), 2);
    std::tie(skin.statusBackground, skin.statusText) = pair(QStringLiteral("status"), 2);
    return skin;
}

} // namespace vorna
