/*
 * Shows the manual in a text browser above a row of buttons, all built and wired in the
 * constructor. The browser's own history drives going back and returning to the start, so the
 * window keeps no record of the pages visited.
 */
#include "vorna/help/ManualWindow.h"

#include "vorna/catalogue/controls/ScreenFit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vorna {

ManualWindow::ManualWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("ManualWindow"));
    setWindowTitle(QStringLiteral("Manual de Vorna"));
    m_browser->setObjectName(QStringLiteral("manual"));
    m_browser->setOpenExternalLinks(true);

    auto *back = new QPushButton(QStringLiteral("Atrás"), this);
    auto *contents = new QPushButton(QStringLiteral("Índice"), this);
    auto *close = new QPushButton(QStringLiteral("Cerrar"), this);
    // There is no history yet; from here on backwardAvailable alone switches the button.
    back->setEnabled(false);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(contents, &QPushButton::clicked, m_browser, &QTextBrowser::home);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(contents);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addLayout(buttons);

    // The first source set becomes the one QTextBrowser::home returns to, so this page is also the
    // target of "Índice".
    m_browser->setSource(home());
    // Smaller in proportion on a screen too small for it, as at a large scale.
    resize(fittedClientSize(QSize(860, 720), parent ? parent->screen() : screen()));
}

} // namespace vorna
