// Verification of minisign signatures, with keys and signatures made at test time.
#include "Actualizacion/Minisign.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/update/Signing.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vorna;
using vorna::test::MinisignTool;
using vorna::test::SigningKey;

// Signatures are made in memory from m_content but checked against m_file on disk, so the two must
// stay equal. Qt Test runs initTestCase first and refuses once for each row of refuses_data.
class TestMinisign : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void verifiesValidSignature();
    void minisignToolAgrees();
    void refuses_data();
    void refuses();

private:
    QTemporaryDir m_folder;
    QString m_file;
    // 17 bytes repeated 500 times: 8500 bytes.
    const QByteArray m_content = QByteArray("#!/bin/sh\nexit 0\n").repeated(500);
};

void TestMinisign::initTestCase()
{
    m_file = m_folder.filePath("update_vorna");
    test::writeAll(m_file, m_content);
}

void TestMinisign::verifiesValidSignature()
{
    const SigningKey key;
    QByteArray trustedComment;
    const auto refused = minisign::verifyFile(
        m_file, key.sign(m_content, "Vorna 1.0.6 update_vorna"), key.publicKeyText(), &trustedComment);
    // An empty result means accepted, so the reason is read only when there is one.
    QVERIFY2(!refused, qPrintable(refused ? refused->reason : QString()));
    QCOMPARE(trustedComment, QByteArray("Vorna 1.0.6 update_vorna"));
    // Line ends written on another system are accepted too.
    QVERIFY(!minisign::verifyFile(m_file, key.sign(m_content).replace("\n", "\r\n"), key.publicKeyText()));
}

void TestMinisign::minisignToolAgrees()
{
    if (!MinisignTool::available())
        QSKIP("minisign is not installed");
    QVERIFY(MinisignTool::generate(m_folder.path()));
    // The tool's -t sets the trusted comment, which must come back below without its line's
    // prefix.
    const auto signature = MinisignTool::sign(m_folder.path(), m_file, { "-t", "Vorna 1.0.6 update_vorna" });
    QVERIFY(signature);
    QByteArray trustedComment;
    const auto refused
        = minisign::verifyFile(m_file, *signature, MinisignTool::publicKeyText(m_folder.path()), &trustedComment);
    QVERIFY2(!refused, qPrintable(refused ? refused->reason : QString()));
    QCOMPARE(trustedComment, QByteArray("Vorna 1.0.6 update_vorna"));

    // And minisign accepts what the test key makes, so the tests' signatures are real ones.
    const SigningKey key;
    // With -V, minisign looks for the signature under the file's name plus .minisig, so the name
    // matters.
    test::writeAll(m_file + ".minisig", key.sign(m_content));
    QProcess verify;
    verify.start("minisign", { "-V", "-q", "-P", key.publicKeyText(), "-m", m_file });
    // False on a failed start or a timeout, so the exit code is only read from a finished run.
    QVERIFY(verify.waitForFinished(30000));
    QCOMPARE(verify.exitCode(), 0);
}

// Each row departs from a valid set of file, signature and key in one respect, and the expected
// reason tells which check must stop it.
void TestMinisign::refuses_data()
{
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QString>("publicKey");
    QTest::addColumn<QString>("reason");

    const SigningKey key;
    const QByteArray good = key.sign(m_content, "Vorna 1.0.6");
    // In minisign's format, index 0 is the untrusted comment, 1 the signature, 2 the trusted
    // comment and 3 the global signature, which covers the signature and the trusted comment.
    const QList<QByteArray> lines = good.split('\n');
    // Works on a copy and joins with the same separator, so all other lines keep their bytes.
    auto withLine = [&](int index, const QByteArray &line) {
        QList<QByteArray> changed = lines;
        changed[index] = line;
        return changed.join('\n');
    };
    // 74 bytes: 2 of algorithm, 8 of key id and 64 of signature.
    const QByteArray signatureBytes = QByteArray::fromBase64(lines[1]);

    QTest::newRow("tampered file") << key.sign(m_content + "x") << key.publicKeyText()
                                   << "la firma no corresponde al archivo";
    // A fresh key has its own id, so the ids already differ. The next row makes them equal, which
    // leaves only the signature itself to tell the keys apart.
    QTest::newRow("other key") << SigningKey().sign(m_content) << key.publicKeyText()
                               << "el archivo se firmó con otra clave";
    QTest::newRow("other key under the same id") << SigningKey().withKeyId(key.keyId).sign(m_content)
                                                 << key.publicKeyText() << "la firma no corresponde al archivo";
    QTest::newRow("trusted comment changed") << withLine(2, "trusted comment: Vorna 9.9.9") << key.publicKeyText()
                                             << "el comentario de confianza no corresponde a su firma";
    // This signature is genuine for the content; the algorithm alone gets it refused.
    QTest::newRow("legacy algorithm") << key.sign(m_content, "timestamp:0", "Ed") << key.publicKeyText()
                                      << "la firma no usa el algoritmo con resumen previo";
    QTest::newRow("no key") << good << QString() << "no hay ninguna clave del editor configurada";
    // A public key is 42 bytes (2 of algorithm, 8 of id, 32 of key); this one has 41.
    QTest::newRow("key too short") << good
                                   << QString::fromLatin1(
                                          QByteArray::fromBase64(key.publicKeyText().toLatin1()).left(41).toBase64())
                                   << "la clave del editor no es una clave pública de minisign";
    // 42 bytes fill exactly 56 base64 characters, so any padding is surplus. Qt's default decoding
    // would ignore it and yield the right key.
    QTest::newRow("key with padding past its end") << good << key.publicKeyText() + "="
                                                   << "la clave del editor no es una clave pública de minisign";
    QTest::newRow("key with a character outside base64")
        << good << "!" + key.publicKeyText().mid(1) << "la clave del editor no es una clave pública de minisign";
    // Qt's default decoding skips blanks and would still give the right 74 bytes, so this row
    // needs a strict reading.
    QTest::newRow("signature with a blank inside") << withLine(1, lines[1].left(10) + ' ' + lines[1].mid(10))
                                                   << key.publicKeyText() << "el archivo de firma está mal formado";
    QTest::newRow("signature without padding") << withLine(1, lines[1].left(lines[1].indexOf('=')))
                                               << key.publicKeyText() << "el archivo de firma está mal formado";
    // 75 bytes encode to 100 characters, as 74 do with their padding, so the text's length would
    // not give this away.
    QTest::newRow("signature too long") << withLine(1, (signatureBytes + "x").toBase64()) << key.publicKeyText()
                                        << "el archivo de firma está mal formado";
    // An Ed25519 signature has 64 bytes; one is cut off here.
    QTest::newRow("global signature too short") << withLine(3, QByteArray::fromBase64(lines[3]).left(63).toBase64())
                                                << key.publicKeyText() << "el archivo de firma está mal formado";
    QTest::newRow("no trusted comment") << withLine(2, "comment: x") << key.publicKeyText()
                                        << "el archivo de firma está mal formado";
    QTest::newRow("missing lines") << lines.mid(0, 2).join('\n') << key.publicKeyText()
                                   << "el archivo de firma está mal formado";
    QTest::newRow("an extra line") << good + "more\n" << key.publicKeyText() << "el archivo de firma está mal formado";
    QTest::newRow("empty") << QByteArray() << key.publicKeyText() << "el archivo de firma está mal formado";
}

void TestMinisign::refuses()
{
    QFETCH(QByteArray, signature);
    QFETCH(QString, publicKey);
    QFETCH(QString, reason);
    // A refusal must leave the caller's variable alone, so that no unverified comment gets out;
    // this value would show a write.
    QByteArray trustedComment = "untouched";
    const auto refused = minisign::verifyFile(m_file, signature, publicKey, &trustedComment);
    QVERIFY(refused);
    QCOMPARE(refused->reason, reason);
    QCOMPARE(trustedComment, QByteArray("untouched"));
}

QTEST_GUILESS_MAIN(TestMinisign)
#include "TestMinisign.moc"
