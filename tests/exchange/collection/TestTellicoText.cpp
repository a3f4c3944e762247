/*
 * Feeds HTML fragments to tellico::plainText and compares the text that comes back. Each row pairs
 * a fragment with the exact text expected, so an extra space or empty line fails it. A separate
 * test sends megabytes of unfinished markup through the same function, where repeated searching
 * would show as a hang.
 */
#include "vorna/exchange/collection/core/TellicoText.h"

#include <QtTest>

using namespace vorna;

class TestTellicoText : public QObject
{
    Q_OBJECT

private slots:
    void plainText_data();
    void plainText();
    void hostileMarkupEndsQuickly();
};

void TestTellicoText::plainText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::addRow("br, each way Tellico and HTML write it")
        << QStringLiteral("uno<br/>dos<br>tres<BR />cuatro") << QStringLiteral("uno\ndos\ntres\ncuatro");
    QTest::addRow("line breaks in the text kept, CR LF as one")
        << QStringLiteral("uno\r\ndos\rtres\ncuatro") << QStringLiteral("uno\ndos\ntres\ncuatro");
    // In "dos<br/>\r\n\ntres" the tag and the CR LF after it count as one break; the second \n is
    // a break of its own and leaves the empty line.
    QTest::addRow("a break after a tag's own is the same break")
        << QStringLiteral("uno<br/>\ndos<br/>\r\n\ntres") << QStringLiteral("uno\ndos\n\ntres");
    QTest::addRow("blocks end lines") << QStringLiteral("<p>uno</p><p>dos</p>\n<ul><li>tres</li><li>cuatro</li></ul>")
                                      << QStringLiteral("uno\ndos\ntres\ncuatro");
    QTest::addRow("inline tags dropped, attributes too")
        << QStringLiteral("<b>negrita</b> y <a href=\"http://example.org/\" target='_blank'>enlace</a>")
        << QStringLiteral("negrita y enlace");
    QTest::addRow("named entities") << QStringLiteral(
        "se&ntilde;al &iquest;s&iacute;? &laquo;&amp;&raquo; &euro;&nbsp;5")
                                    << QStringLiteral("señal ¿sí? «&» € 5");
    // &#128512; lies above U+FFFF, so it has to become a surrogate pair in the QString.
    QTest::addRow("character references")
        << QStringLiteral("&#8212; &#x2014; &#X41;&#241;&#128512;") << QStringLiteral("— — Añ😀");
    QTest::addRow("a line break by reference")
        << QStringLiteral("uno&#10;dos&#13;tres") << QStringLiteral("uno\ndos\ntres");
    // 1114112 is 0x110000, one past the last Unicode code point, and D800 is half of a surrogate
    // pair. An &amp without its semicolon is kept as typed too.
    QTest::addRow("what names nothing stays text") << QStringLiteral("&foo; &#0; &#7; &#xD800; &#1114112; & ; &amp")
                                                   << QStringLiteral("&foo; &#0; &#7; &#xD800; &#1114112; & ; &amp");
    QTest::addRow("a < that starts no tag")
        << QStringLiteral("a < b, 3<4, <- y <") << QStringLiteral("a < b, 3<4, <- y <");
    QTest::addRow("a tag never closed is text") << QStringLiteral("uno <b dos") << QStringLiteral("uno <b dos");
    QTest::addRow("script, style and comments dropped whole")
        << QStringLiteral("a<script>alert('<b>')</script>b<style>p{}</style>c<!-- <br> -->d") << QStringLiteral("abcd");
    QTest::addRow("blank lines around trimmed")
        << QStringLiteral("<br/><p>\n uno \n</p><br/>") << QStringLiteral("uno");
}

void TestTellicoText::plainText()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(tellico::plainText(html), text);
}

void TestTellicoText::hostileMarkupEndsQuickly()
{
    // Unclosed tags and ampersands with no end: each is looked at once, not searched for again.
    const QString tags = QStringLiteral("<a").repeated(2 << 20);
    // 2 << 20 repeats of two characters make over four million; a search to the end from each <
    // would take trillions of steps.
    QCOMPARE(tellico::plainText(tags), tags);
    const QString ampersands = QStringLiteral("&").repeated(4 << 20);
    QCOMPARE(tellico::plainText(ampersands), ampersands);
    // A comment never closed swallows the rest of the text, unlike an unclosed tag, which stays.
    QCOMPARE(tellico::plainText(QStringLiteral("<!--") + QString(1 << 20, QLatin1Char('x'))), QString());
}

QTEST_GUILESS_MAIN(TestTellicoText)
#include "TestTellicoText.moc"
