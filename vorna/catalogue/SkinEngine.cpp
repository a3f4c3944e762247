/*
 * Reads a skin from a small text file and paints a main window with it through Qt style sheets.
 * Skin::fromFile parses and checks the whole file, LoadSkinFile keeps the result, and ApplySkin
 * turns the kept colours into style sheets, doing nothing until a load has succeeded.
 */
#include "vorna/catalogue/SkinEngine.h"

#include "common/RuntimeError.h"

#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QMenuBar>
#include <QStatusBar>

namespace vorna {

namespace {

constexpr qint64 MaxSkinFileSize = 64 * 1024;

// An empty list means failure: a word that is no "#" colour, or a count outside least to most.
// "#102030 #fff" passes for 1 to 2 but fails for 1 to 1, and a name such as "red" is refused
// although QColor knows it.
QList<QColor> colours(const QString &value, int least, int most)
{
    QList<QColor> result;
    for (const QString &word : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QColor colour = QColor::fromString(word);
        if (!word.startsWith(QLatin1Char('#')) || !colour.isValid())
            return {};
        result << colour;
    }
    return result.size() >= least && result.size() <= most ? result : QList<QColor>();
}

} // namespace

Skin Skin::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw RuntimeError::of(err::FileNotFound, path);
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError::of(err::PermissionDenied, path);
    const RuntimeError notASkin = RuntimeError::of(err::InvalidFileFormat, path);
    // Checked before the file is read into memory; exactly 65536 bytes still pass.
    if (file.size() > MaxSkinFileSize)
        throw notASkin;

    const QString text = QString::fromUtf8(file.readAll());
    QMap<QString, QString> values;
    bool header = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // A trailing comment needs a space before its semicolon: "panel = #fff ; grey" becomes
        // "panel = #fff", while "a;b" stays whole. The later trim also removes the carriage return
        // of a Windows line ending.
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
        // Refuses both a line without an equals sign (-1) and one with an empty key (0).
        if (equals <= 0)
            throw notASkin;
        const QString key = line.left(equals).trimmed();
        if (values.contains(key))
            throw notASkin;
        values.insert(key, line.mid(equals + 1).trimmed());
    }

    static const QStringList keys{QStringLiteral("name"),   QStringLiteral("client"), QStringLiteral("panel"),
                                  QStringLiteral("frame"),  QStringLiteral("caption"), QStringLiteral("label"),
                                  QStringLiteral("menu"),   QStringLiteral("status")};
    // Keys in the map are unique, so an equal count together with the presence test below admits
    // exactly the listed keys; an unknown key fails here or leaves a listed one missing.
    if (!header || values.size() != keys.size())
        throw notASkin;
    for (const QString &key : keys)
        if (!values.contains(key))
            throw notASkin;

    auto one = [&](const QString &key) {
        const QList<QColor> c = colours(values[key], 1, 1);
        if (c.isEmpty())
            throw notASkin;
        return c.first();
    };
    // With least 1 a single colour serves as both first and last, so "client = #fff" gives a flat
    // background. With least 2 both must be written.
    auto pair = [&](const QString &key, int least) {
        const QList<QColor> c = colours(values[key], least, 2);
        if (c.isEmpty())
            throw notASkin;
        return std::pair{c.first(), c.last()};
    };

    Skin skin;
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

void SkinEngine::LoadSkinFile(const QString &path)
{
    // If parsing throws, the assignment never happens and the skin loaded earlier stays in use.
    m_skin = Skin::fromFile(path);
    m_loaded = true;
}

void SkinEngine::ApplySkin(QMainWindow &window, const QList<QLabel *> &skinLabels) const
{
    if (!m_loaded)
        return;
    const Skin &s = m_skin;
    // The name takes the form "#rrggbb" and drops any alpha: "#80ff0000" is written as "#ff0000".
    auto c = [](const QColor &colour) { return colour.name(); };

    if (QWidget *client = window.centralWidget()) {
        // The gradient is tied to the central widget's object name, so child widgets do not each
        // draw it again. The group box rules carry no name and reach every group box inside.
        client->setStyleSheet(
            QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, stop:1 %3); }"
                           "QGroupBox { background: %4; border: 2px groove %5; border-radius: 4px;"
                           " margin-top: 8px; color: %6; }"
                           "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px;"
                           " background: %4; border: 1px solid %5; border-radius: 3px; }")
                .arg(client->objectName(), c(s.clientTop), c(s.clientBottom), c(s.panel), c(s.frame),
                     c(s.caption)));
    }
    for (QLabel *label : skinLabels)
        label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; font-weight: bold; }").arg(c(s.label)));
    window.menuBar()->setStyleSheet(
        QStringLiteral("QMenuBar { background: %1; color: %2; }").arg(c(s.menuBackground), c(s.menuText)));
    window.statusBar()->setStyleSheet(
        QStringLiteral("QStatusBar { background: %1; } QStatusBar QLabel { color: %2; }")
            .arg(c(s.statusBackground), c(s.statusText)));
}

} // namespace vorna
