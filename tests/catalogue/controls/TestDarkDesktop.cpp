#include "tests/support/Catalogue.h"
#include "ui_Form1.h"
#include "vorna/catalogue/skins/SkinCommands.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace vorna;
using namespace vorna::test;

namespace {

// A desktop's dark palette, as a dark theme sets it for every program.
QPalette darkPalette()
{
    QPalette dark(QColor(53, 53, 53), QColor(53, 53, 53));
    for (QPalette::ColorRole role :
        { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText })
        dark.setColor(role, QColor(238, 238, 238));
    dark.setColor(QPalette::Base, QColor(45, 45, 45));
    dark.setColor(QPalette::AlternateBase, QColor(60, 60, 60));
    dark.setColor(QPalette::Highlight, QColor(21, 83, 158));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return dark;
}

// The style as a dark desktop makes it: its standard palette is the desktop's.
class DesktopStyle : public QProxyStyle
{
public:
    QPalette standardPalette() const override { return darkPalette(); }
};

// The relative luminance and contrast ratio of the web's accessibility guidelines.
double luminance(const QColor &colour)
{
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a control's text with what lies under it, on the window's pixels: the window is
// drawn with the text and without it; the pixels that differ are the text's, and the one
// farthest from its background is the text's own colour (the others blend it with the
// background), measured against the middle colour of the background under the text.
double textContrast(
    QWidget &window, QWidget &control, const std::function<void(const QString &)> &setText, const QString &text)
{
    const QImage with = window.grab().toImage();
    setText(QString());
    const QImage without = window.grab().toImage();
    setText(text);
    const qreal ratio = with.devicePixelRatio();
    const QRect area(control.mapTo(&window, QPoint(0, 0)) * ratio, control.size() * ratio);
    QColor textColour;
    double farthest = -1;
    QList<double> under;
    QList<QColor> underColours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor drawn = with.pixelColor(x, y), background = without.pixelColor(x, y);
            if (drawn == background)
                continue;
            underColours << background;
            under << luminance(background);
            const double distance = std::abs(luminance(drawn) - luminance(background));
            if (distance > farthest) {
                farthest = distance;
                textColour = drawn;
            }
        }
    if (underColours.isEmpty())
        return 0;
    QList<int> order(under.size());
    std::iota(order.begin(), order.end(), 0);
    std::nth_element(order.begin(), order.begin() + order.size() / 2, order.end(),
        [&](int a, int b) { return under[a] < under[b]; });
    return contrast(textColour, underColours[order[order.size() / 2]]);
}

} // namespace

// Whatever palette the desktop sets, the window keeps its light one: every text of a label, a
// check box or a text box can be read on what lies under it, with each shipped skin.
class TestDarkDesktop : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void everyTextReadable_data();
    void everyTextReadable();
};

void TestDarkDesktop::cleanup()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void TestDarkDesktop::everyTextReadable_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<bool>("darkStyle");
    for (const char *skin : { "chizh.skn", "ambar.skn", "noche.skn" }) {
        QTest::addRow("%s", skin) << QString(skin) << false;
        QTest::addRow("%s, the style's palette dark too", skin) << QString(skin) << true;
    }
}

void TestDarkDesktop::everyTextReadable()
{
    QFETCH(QString, skin);
    QFETCH(bool, darkStyle);
    // The desktop's palette, before the program sets its own.
    if (darkStyle)
        QApplication::setStyle(new DesktopStyle);
    QApplication::setPalette(darkPalette());
    Catalogue catalogue({ { { "titulo", "Casablanca" }, { "Prestamo", "Ana María" },
        { "Observaciones", "Rick's Café Américain" }, { "Vista", true } } });
    catalogue.form.skins().CARGA_SKIN(catalogue.folder.file("Skins/" + skin));
    catalogue.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&catalogue.form));
    QCoreApplication::processEvents();

    QStringList measured;
    auto check = [&](QWidget &control, const QString &text, const std::function<void(const QString &)> &setText) {
        if (!control.isVisibleTo(&catalogue.form) || text.isEmpty())
            return;
        const QSignalBlocker blocker(control);
        const double ratio = textContrast(catalogue.form, control, setText, text);
        const QString name = control.objectName().isEmpty() ? control.metaObject()->className() : control.objectName();
        measured << QStringLiteral("%1 \"%2\": %3").arg(name, text).arg(ratio, 0, 'f', 2);
        if (ratio < 4.5)
            QFAIL(qPrintable(measured.last()));
    };
    for (QLabel *label : catalogue.form.findChildren<QLabel *>())
        check(*label, label->text(), [label](const QString &text) { label->setText(text); });
    for (QCheckBox *box : catalogue.form.findChildren<QCheckBox *>())
        check(*box, box->text(), [box](const QString &text) { box->setText(text); });
    for (QLineEdit *edit : catalogue.form.findChildren<QLineEdit *>())
        check(*edit, edit->text(), [edit](const QString &text) { edit->setText(text); });
    QPlainTextEdit *notes = catalogue.form.ui().Text2;
    check(*notes->viewport(), notes->toPlainText(), [notes](const QString &text) { notes->setPlainText(text); });
    qInfo().noquote() << measured.join("; ");
    // The two captions, the two check boxes, the borrower, the notes and the status bar's two
    // panels with text.
    QVERIFY2(measured.size() >= 8, qPrintable(measured.join("; ")));
}

QTEST_MAIN(TestDarkDesktop)
#include "TestDarkDesktop.moc"
