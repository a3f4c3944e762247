/*
 * Runs tables of sample strings through compareText, likeMatches and containsPattern and checks
 * the order or match each pair gives. A function ending in _data fills the rows, and Qt Test then
 * calls its namesake once for each row. compareText takes UTF-8 bytes with their lengths, while
 * the two pattern functions take QString. Rows share no state, so one can be added or moved
 * without touching the others.
 */
#include "vorna/catalogue/engine/TextCompare.h"

#include <QtTest>

using namespace vorna;

class TestTextCompare : public QObject
{
    Q_OBJECT

private slots:
    void order_data();
    void order();
    void like_data();
    void like();
    void containsPatternIsLiteral_data();
    void containsPatternIsLiteral();
};

// Rows state only the direction of a comparison, so the size of the number compareText returns is
// left open.
static int sign(int value)
{
    // For -7 this is 0 - 1 = -1, for 7 it is 1 - 0 = 1, and for 0 it is 0.
    return (value > 0) - (value < 0);
}

// The expected value is the sign of a against b. One direction per pair is enough, because order()
// also checks the swapped pair.
void TestTextCompare::order_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");

    QTest::newRow("ascii case ignored") << "casablanca"
                                        << "CASABLANCA" << 0;
    QTest::newRow("ascii order") << "Alien"
                                 << "blade runner" << -1;
    QTest::newRow("prefix first") << "Rocky"
                                  << "Rocky II" << -1;
    QTest::newRow("accent case ignored") << "ÁNGEL"
                                         << "ángel" << 0;
    QTest::newRow("ñ case ignored") << "ÑANDÚ"
                                    << "ñandú" << 0;
    // Á sorts among the A's. By code point it would come after B.
    QTest::newRow("accent with its base letter") << "Ángel"
                                                 << "Bambi" << -1;
    // With all letters tied, the accent decides and the plain form goes first.
    QTest::newRow("accent after base on a tie") << "Angel"
                                                << "Ángel" << -1;
    // Accents count only after the letters: "Angelus" is longer, so it goes last although "Ángel"
    // has the accent.
    QTest::newRow("accent does not outweigh later letters") << "Ángel"
                                                            << "Angelus" << -1;
    // Unlike Á, ñ is a letter of its own: "Nz" precedes "Ña" even though z is after a. The next
    // row sets its upper bound at o.
    QTest::newRow("ñ after every n") << "Nz"
                                     << "Ña" << -1;
    QTest::newRow("ñ before o") << "Ñu"
                                << "Oa" << -1;
    QTest::newRow("mixed ascii and not") << "el"
                                         << "Él" << -1;
    QTest::newRow("empty first") << ""
                                 << "a" << -1;
    // ß and SS must not compare as equal, so folding that turns one into the other would break
    // this row.
    QTest::newRow("german sharp s lower") << "straße"
                                          << "STRASSE" << 1;
    // The first difference: ASCII against ASCII, ASCII against not, in either case.
    QTest::newRow("symbol before letters in either case") << "_x"
                                                          << "Ax" << -1;
    // '[' lies after 'Z' but before 'z' in ASCII, so this order holds when letters are compared in
    // lower case and reverses in upper case.
    QTest::newRow("bracket before letters in either case") << "[x"
                                                           << "Zx" << -1;
    // In UTF-8 é starts with a byte above all of ASCII, so comparing raw bytes would put it after
    // f. This row and the next hold it between d and f.
    QTest::newRow("accent against a later ascii letter") << "é"
                                                         << "f" << -1;
    QTest::newRow("accent against an earlier ascii letter") << "É"
                                                            << "d" << 1;
    QTest::newRow("accent ties its base, a later letter decides") << "ángel"
                                                                  << "ANGELA" << -1;
    QTest::newRow("ascii prefix then ñ against n") << "cana"
                                                   << "CAÑA" << -1;
    QTest::newRow("ascii prefix then ñ against o") << "CAÑA"
                                                   << "caoa" << -1;
    QTest::newRow("letter beyond latin after z") << "Ωmega"
                                                 << "zeta" << 1;
    QTest::newRow("equal prefix, longer second") << "abc"
                                                 << "ABCD" << -1;
    // The tail starts with a non-ASCII byte sequence, but "abc" has already ended, so length
    // decides as in the row above.
    QTest::newRow("equal prefix, accent in the tail") << "abc"
                                                      << "ABCá" << -1;
}

void TestTextCompare::order()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    // Lengths passed on are bytes, not characters: "Ñu" counts 3. The arrays are named so that
    // they outlive the pointers taken from them.
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    QCOMPARE(sign(compareText(x.constData(), int(x.size()), y.constData(), int(y.size()))), expected);
    // Swapping the arguments must flip the sign, which sorting relies on; a tie stays 0.
    QCOMPARE(sign(compareText(y.constData(), int(y.size()), x.constData(), int(x.size()))), -expected);
    // A shared prefix, whatever its letter case, leaves the order as it was.
    for (const auto &[first, second] : { std::pair("la ", "LA "), std::pair("Ágora ", "ágora ") }) {
        // One prefix is plain ASCII and the other opens with a two-byte letter. "Ñu" against "Oa"
        // becomes "Ágora Ñu" against "ágora Oa" and is still -1.
        const QByteArray px = first + x, py = second + y;
        QCOMPARE(sign(compareText(px.constData(), int(px.size()), py.constData(), int(py.size()))), expected);
    }
}

// Patterns use * for any run, ? for one character, # for a digit and brackets for a set, and must
// cover the whole text.
void TestTextCompare::like_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");

    QTest::newRow("star any run") << "La guerra de las galaxias"
                                  << "*guerra*" << true;
    QTest::newRow("star empty run") << "guerra"
                                    << "*guerra*" << true;
    QTest::newRow("case ignored") << "LA GUERRA"
                                  << "*guerra*" << true;
    QTest::newRow("accent case ignored") << "El ÁNGEL"
                                         << "*ángel*" << true;
    // Here á and a are different letters, whereas in order() they tie until the end.
    QTest::newRow("accent is not its base") << "Angel"
                                            << "*ángel*" << false;
    QTest::newRow("no match") << "Alien"
                              << "*guerra*" << false;
    // "pelí " agrees for four letters and then fails, so the search has to go on to the later
    // "película 12".
    QTest::newRow("run after a false start") << "ppp pelí película 12"
                                             << "*película 12*" << true;
    QTest::newRow("run in capitals after accents") << "Ñandú: LA PELÍCULA 12"
                                                   << "*película 12*" << true;
    QTest::newRow("run cut at the end") << "la pelícu"
                                        << "*película*" << false;
    // U+212A folds to k but is not ASCII, so looking for just the bytes k and K would miss it.
    QTest::newRow("kelvin sign is a k") << "5 \u212Aelvin"
                                        << "*kelvin*" << true;
    // U+017F is already lower case, so lower-casing alone would not turn it into s.
    QTest::newRow("long s is an s") << "La \u017Fombra"
                                    << "*sombra*" << true;
    QTest::newRow("long s inside a run") << "Cla\u017Fe"
                                         << "*clase*" << true;
    QTest::newRow("question one char") << "Rocky 2"
                                       << "Rocky ?" << true;
    QTest::newRow("question not zero chars") << "Rocky "
                                             << "Rocky ?" << false;
    QTest::newRow("hash digit") << "Rocky 2"
                                << "Rocky #" << true;
    QTest::newRow("hash not a letter") << "Rocky X"
                                       << "Rocky #" << false;
    QTest::newRow("set") << "Bat"
                         << "[BCR]at" << true;
    QTest::newRow("set case ignored") << "cat"
                                      << "[BCR]at" << true;
    QTest::newRow("range") << "Mat"
                           << "[a-z]at" << true;
    QTest::newRow("negated set") << "Mat"
                                 << "[!M]at" << false;
    // Inside brackets the star is an ordinary character; the next row shows that it no longer
    // matches everything.
    QTest::newRow("literal star in brackets") << "M*A*S*H"
                                              << "*[*]*" << true;
    QTest::newRow("literal star absent") << "MASH"
                                         << "*[*]*" << false;
    QTest::newRow("percent is literal") << "100%"
                                        << "*%" << true;
    // In SQL's LIKE, "1%" would match "100"; here % and _ stand for themselves.
    QTest::newRow("percent is no wildcard") << "100"
                                            << "1%" << false;
    QTest::newRow("underscore is no wildcard") << "ab"
                                               << "a_" << false;
    QTest::newRow("unclosed bracket literal") << "a[b"
                                              << "a[b" << true;
    // The second star has to take "aaa" so that the closing "ab" meets the end of the text.
    QTest::newRow("backtracking") << "aaaaab"
                                  << "*a*ab" << true;
    QTest::newRow("whole text") << "Alien"
                                << "Alien" << true;
    QTest::newRow("whole text only") << "Aliens"
                                     << "Alien" << false;
}

void TestTextCompare::like()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(likeMatches(text, pattern), matches);
}

// The lacking text is a near miss: "Nº 9" would match if # still meant a digit, and "Un a dos" if
// [a] were still a set.
void TestTextCompare::containsPatternIsLiteral_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("contains");
    QTest::addColumn<QString>("lacks");

    QTest::newRow("apostrophe") << "d'"
                                << "Los d'Artagnan"
                                << "Los dArtagnan";
    QTest::newRow("star") << "*"
                          << "M*A*S*H"
                          << "MASH";
    QTest::newRow("question") << "?"
                              << "¿Quién?"
                              << "Quién";
    QTest::newRow("hash") << "#"
                          << "Nº #9"
                          << "Nº 9";
    QTest::newRow("brackets") << "[a]"
                              << "Un [a] dos"
                              << "Un a dos";
    QTest::newRow("closing bracket") << "]"
                                     << "a]b"
                                     << "ab";
    QTest::newRow("bang") << "[!"
                          << "x[!y"
                          << "x!y";
    QTest::newRow("percent underscore") << "%_"
                                        << "50%_off"
                                        << "50% off";
    QTest::newRow("backslash") << "\\"
                               << "C:\\films"
                               << "C:/films";
    // Trimming the needle to "de" would make it match "Lode ayer".
    QTest::newRow("blanks kept") << " de "
                                 << "Lo de ayer"
                                 << "Lode ayer";
    QTest::newRow("case ignored") << "ÁNGEL"
                                  << "el ángel"
                                  << "el angel";
}

void TestTextCompare::containsPatternIsLiteral()
{
    QFETCH(QString, needle);
    QFETCH(QString, contains);
    QFETCH(QString, lacks);
    const QString pattern = containsPattern(needle);
    QVERIFY(likeMatches(contains, pattern));
    // The needle alone is the shortest text that contains it, so whatever surrounds it in the
    // pattern must accept nothing.
    QVERIFY(likeMatches(needle, pattern));
    QVERIFY(!likeMatches(lacks, pattern));
}

QTEST_GUILESS_MAIN(TestTextCompare)
#include "TestTextCompare.moc"
