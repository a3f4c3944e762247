/*
 * Stores files into a film's Front or back column with GUARDA, reads them back with LEE, and
 * checks the stored bytes, the temp file named by Basico::fichero_caratula and what the boxes
 * draw. init() prepares a folder with two films but opens no form; each test calls openForm()
 * itself, because opening already loads the first film's covers and any rows it needs must be in
 * place by then. The temp file name is a static shared by all tests, so it is cleared before each
 * one. Failures are expected to leave the data, the messages and the cursor as they were.
 */
#include "tests/support/CoverPictures.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ScriptedDesktop.h"
#include "ui_Form1.h"
#include "vorna/catalogue/window/Form1.h"
#include "vorna/covers/CoverCommands.h"
#include "vorna/covers/core/Basico.h"
#include "vorna/covers/core/CoverTempFile.h"

#include <QtTest>

using namespace vorna;
using namespace vorna::test;

// Storing covers into a film's row and reading them back: GUARDA, LEE and the cover temp file.
class TestCoverStorage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void stretchedIntoEachBox_data();
    void stretchedIntoEachBox();
    void onlyABackCover();
    void tempFileAfterARowChange();
    void newCoverShorterThanTheOld();
    void leavesTheOtherColumnsAlone();
    void storeFailuresAreSilent_data();
    void storeFailuresAreSilent();
    void tempFileIsPrivateAndFollowsNoLink();

private:
    void openForm();
    QString writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray stored(const QString &column) const;
    // The sides are 1 for Front and 2 for back, so 3 - side names the other box.
    QLabel *box(int side) const { return side == 1 ? m_form->ui().Picture1 : m_form->ui().Picture2; }

    // Members are destroyed in reverse order, so the form goes before the desktop it was built on,
    // and the cache folder goes last.
    std::unique_ptr<PrivateCacheFolder> m_cache;
    std::unique_ptr<ProgramFolderFixture> m_folder;
    std::unique_ptr<ScriptedDesktop> m_desktop;
    std::unique_ptr<Form1> m_form;
    // The key (Clave) of the first film, not its position in the grid.
    qint64 m_film = 0;
};

void TestCoverStorage::init()
{
    m_cache = std::make_unique<PrivateCacheFolder>();
    m_folder = std::make_unique<ProgramFolderFixture>();
    m_desktop = std::make_unique<ScriptedDesktop>(m_folder->path());
    Basico::fichero_caratula.clear();
    m_film = m_folder->addFilm({ { "titulo", "Casablanca" }, { "Caratula", true }, { "Vista", true },
        { "Prestamo", "Ana" }, { "Observaciones", "Bogart" } });
    // A second row, so that a change made to the wrong film can be seen and tests have another row
    // to move to.
    m_folder->addFilm({ { "titulo", "Tiburón" } });
}

void TestCoverStorage::cleanup()
{
    // The form goes first because it was built on *m_desktop; problems reported while it closes
    // are then still caught by the check below.
    m_form.reset();
    QVERIFY2(m_desktop->problems().isEmpty(), qPrintable(m_desktop->problems().join('\n')));
    m_cache.reset();
}

// Calls the paint handler directly, which carries out the start-up work without showing the
// window. Once it returns, the first film is current and its covers have been read.
void TestCoverStorage::openForm()
{
    m_form = std::make_unique<Form1>(*m_desktop);
    m_form->Form_Paint();
    QVERIFY(m_form->startupDone());
}

QString TestCoverStorage::writeFile(const QString &name, const QByteArray &bytes) const
{
    writeAll(m_folder->file(name), bytes);
    return m_folder->file(name);
}

// Gives an empty array for a null column, for an empty cover and for a missing row alike, so it
// cannot tell these apart.
QByteArray TestCoverStorage::stored(const QString &column) const
{
    return m_folder->column(QStringLiteral("SELECT %1 FROM Peliculas WHERE Clave = %2").arg(column).arg(m_film))
        .value(0)
        .toByteArray();
}

void TestCoverStorage::roundTrip_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("side");

    // Every byte value three times, 768 bytes, plus a tail of 9. The length is passed explicitly
    // because the tail contains a zero byte, at which a plain string would end. Line ends, zero
    // and 0x1a are what text handling would alter or stop at.
    QByteArray everyByte;
    for (int repeat = 0; repeat < 3; ++repeat)
        for (int value = 0; value < 256; ++value)
            everyByte.append(char(value));
    everyByte.append("\r\n\0\x1a tail", 9);
    const QByteArray text("Esto no es una imagen.\r\nNi esto.\r\n");
    QTest::newRow("every byte value, front") << everyByte << 1;
    QTest::newRow("every byte value, back") << everyByte << 2;
    QTest::newRow("a text file, front") << text << 1;
    // An empty cover still has to count as a value. LEE raises an error for a null column, as
    // onlyABackCover() shows, but here it must succeed and write an empty file.
    QTest::newRow("an empty file, back") << QByteArray() << 2;
}

void TestCoverStorage::roundTrip()
{
    QFETCH(QByteArray, content);
    QFETCH(int, side);
    openForm();
    // Whatever the box showed before a cover that is no picture stays.
    QPixmap before(8, 8);
    before.fill(Qt::magenta);
    box(side)->setPixmap(before);

    m_form->covers().GUARDA(writeFile("cover.bin", content), side);
    QCOMPARE(stored(side == 1 ? "Front" : "back"), content);
    // The other column must stay empty, which shows that side picks the right one.
    QCOMPARE(stored(side == 1 ? "back" : "Front"), QByteArray());
    m_form->covers().LEE(side, 0);

    QCOMPARE(Basico::fichero_caratula, covers::coverTempPath());
    QVERIFY(Basico::fichero_caratula.startsWith(QDir::toNativeSeparators(m_cache->path())));
    QCOMPARE(QFileInfo(Basico::fichero_caratula).fileName(), QStringLiteral("bif_MRL02_NZ03"));
    QCOMPARE(readAll(Basico::fichero_caratula), content);
    // The size on disk is compared as well, so bytes left over from an earlier file would show.
    QCOMPARE(QFileInfo(Basico::fichero_caratula).size(), content.size());
    QCOMPARE(box(side)->pixmap().cacheKey(), before.cacheKey());
    QVERIFY(m_form->covers().Image1.isNull() && m_form->covers().Image2.isNull());
    QCOMPARE(m_form->cursor().shape(), Qt::ArrowCursor);
}

void TestCoverStorage::stretchedIntoEachBox_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("tolerance");

    // JPEG loses some colour accuracy and gets a tolerance of 24. PNG and BMP are lossless, so
    // their flat quarters must come out exactly, even after stretching.
    for (int side : { 1, 2 }) {
        const QByteArray where = side == 1 ? " front" : " back";
        QTest::newRow("JPEG" + where) << QByteArray("JPG") << side << 24;
        QTest::newRow("PNG" + where) << QByteArray("PNG") << side << 0;
        QTest::newRow("BMP" + where) << QByteArray("BMP") << side << 0;
    }
}

void TestCoverStorage::stretchedIntoEachBox()
{
    QFETCH(QByteArray, format);
    QFETCH(int, side);
    QFETCH(int, tolerance);
    openForm();
    QLabel *other = box(3 - side);
    // Its pixels are left uninitialised, which does no harm, as only its cache key is compared.
    QPixmap untouched(8, 8);
    other->setPixmap(untouched);

    // 600 x 400 into boxes of quite other proportions: stretched, not fitted.
    m_form->covers().GUARDA(writeFile("cover." + format.toLower(), quartersPicture({ 600, 400 }, format)), side);
    m_form->covers().LEE(side, 0);

    QLabel *shown = box(side);
    // The area inside the label's frame; the pixmap has to fill this and not the whole widget.
    const QRect inner = shown->contentsRect();
    QCOMPARE(shown->pixmap().size(), inner.size());
    const QImage drawn = shown->grab().toImage();
    // Listed in the order of QuarterColours: top left, top right, bottom left, bottom right. Each
    // sample is taken 2 pixels inward to stay clear of the edge. A picture fitted with its
    // proportions kept would leave bare strips, and some corners would miss their colour.
    const QPoint corners[4] = { inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight() };
    const QPoint inward[4] = { { 2, 2 }, { -2, 2 }, { 2, -2 }, { -2, -2 } };
    for (int i = 0; i < 4; ++i) {
        const QColor colour = drawn.pixelColor(corners[i] + inward[i]);
        QVERIFY2(near(colour, QuarterColours[i], tolerance),
            qPrintable(QStringLiteral("corner %1 is %2").arg(i).arg(colour.name())));
    }
    // The picture's middle is the box's middle in both directions.
    const QPoint middle = inner.center();
    QVERIFY(near(drawn.pixelColor(middle + QPoint(-4, -4)), QuarterColours[0], tolerance));
    QVERIFY(near(drawn.pixelColor(middle + QPoint(4, -4)), QuarterColours[1], tolerance));
    QVERIFY(near(drawn.pixelColor(middle + QPoint(-4, 4)), QuarterColours[2], tolerance));
    QVERIFY(near(drawn.pixelColor(middle + QPoint(4, 4)), QuarterColours[3], tolerance));
    // The drawing is the box's own: it survives a repaint; the other box was not touched.
    shown->repaint();
    QCOMPARE(shown->grab().toImage(), drawn);
    QCOMPARE(other->pixmap().cacheKey(), untouched.cacheKey());
}

void TestCoverStorage::onlyABackCover()
{
    const QByteArray back = quartersPicture({ 300, 200 }, "PNG");
    // Written straight to the database as a hexadecimal blob literal, so this test does not depend
    // on GUARDA.
    m_folder->exec(QStringLiteral("UPDATE Peliculas SET back = x'%1' WHERE Clave = %2")
                       .arg(QString::fromLatin1(back.toHex()))
                       .arg(m_film));
    openForm(); // the first row change loads the covers of the first film
    QVERIFY(m_form->ui().Picture1->pixmap().isNull());
    QVERIFY(!m_form->ui().Picture2->pixmap().isNull());
    QCOMPARE(readAll(Basico::fichero_caratula), back);

    // Reading the missing front cover fails with the no-value error and touches nothing.
    writeAll(Basico::fichero_caratula, "earlier");
    Basico::fichero_caratula.clear();
    QVERIFY(expectError(err::InvalidUseOfNull, [&] { m_form->covers().LEE(1, 0); }));
    QVERIFY(Basico::fichero_caratula.isEmpty());
    QCOMPARE(readAll(covers::coverTempPath()), QByteArray("earlier"));
    QVERIFY(m_form->ui().Picture1->pixmap().isNull());
    QVERIFY(!m_form->ui().Picture2->pixmap().isNull());
}

void TestCoverStorage::tempFileAfterARowChange()
{
    // Row 0 has both covers, row 1 only a front cover, row 2 none.
    const QByteArray front = quartersPicture({ 40, 30 }, "PNG"), back = quartersPicture({ 30, 40 }, "BMP"),
                     second = quartersPicture({ 20, 20 }, "JPG");
    auto hex = [](const QByteArray &bytes) { return "x'" + QString::fromLatin1(bytes.toHex()) + "'"; };
    m_folder->exec(QStringLiteral("UPDATE Peliculas SET Front = %1, back = %2 WHERE Clave = %3")
                       .arg(hex(front), hex(back))
                       .arg(m_film));
    m_folder->exec(QStringLiteral("UPDATE Peliculas SET Front = %1 WHERE titulo = 'Tiburón'").arg(hex(second)));
    m_folder->addFilm({ { "titulo", "Sin nada" } });
    openForm();
    QTableView *grid = m_form->ui().DBGrid1;
    // Both covers pass through the same temp file, front first and then back, so the back cover is
    // what remains.
    QCOMPARE(readAll(Basico::fichero_caratula), back);
    grid->setCurrentIndex(grid->model()->index(1, 0));
    // Row 1 has no back cover to overwrite its front cover, so the front one stays in the file.
    QCOMPARE(readAll(Basico::fichero_caratula), second);
    QVERIFY(!m_form->ui().Picture1->pixmap().isNull());
    QVERIFY(m_form->ui().Picture2->pixmap().isNull());
    grid->setCurrentIndex(grid->model()->index(2, 0));
    // Row 2 has nothing to write, so the file still holds the cover of row 1 although both boxes
    // are now empty.
    QCOMPARE(readAll(Basico::fichero_caratula), second);
    QVERIFY(m_form->ui().Picture1->pixmap().isNull());
    QVERIFY(m_form->ui().Picture2->pixmap().isNull());
    QCOMPARE(m_form->cursor().shape(), Qt::ArrowCursor);
}

void TestCoverStorage::newCoverShorterThanTheOld()
{
    openForm();
    const QByteArray longer = quartersPicture({ 800, 600 }, "BMP"), shorter = quartersPicture({ 20, 10 }, "PNG");
    // Makes sure the test means something: with the new cover under a hundredth of the old one's
    // size, a store or a temp file that was not cut short would keep many old bytes.
    QVERIFY(shorter.size() < longer.size() / 100);
    m_form->covers().GUARDA(writeFile("long.bmp", longer), 1);
    m_form->covers().LEE(1, 0);
    m_form->covers().GUARDA(writeFile("short.png", shorter), 1);
    QCOMPARE(stored("Front"), shorter);
    // The second LEE overwrites the long temp file left by the first, so the file has to shrink
    // along with the column.
    m_form->covers().LEE(1, 0);
    QCOMPARE(readAll(Basico::fichero_caratula), shorter);
}

void TestCoverStorage::leavesTheOtherColumnsAlone()
{
    openForm();
    // Joins five columns into one string per film, so a change in any of them alters the result.
    // init() fills all five for the first film, because a single null would turn its whole string
    // into null.
    const QVariantList before = m_folder->column(
        QStringLiteral("SELECT titulo || Caratula || Vista || Prestamo || Observaciones FROM Peliculas"));
    m_form->covers().GUARDA(writeFile("a.png", quartersPicture({ 10, 10 }, "PNG")), 2);
    m_form->covers().GUARDA(writeFile("b.png", quartersPicture({ 12, 10 }, "PNG")), 1);
    QCOMPARE(m_folder->column(
                 QStringLiteral("SELECT titulo || Caratula || Vista || Prestamo || Observaciones FROM Peliculas")),
        before);
    // Storing a cover leaves the Caratula column at the value init() gave it.
    QCOMPARE(m_folder->column(QStringLiteral("SELECT Caratula FROM Peliculas WHERE Clave = %1").arg(m_film)),
        QVariantList { 1 });
    // The current row must not move either, or the next edit would go to another film.
    QCOMPARE(m_form->Data1.Recordset()->AbsolutePosition(), 0);
    QVERIFY(m_form->ui().Check2->isChecked());
}

void TestCoverStorage::storeFailuresAreSilent_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("a folder instead of a file") << "folder";
    QTest::newRow("no current row") << "no row";
    QTest::newRow("update refused") << "refused";
}

void TestCoverStorage::storeFailuresAreSilent()
{
    QFETCH(QString, failure);
    QVERIFY2(QStringList({ "missing", "folder", "no row", "refused" }).contains(failure), "unknown failure");
    const QByteArray old = quartersPicture({ 10, 10 }, "PNG");
    // Has no WHERE clause, so both films get the old cover and the later comparison also catches a
    // store into the wrong row.
    m_folder->exec(QStringLiteral("UPDATE Peliculas SET Front = x'%1'").arg(QString::fromLatin1(old.toHex())));
    // A readable picture, so in the "no row" and "refused" cases the file itself gives no cause
    // for failure.
    QString path = writeFile("new.png", quartersPicture({ 16, 16 }, "PNG"));
    if (failure == "missing")
        path = m_folder->file("nonesuch.jpg");
    if (failure == "folder")
        path = m_folder->file("Skins");
    // Added after the update above, which it would otherwise refuse too. It fires only for
    // statements that set Front, so the later change to Prestamo can go through.
    if (failure == "refused")
        m_folder->exec(
            "CREATE TRIGGER refuse BEFORE UPDATE OF Front ON Peliculas BEGIN SELECT RAISE(ABORT, 'no'); END");
    openForm();
    Recordset &films = *m_form->Data1.Recordset();
    if (failure == "no row") {
        // Moving on from the last film leaves the recordset past its end, with no current row to
        // edit.
        films.MoveLast();
        films.MoveNext();
    }

    m_form->covers().GUARDA(path, 1);
    QCOMPARE(m_folder->column("SELECT Front FROM Peliculas"), (QVariantList { old, old }));
    QVERIFY(m_desktop->shown.isEmpty());
    QCOMPARE(m_form->cursor().shape(), Qt::ArrowCursor);
    // The edit was cancelled: the row is not left half edited, and the next change stores alone.
    QVERIFY(films.editMode() == Recordset::EditMode::None);
    // Left out for "no row", where there is no film to type into. Elsewhere "Luis" replaces "Ana",
    // and Front must still hold the old cover: a half-cancelled edit would store the new one along
    // with the name.
    if (failure != "no row") {
        m_form->ui().Text1->selectAll();
        QTest::keyClicks(m_form->ui().Text1, "Luis");
        m_form->boundControls().commit();
        QCOMPARE(m_folder->column(QStringLiteral("SELECT Prestamo FROM Peliculas WHERE Clave = %1").arg(m_film)),
            QVariantList { "Luis" });
        QCOMPARE(stored("Front"), old);
    }
}

void TestCoverStorage::tempFileIsPrivateAndFollowsNoLink()
{
    openForm();
    const QString path = covers::coverTempPath();
    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray cover = quartersPicture({ 10, 10 }, "PNG");
    m_form->covers().GUARDA(writeFile("c.png", cover), 1);

    // A link planted where the temp file goes is replaced, and what it points to is left alone.
    QVERIFY(QDir().mkpath(folder));
    const QString victim = m_folder->file("victim.txt");
    writeAll(victim, "keep me");
    // A link cannot be created where a file already exists, and opening the form or storing may
    // have left one.
    QFile::remove(path);
    QVERIFY(QFile::link(victim, path));
    m_form->covers().LEE(1, 0);
    QCOMPARE(readAll(victim), QByteArray("keep me"));
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(readAll(path), cover);
    // The mask keeps Qt's owner, group and other bits (0x7000, 0x0070, 0x0007) and drops the user
    // bits (0x0700), which describe the account running the test. What remains must be owner only:
    // read, write and enter for the folder, read and write for the file.
    const QFile::Permissions ownerGroupOther(0x7077);
    QCOMPARE(QFileInfo(folder).permissions() & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(QFileInfo(path).permissions() & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner);

    // A folder that is a link to somewhere else is not written into.
    QVERIFY(QDir(folder).removeRecursively());
    QTemporaryDir elsewhere;
    QVERIFY(QFile::link(elsewhere.path(), folder));
    // The column still holds a cover, so LEE does have something to write; it must give up without
    // a message and leave the linked folder empty.
    m_form->covers().LEE(1, 0);
    QVERIFY(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(m_desktop->shown.isEmpty());
}

QTEST_MAIN(TestCoverStorage)
#include "TestCoverStorage.moc"
