#include "vorna/catalogue/skins/SkinEngine.h"

#include <QColor>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>

namespace vorna {

void SkinEngine::LoadSkinFile(const QString &path)
{
    m_skin = SkinFile::read(path);
    m_loaded = true;
}

void SkinEngine::ApplySkin(QMainWindow &window, const QList<QLabel *> &skinLabels) const
{
    if (!m_loaded)
        return;
    const SkinFile &s = m_skin;
    // Each colour as a style sheet writes it.
    auto c = [](const QString &colour) { return QColor::fromString(colour).name(); };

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
