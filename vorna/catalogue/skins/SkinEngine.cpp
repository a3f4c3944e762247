#include "vorna/catalogue/skins/SkinEngine.h"

#include "vorna/catalogue/skins/file/SkinFile.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>

namespace vorna {

Skin Skin::fromFile(const QString &path)
{
    const SkinFile file = SkinFile::read(path);
    auto c = [](const QString &text) { return QColor::fromString(text); };
    Skin skin;
    skin.name = file.name;
    skin.clientTop = c(file.clientTop);
    skin.clientBottom = c(file.clientBottom);
    skin.panel = c(file.panel);
    skin.frame = c(file.frame);
    skin.caption = c(file.caption);
    skin.label = c(file.label);
    skin.menuBackground = c(file.menuBackground);
    skin.menuText = c(file.menuText);
    skin.statusBackground = c(file.statusBackground);
    skin.statusText = c(file.statusText);
    return skin;
}

void SkinEngine::LoadSkinFile(const QString &path)
{
    m_skin = Skin::fromFile(path);
    m_loaded = true;
}

void SkinEngine::ApplySkin(QMainWindow &window, const QList<QLabel *> &skinLabels) const
{
    if (!m_loaded)
        return;
    const Skin &s = m_skin;
    auto c = [](const QColor &colour) { return colour.name(); };

    QWidget *client = window.centralWidget();
    // A window too large for its screen holds its client area in a scroll area.
    if (auto *scroll = qobject_cast<QScrollArea *>(client))
        client = scroll->widget();
    if (client) {
        client->setStyleSheet(
            QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, stop:1 %3); }"
                           "QGroupBox { background: %4; border: 2px groove %5; border-radius: 4px;"
                           " margin-top: 8px; color: %6; }"
                           "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px;"
                           " background: %4; border: 1px solid %5; border-radius: 3px; }")
                .arg(client->objectName(), c(s.clientTop), c(s.clientBottom), c(s.panel), c(s.frame), c(s.caption)));
    }
    for (QLabel *label : skinLabels)
        label->setStyleSheet(
            QStringLiteral("QLabel { color: %1; background: transparent; font-weight: bold; }").arg(c(s.label)));
    window.menuBar()->setStyleSheet(
        QStringLiteral("QMenuBar { background: %1; color: %2; }").arg(c(s.menuBackground), c(s.menuText)));
    window.statusBar()->setStyleSheet(QStringLiteral("QStatusBar { background: %1; } QStatusBar QLabel { color: %2; }")
                                          .arg(c(s.statusBackground), c(s.statusText)));
}

} // namespace vorna
