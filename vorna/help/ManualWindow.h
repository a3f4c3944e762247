#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;

namespace vorna {

// The user's manual, read in a window of its own beside the main window. Links inside the manual
// move within it; links to the web open in the desktop's browser.
class ManualWindow : public QWidget
{
    Q_OBJECT

public:
    // The manual's first page.
    static QUrl home() { return QUrl(QStringLiteral("qrc:/manual/manual.html")); }

    explicit ManualWindow(QWidget *parent = nullptr);

    QTextBrowser &browser() const { return *m_browser; }

private:
    QTextBrowser *m_browser;
};

} // namespace vorna
