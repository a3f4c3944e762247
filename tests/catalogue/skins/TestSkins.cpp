/*
 * Tests the reading of skin files and the styling of one window with a loaded skin. A single valid
 * text, goodSkin, is the base: the refusal rows made from it spoil one thing each, the size test
 * pads it up to the limit, and the styling test writes it out as it is. Those files go through a
 * temporary directory and SkinEngine::LoadSkinFile, while the shipped skins are read from the
 * built program folder with SkinFile::read.
 */
#include "common/core/RuntimeError.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ProgramFolderFixture.h"
#include "vorna/catalogue/skins/SkinEngine.h"
#include "vorna/catalogue/skins/file/SkinFile.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QtTest>

using namespace vorna;
using vorna::test::expectError;

class TestSkins : public QObject
{
    Q_OBJECT

private slots:
    void shippedSkinsLoadAndDiffer();
    void refused_data();
    void refused();
    void skinUpToTheCapLoads();
    void appliesToOneWindowOnly();
};

static const QByteArray goodSkin = "; a comment\n[vorna-skin 1]\nname = Prueba\nclient = #101010 #202020\n"
                                   "panel = #ffffff\nframe = #303030 ; border\ncaption = #404040\nlabel = #505050\n"
                                   "menu = #606060 #707070\nstatus = #808080 #909090\n";

void TestSkins::shippedSkinsLoadAndDiffer()
{
    const QDir skins(vorna::test::ProgramFolderFixture::builtProgramFolder() + "/Skins");
    const QStringList files = skins.entryList({ "*.skn" });
    QVERIFY(files.contains("chizh.skn"));
    QVERIFY(files.size() >= 3);
    // The set drops repeats, so two skins with the same top client colour leave it smaller than
    // the file list. name() gives the #rrggbb form, so two spellings of one colour count as one.
    QSet<QString> clients;
    for (const QString &file : files) {
        const SkinFile skin = SkinFile::read(skins.filePath(file));
        QVERIFY(!skin.name.isEmpty());
        clients << QColor::fromString(skin.clientTop).name();
    }
    QCOMPARE(clients.size(), files.size());
}

void TestSkins::refused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    // replace() changes the array it is called on, so the rows work on copies of the const
    // goodSkin.
    QTest::newRow("no header") << QByteArray(goodSkin).replace("[vorna-skin 1]\n", "");
    QTest::newRow("other version") << QByteArray(goodSkin).replace("[vorna-skin 1]", "[vorna-skin 2]");
    QTest::newRow("missing key") << QByteArray(goodSkin).replace("label = #505050\n", "");
    QTest::newRow("unknown key") << QByteArray(goodSkin) + "shadow = #000000\n";
    QTest::newRow("twice the same key") << QByteArray(goodSkin) + "panel = #000000\n";
    QTest::newRow("not a colour") << QByteArray(goodSkin).replace("#ffffff", "white");
    QTest::newRow("bad colour") << QByteArray(goodSkin).replace("#ffffff", "#fffffg");
    QTest::newRow("one colour where two are needed") << QByteArray(goodSkin).replace("#606060 #707070", "#606060");
    // The length is given because the text holds zero bytes: 16 for the header with its closing
    // zero and 4 after it make 20.
    QTest::newRow("binary") << QByteArray("SQLite format 3\0\x10\x00\x01\x01", 20);
    // A semicolon begins a comment, so the length is all there is to refuse here.
    QTest::newRow("too large") << QByteArray(goodSkin) + QByteArray(70000, ';');
}

void TestSkins::refused()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("prueba.skn");
    vorna::test::writeAll(path, content);
    SkinEngine engine;
    QVERIFY2(expectError(err::InvalidFileFormat, [&] { engine.LoadSkinFile(path); }), "the file was taken for a skin");
    QVERIFY(!engine.hasSkin());
}

void TestSkins::skinUpToTheCapLoads()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prueba.skn");
    // The ';', the blanks (MaxSkinFileSize less the text and 2) and the line feed bring the file
    // to the cap exactly, as one long comment.
    const QByteArray padded = goodSkin + ';' + QByteArray(MaxSkinFileSize - goodSkin.size() - 2, ' ') + '\n';
    QCOMPARE(padded.size(), MaxSkinFileSize);
    vorna::test::writeAll(path, padded);
    SkinEngine engine;
    engine.LoadSkinFile(path);
    QCOMPARE(engine.skin().name, QStringLiteral("Prueba"));

    // One empty line more is one byte over the cap.
    vorna::test::writeAll(path, padded + '\n');
    QVERIFY(expectError(err::InvalidFileFormat, [&] { engine.LoadSkinFile(path); }));
}

void TestSkins::appliesToOneWindowOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prueba.skn");
    vorna::test::writeAll(path, goodSkin);
    SkinEngine engine;
    engine.LoadSkinFile(path);
    QCOMPARE(QColor::fromString(engine.skin().frame), QColor("#303030"));

    QMainWindow window;
    auto *client = new QWidget;
    client->setObjectName("centralwidget");
    window.setCentralWidget(client);
    auto *label = new QLabel("Ficha", client);
    // Left out of the list given to ApplySkin, so it has to stay unstyled.
    auto *plain = new QLabel("otra", client);
    window.statusBar();
    window.menuBar();
    // A child of the window, which would inherit a style sheet set on the window itself.
    QDialog other(&window);

    engine.ApplySkin(window, { label });
    QVERIFY(client->styleSheet().contains("#101010"));
    QVERIFY(label->styleSheet().contains("#505050"));
    QVERIFY(window.menuBar()->styleSheet().contains("#606060"));
    QVERIFY(window.statusBar()->styleSheet().contains("#808080"));
    QVERIFY(plain->styleSheet().isEmpty());
    QVERIFY(window.styleSheet().isEmpty()); // nothing that would reach the window's dialogs
    QVERIFY(other.styleSheet().isEmpty());
}

QTEST_MAIN(TestSkins)
#include "TestSkins.moc"
