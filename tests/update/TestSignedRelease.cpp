// The fixed form of the installer signature's trusted comment, and what the updater accepts.
#include "Actualizacion/SignedRelease.h"

#include <QtTest>

using namespace vorna::updater;

// Checks how an installer signature's trusted comment is read and when the release it names is
// turned down. QTest runs each test slot once per row of the `_data` slot with the same name, so a
// new case is a new row. The comment text goes through `SignedRelease::parse`, and the parsed
// release then goes to the free function `refusal` with the announced and the running version. No
// state passes between rows, and neither network nor files are used.
class TestSignedRelease : public QObject
{
    Q_OBJECT

private slots:
    void parsesTheFixedForm_data();
    void parsesTheFixedForm();
    void refusesOtherForms_data();
    void refusesOtherForms();
    void comparesVersionsByNumber_data();
    void comparesVersionsByNumber();
    void refusal_data();
    void refusal();
};

void TestSignedRelease::parsesTheFixedForm_data()
{
    QTest::addColumn<QByteArray>("comment");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("rollbackFrom");
    QTest::newRow("release") << QByteArray("Vorna 1.0.6 update_vorna") << "1.0.6"
                             << "update_vorna" << QString();
    QTest::newRow("Windows installer") << QByteArray("Vorna 2.10.0 update_vorna.exe") << "2.10.0"
                                       << "update_vorna.exe" << QString();
    QTest::newRow("rollback") << QByteArray("Vorna 1.0.4 update_vorna rollback 1.0.5") << "1.0.4"
                              << "update_vorna"
                              << "1.0.5";
    QTest::newRow("zeros") << QByteArray("Vorna 0.0.0 update_vorna") << "0.0.0"
                           << "update_vorna" << QString();
}

void TestSignedRelease::parsesTheFixedForm()
{
    QFETCH(QByteArray, comment);
    QFETCH(QString, version);
    QFETCH(QString, file);
    QFETCH(QString, rollbackFrom);
    const std::optional<SignedRelease> release = SignedRelease::parse(comment);
    // QVERIFY leaves the function on failure, so the dereferences below run only when there is a
    // value.
    QVERIFY(release);
    QCOMPARE(release->version, version);
    QCOMPARE(release->file, file);
    QCOMPARE(release->rollbackFrom, rollbackFrom);
    // Round trip: writing the parsed fields out again must give the same bytes, so parsing may not
    // normalise or drop anything.
    QCOMPARE(release->trustedComment(), comment);
}

// Each row departs from the accepted form in one respect, so a row that starts to parse points at
// the rule that was loosened.
void TestSignedRelease::refusesOtherForms_data()
{
    QTest::addColumn<QByteArray>("comment");
    QTest::newRow("the old form, without the file") << QByteArray("Vorna 1.0.4");
    QTest::newRow("minisign's default") << QByteArray("timestamp:1700000000\tfile:update_vorna\thashed");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("another product") << QByteArray("Other 1.0.6 update_vorna");
    QTest::newRow("lower case") << QByteArray("vorna 1.0.6 update_vorna");
    QTest::newRow("two blanks") << QByteArray("Vorna  1.0.6 update_vorna");
    QTest::newRow("trailing blank") << QByteArray("Vorna 1.0.6 update_vorna ");
    QTest::newRow("tab") << QByteArray("Vorna\t1.0.6 update_vorna");
    // By number, 06 and 6 are equal. Refusing the zero leaves one spelling per version, which
    // matters because the announced version is compared as text in `refusal`.
    QTest::newRow("leading zero") << QByteArray("Vorna 1.0.06 update_vorna");
    QTest::newRow("two numbers") << QByteArray("Vorna 1.0 update_vorna");
    QTest::newRow("four numbers") << QByteArray("Vorna 1.0.6.1 update_vorna");
    // Number parsers such as `QString::toInt` take a leading plus, so digits have to be checked
    // separately.
    QTest::newRow("sign") << QByteArray("Vorna 1.0.+6 update_vorna");
    // Ten digits, yet 1234567890 still fits a 32-bit int. The row therefore tests a limit on
    // length, not on overflow.
    QTest::newRow("too long a number") << QByteArray("Vorna 1.0.1234567890 update_vorna");
    // The file field is a bare name: a path separator is refused here, and `..` in the next row
    // although it has no separator.
    QTest::newRow("file with a folder") << QByteArray("Vorna 1.0.6 ../update_vorna");
    QTest::newRow("file dot dot") << QByteArray("Vorna 1.0.6 ..");
    QTest::newRow("rollback without version") << QByteArray("Vorna 1.0.4 update_vorna rollback");
    // A rollback must lead to a version below the one it names: 1.0.6 is above 1.0.5, and in the
    // next row 1.0.5 equals it. Both are refused while parsing, before the running version is
    // known.
    QTest::newRow("rollback to a newer version") << QByteArray("Vorna 1.0.6 update_vorna rollback 1.0.5");
    QTest::newRow("rollback from the same version") << QByteArray("Vorna 1.0.5 update_vorna rollback 1.0.5");
    QTest::newRow("another mark") << QByteArray("Vorna 1.0.4 update_vorna downgrade 1.0.5");
    QTest::newRow("extra field") << QByteArray("Vorna 1.0.4 update_vorna rollback 1.0.5 x");
    QTest::newRow("a byte above 0x7f") << QByteArray("Vorna 1.0.6 update_vorn\xe1");
    // The size is given because the constructor would otherwise stop at the zero byte. The visible
    // text is 24 bytes and the zero is the 25th; without it this row would be the valid release
    // comment.
    QTest::newRow("a zero byte") << QByteArray("Vorna 1.0.6 update_vorna\0", 25);
}

void TestSignedRelease::refusesOtherForms()
{
    QFETCH(QByteArray, comment);
    QVERIFY(!SignedRelease::parse(comment));
}

// `order` is the sign expected from comparing a with b. The rows with 10 come out the other way
// round when compared as text, for instance "1.0.10" sorts before "1.0.9".
void TestSignedRelease::comparesVersionsByNumber_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("equal") << "1.0.5"
                           << "1.0.5" << 0;
    QTest::newRow("older revision") << "1.0.4"
                                    << "1.0.5" << -1;
    QTest::newRow("1.0.10 after 1.0.9") << "1.0.10"
                                        << "1.0.9" << 1;
    QTest::newRow("minor before revision") << "1.1.0"
                                           << "1.0.99" << 1;
    QTest::newRow("major first") << "2.0.0"
                                 << "10.0.0" << -1;
}

void TestSignedRelease::comparesVersionsByNumber()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    // Both texts are checked to be versions first, so a mistyped row fails here and not in the
    // comparison.
    QVERIFY(isVersionText(a) && isVersionText(b));
    // Only the sign of the result counts. `qBound` clamps it to -1..1, so a result of -9 would
    // pass as -1.
    QCOMPARE(qBound(-1, compareVersions(a, b), 1), order);
    // Swapping the arguments must flip the sign, and equal versions must give 0 both ways.
    QCOMPARE(qBound(-1, compareVersions(b, a), 1), -order);
}

// `offered` is the version announced by update.upd, `running` the installed one. An empty `reason`
// means the release is accepted; otherwise the text must match to the letter.
void TestSignedRelease::refusal_data()
{
    QTest::addColumn<QByteArray>("comment");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("running");
    QTest::addColumn<QString>("reason");
    QTest::newRow("newer release") << QByteArray("Vorna 1.0.6 update_vorna") << "1.0.6"
                                   << "1.0.5" << QString();
    QTest::newRow("the running version again") << QByteArray("Vorna 1.0.5 update_vorna") << "1.0.5"
                                               << "1.0.5" << QString();
    // Two objections apply here, since 1.0.4 is neither the announced 1.0.7 nor as new as the
    // running 1.0.5. The expected text fixes that the mismatch is reported first.
    QTest::newRow("replayed old release under a newer update.upd")
        << QByteArray("Vorna 1.0.4 update_vorna") << "1.0.7"
        << "1.0.5"
        << "su firma es de la versión 1.0.4, pero el fichero de actualización anuncia la versión 1.0.7";
    // The signed and the announced version are compared as text, so "1.0.6 " differs from "1.0.6",
    // and the blank shows up in the message.
    QTest::newRow("update.upd with a blank after the version")
        << QByteArray("Vorna 1.0.6 update_vorna") << "1.0.6 "
        << "1.0.5"
        << "su firma es de la versión 1.0.6, pero el fichero de actualización anuncia la versión 1.0.6 ";
    QTest::newRow("older release without the mark")
        << QByteArray("Vorna 1.0.4 update_vorna") << "1.0.4"
        << "1.0.5"
        << "la versión 1.0.4 es anterior a la instalada, 1.0.5, y el editor no la ha publicado como vuelta atrás";
    QTest::newRow("rollback") << QByteArray("Vorna 1.0.4 update_vorna rollback 1.0.5") << "1.0.4"
                              << "1.0.5" << QString();
    // The version after the mark is an upper bound, not an exact match: a rollback from 1.0.9 also
    // covers the running 1.0.5. The row above shows that the bound itself is included.
    QTest::newRow("rollback from a newer version") << QByteArray("Vorna 1.0.4 update_vorna rollback 1.0.9") << "1.0.4"
                                                   << "1.0.5" << QString();
    QTest::newRow("rollback replayed on a later release")
        << QByteArray("Vorna 1.0.4 update_vorna rollback 1.0.5") << "1.0.4"
        << "1.0.6"
        << "la versión 1.0.4 es anterior a la instalada, 1.0.6, y el editor la ha publicado como vuelta atrás solo "
           "hasta la versión 1.0.5";
    // `parse` accepts notes.txt as a file name. It is `refusal` that ties the signature to the
    // installer's name.
    QTest::newRow("moved signature") << QByteArray("Vorna 1.0.6 notes.txt") << "1.0.6"
                                     << "1.0.5"
                                     << "su firma es del archivo \"notes.txt\", no del instalador \"update_vorna\"";
    QTest::newRow("1.0.10 over 1.0.9") << QByteArray("Vorna 1.0.10 update_vorna") << "1.0.10"
                                       << "1.0.9" << QString();
    QTest::newRow("1.0.9 over 1.0.10") << QByteArray("Vorna 1.0.9 update_vorna") << "1.0.9"
                                       << "1.0.10"
                                       << "la versión 1.0.9 es anterior a la instalada, 1.0.10, y el editor no la ha "
                                          "publicado como vuelta atrás";
}

void TestSignedRelease::refusal()
{
    QFETCH(QByteArray, comment);
    QFETCH(QString, offered);
    QFETCH(QString, running);
    QFETCH(QString, reason);
    const std::optional<SignedRelease> release = SignedRelease::parse(comment);
    QVERIFY(release);
    // The full qualification is needed: inside this class the plain name `refusal` finds the test
    // slot and hides the function under test.
    const auto refused = vorna::updater::refusal(*release, "update_vorna", offered, running);
    // Checks both directions at once: a reason where none is expected fails, and so does a missing
    // one.
    QCOMPARE(refused.has_value(), !reason.isEmpty());
    if (refused)
        QCOMPARE(refused->reason, reason);
}

QTEST_GUILESS_MAIN(TestSignedRelease)
#include "TestSignedRelease.moc"
