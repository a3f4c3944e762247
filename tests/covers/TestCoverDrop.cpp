/*
 * Hands a QMimeData to one of the two cover boxes, as a drop or through the clipboard and Ctrl+V,
 * then checks the database columns, the temp file, both pixmaps and the messages shown. Qt Test
 * runs init() and cleanup() around every data row, so a row starts from a new catalogue with one
 * film whose front and back covers are known. The _data() slots build the combinations of way, box
 * and content, and hand() hides the difference between the two ways from the tests. Checks cover
 * the other box too, since a cover stored on the wrong side would otherwise pass unnoticed.
 */
#include "tests/support/BoxComparison.h"
#include "tests/support/Catalogue.h"
#include "tests/support/CoverPictures.h"
#include "tests/support/DragAndDrop.h"
#include "tests/support/GuardedFifo.h"
#include "tests/support/HostilePictures.h"
#include "ui_Form1.h"
#include "vorna/covers/core/Basico.h"
#include "vorna/covers/decoder/CoverDecoder.h"

#include <QAction>
#include <QClipboard>
#include <QMimeData>
#include <QtTest>

using namespace vorna;
using namespace vorna::test;

// Covers dropped on a cover box, or pasted into the box that has the focus: a picture file is
// stored unchanged, as a chosen one is, and so are a JPEG's or PNG's bytes; other picture data is
// stored as a PNG; what cannot be stored changes nothing, and a paste says why.
class TestCoverDrop : public QObject
{
    Q_OBJECT

public:
    enum class Way { Drop, Paste };
    Q_ENUM(Way)

private slots:
    void init();
    void cleanup();
    void storesAFile_data();
    void storesAFile();
    void storesPictureData_data();
    void storesPictureData();
    void whatCannotBeStoredChangesNothing_data();
    void whatCannotBeStoredChangesNothing();

private:
    void addWays();
    // Sides are numbered 1 and 2, so the tests reach the opposite box with 3 - side: 3 - 1 = 2 and
    // 3 - 2 = 1.
    QLabel *box(int side) const { return side == 1 ? m_form->ui().Picture1 : m_form->ui().Picture2; }
    // Holds one value per film, which here means a list of one, as init() adds a single film.
    QVariantList column(int side) const;
    // Drops the data on the box, or puts it on the clipboard and presses Ctrl+V in the box.
    bool hand(Way way, int side, QMimeData *data);
    static QMimeData *fileData(const QString &path);

    // Declared before the catalogue so that it is destroyed after it, the same order cleanup()
    // follows.
    std::unique_ptr<PrivateCacheFolder> m_cache;
    std::unique_ptr<Catalogue> m_catalogue;
    // This pointer and the two below borrow members of *m_catalogue, so they are valid only from
    // init() until cleanup() resets it.
    const ProgramFolderFixture *m_folder = nullptr;
    ScriptedDesktop *m_desktop = nullptr;
    Form1 *m_form = nullptr;
    // The covers stored at the start; they differ in size and format, so neither can be mistaken
    // for the other in a comparison.
    QByteArray m_front, m_back;
    int m_windowPastes = 0; // a shortcut of the window on the paste keys
};

void TestCoverDrop::init()
{
    m_cache = std::make_unique<PrivateCacheFolder>();
    m_front = quartersPicture({ 60, 40 }, "PNG");
    m_back = quartersPicture({ 80, 50 }, "JPG");
    m_catalogue = std::make_unique<Catalogue>(
        QList<QVariantMap> { { { "titulo", "Casablanca" }, { "Front", m_front }, { "back", m_back } } });
    m_folder = &m_catalogue->folder;
    m_desktop = &m_catalogue->desktop;
    m_form = &m_catalogue->form;
    // A competing Ctrl+V on the window itself. The box has to claim the key press before Qt turns
    // it into this shortcut; if it does not, the counter rises and cleanup() fails the row.
    auto *paste = new QAction(m_form);
    paste->setShortcut(QKeySequence::Paste);
    m_form->addAction(paste);
    m_windowPastes = 0;
    connect(paste, &QAction::triggered, this, [this] { ++m_windowPastes; });
    m_form->show();
    // The paste rows need a window on screen, because setFocus() and the key press in hand() act
    // on a box inside it.
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void TestCoverDrop::cleanup()
{
    QCOMPARE(m_windowPastes, 0);
    // The clipboard belongs to the application and outlives the catalogue, so data left here would
    // reach the next row.
    QGuiApplication::clipboard()->clear();
    QVERIFY2(m_desktop->problems().isEmpty(), qPrintable(m_desktop->problems().join('\n')));
    // An answer still queued means that a message the test expected was not asked for.
    QCOMPARE(m_desktop->pendingAnswers(), 0);
    // The checks above read m_desktop, which lives inside the catalogue, so the reset has to
    // follow them.
    m_catalogue.reset();
    m_cache.reset();
}

// Adds four rows, two ways for each of two boxes, for tests whose content does not vary.
void TestCoverDrop::addWays()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<int>("side");
    for (int side : { 1, 2 }) {
        const QByteArray where = side == 1 ? "front box" : "back box";
        QTest::newRow("dropped on the " + where) << Way::Drop << side;
        QTest::newRow("pasted into the " + where) << Way::Paste << side;
    }
}

QVariantList TestCoverDrop::column(int side) const
{
    return m_folder->column(QStringLiteral("SELECT %1 FROM Peliculas").arg(side == 1 ? "Front" : "back"));
}

QMimeData *TestCoverDrop::fileData(const QString &path)
{
    auto *data = new QMimeData;
    data->setUrls({ QUrl::fromLocalFile(path) });
    return data;
}

// Takes ownership of data in both branches. The result says whether a drop was accepted; a paste
// has no such answer and gives true whatever the box did with it.
bool TestCoverDrop::hand(Way way, int side, QMimeData *data)
{
    if (way == Way::Drop) {
        // dropOn() gets a reference, so the data is freed here, while QClipboard::setMimeData()
        // takes its argument over.
        const std::unique_ptr<QMimeData> owned(data);
        return dropOn(*box(side), *data);
    }
    QGuiApplication::clipboard()->setMimeData(data);
    box(side)->setFocus();
    QTest::keyClick(box(side), Qt::Key_V, Qt::ControlModifier);
    return true;
}

void TestCoverDrop::storesAFile_data()
{
    addWays();
}

void TestCoverDrop::storesAFile()
{
    QFETCH(Way, way);
    QFETCH(int, side);
    // Bytes after the picture's end are kept too: the file is stored as it is.
    const QByteArray cover = quartersPicture({ 200, 300 }, "JPG") + "cola";
    writeAll(m_folder->file("nueva.jpg"), cover);
    // A pixmap's cache key identifies its content: a changed key means the box was given another
    // pixmap, and an equal one that it was left alone.
    const qint64 before = box(side)->pixmap().cacheKey(), other = box(3 - side)->pixmap().cacheKey();

    QVERIFY(hand(way, side, fileData(m_folder->file("nueva.jpg"))));

    QCOMPARE(column(side), QVariantList { cover });
    QCOMPARE(column(3 - side), QVariantList { side == 1 ? m_back : m_front });
    // The temp file must hold the new cover as well, not just the database.
    QCOMPARE(readAll(Basico::fichero_caratula), cover);
    QVERIFY(box(side)->pixmap().cacheKey() != before);
    QCOMPARE(box(3 - side)->pixmap().cacheKey(), other);
    QVERIFY(m_desktop->shown.isEmpty());
    QCOMPARE(m_form->cursor().shape(), Qt::ArrowCursor);
}

void TestCoverDrop::storesPictureData_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QSize>("size");
    // Five offers on two boxes in two ways make 20 rows. The last is large on purpose: 8064 x 6048
    // is about 48.8 million pixels and must still be stored, whereas the 8000 x 8000 picture in
    // the refusal test, 64 million pixels, must not.
    const struct
    {
        const char *format;
        QSize size;
    } offers[] = { { "image/jpeg", { 120, 90 } }, { "image/png", { 120, 90 } }, { "image/bmp", { 120, 90 } },
        { "application/x-qt-image", { 120, 90 } }, { "image/jpeg", { 8064, 6048 } } };
    for (int side : { 1, 2 }) {
        const QByteArray where = side == 1 ? " on the front box" : " on the back box";
        for (const auto &offer : offers) {
            const QByteArray what = offer.format + QByteArray(" of ") + QByteArray::number(offer.size.width()) + 'x'
                + QByteArray::number(offer.size.height());
            QTest::newRow("dropped " + what + where) << Way::Drop << side << QString(offer.format) << offer.size;
            QTest::newRow("pasted " + what + where) << Way::Paste << side << QString(offer.format) << offer.size;
        }
    }
}

void TestCoverDrop::storesPictureData()
{
    QFETCH(Way, way);
    QFETCH(int, side);
    QFETCH(QString, format);
    QFETCH(QSize, size);
    auto *data = new QMimeData;
    const QMap<QString, const char *> written { { "image/jpeg", "JPG" }, { "image/png", "PNG" },
        { "image/bmp", "BMP" } };
    // A JPEG's or PNG's bytes are stored as they come, bytes after the picture's end too.
    const bool asOffered = format == "image/jpeg" || format == "image/png";
    // An empty array marks the offer that has no encoded bytes and goes in as a QImage instead.
    // The map has no entry for that format, and the conditional keeps it from being looked up.
    const QByteArray offered
        = format == "application/x-qt-image" ? QByteArray() : quartersPicture(size, written.value(format)) + "cola";
    if (offered.isEmpty())
        data->setImageData(QImage::fromData(quartersPicture(size, "PNG")));
    else
        data->setData(format, offered);
    const qint64 other = box(3 - side)->pixmap().cacheKey();

    QVERIFY(hand(way, side, data));

    const QVariantList stored = column(side);
    QCOMPARE(stored.size(), 1);
    const QByteArray bytes = stored[0].toByteArray();
    if (asOffered)
        QCOMPARE(bytes, offered);
    else
        QCOMPARE(covers::coverFormat(bytes), QByteArray("png"));
    // Every offered size has the proportions 4:3, so one pair of sample points serves them all:
    // (10, 10) lies in the top left quarter of 120 x 90 and (110, 80) in the bottom right. The
    // tolerance of 40 leaves room for JPEG loss and scaling.
    const QImage picture = covers::decodeCover(bytes, QSize(120, 90));
    QVERIFY(near(picture.pixelColor(10, 10), QuarterColours[0], 40));
    QVERIFY(near(picture.pixelColor(110, 80), QuarterColours[3], 40));
    // Data converted to PNG must keep its full size; the scaled decoding above would not reveal a
    // picture that had been shrunk before storing.
    if (!asOffered)
        QCOMPARE(covers::decodeCover(bytes).size(), size);
    QCOMPARE(readAll(Basico::fichero_caratula), bytes);
    // The box shows it.
    const QImage shown = box(side)->pixmap().toImage();
    QVERIFY(near(shown.pixelColor(5, 5), QuarterColours[0], 40));
    QVERIFY(near(shown.pixelColor(shown.width() - 6, shown.height() - 6), QuarterColours[3], 40));
    QCOMPARE(column(3 - side), QVariantList { side == 1 ? m_back : m_front });
    QCOMPARE(box(3 - side)->pixmap().cacheKey(), other);
    QVERIFY(m_desktop->shown.isEmpty());
}

void TestCoverDrop::whatCannotBeStoredChangesNothing_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("told");
    const QString unshown = QStringLiteral("La carátula pegada no es una imagen que se pueda mostrar; no se guarda.");
    // Twelve kinds, two boxes and two ways make 48 rows. The kinds that offer a local file carry
    // no message, even when pasted; only picture data that was accepted and then refused has one.
    const struct
    {
        const char *kind;
        bool accepted; // a drop a box takes, and then cannot store
        QString told; // what a paste says, a drop saying nothing
    } cases[] = {
        { "fifo", true, {} },
        { "link to /dev/zero", true, {} },
        { "folder", true, {} },
        { "missing file", true, {} },
        { "file past the cap", true, {} },
        { "picture data past the pixel budget", true, unshown },
        { "picture data that is no picture", true, unshown },
        { "picture data past the cap", true, QStringLiteral("La carátula pegada pasa de 64 MB; no se guarda.") },
        { "raw picture data past the cap as a PNG", true,
            QStringLiteral("La carátula pegada ocuparía más de 64 MB como PNG; no se guarda.") },
        { "picture data in another format", false, {} },
        { "a file on the web", false, {} },
        { "two files", false, {} },
    };
    for (int side : { 1, 2 })
        for (const auto &c : cases)
            for (Way way : { Way::Drop, Way::Paste })
                QTest::addRow("%s %s the %s box", c.kind, way == Way::Drop ? "dropped on" : "pasted into",
                    side == 1 ? "front" : "back")
                    << way << side << QString(c.kind) << c.accepted << (way == Way::Paste ? c.told : QString());
}

void TestCoverDrop::whatCannotBeStoredChangesNothing()
{
    QFETCH(Way, way);
    QFETCH(int, side);
    QFETCH(QString, kind);
    QFETCH(bool, accepted);
    QFETCH(QString, told);
    // Created for every row but offered only in the "fifo" one. Opening a pipe that has no writer
    // blocks the reader, which would freeze the window, so the last check asks whether that
    // happened.
    GuardedFifo fifo(m_folder->file("tuberia.jpg"));
    auto *data = new QMimeData;
    if (kind == "fifo") {
        data->setUrls({ QUrl::fromLocalFile(fifo.path()) });
    } else if (kind == "link to /dev/zero") {
        // The name looks like a picture, but the target yields zero bytes without end, so reading
        // until the end of the file would not finish.
        QVERIFY(QFile::link("/dev/zero", m_folder->file("cero.jpg")));
        data->setUrls({ QUrl::fromLocalFile(m_folder->file("cero.jpg")) });
    } else if (kind == "folder") {
        data->setUrls({ QUrl::fromLocalFile(m_folder->file("Skins")) });
    } else if (kind == "missing file") {
        data->setUrls({ QUrl::fromLocalFile(m_folder->file("no-existe.jpg")) });
    } else if (kind == "file past the cap") {
        const QString path = m_folder->file("grande.jpg");
        writeAll(path, quartersPicture({ 16, 16 }, "JPG"));
        QFile file(path);
        // The file still begins with a whole JPEG and is one byte over the limit, so its size is
        // the only reason to refuse it.
        QVERIFY(file.open(QIODevice::ReadWrite) && file.resize(covers::MaxCoverFileBytes + 1));
        data->setUrls({ QUrl::fromLocalFile(path) });
    } else if (kind == "picture data past the pixel budget") {
        data->setData("image/png", zeroPng({ 8000, 8000 }, 8, 0, 1));
    } else if (kind == "picture data that is no picture") {
        data->setData("image/jpeg", "no soy una imagen");
    } else if (kind == "picture data past the cap") {
        QByteArray large = quartersPicture({ 16, 16 }, "JPG");
        // Padding after a valid JPEG, as in the oversized file: the content would be accepted but
        // for the one byte too many.
        large.resize(covers::MaxCoverFileBytes + 1, '\0');
        data->setData("image/jpeg", large);
    } else if (kind == "raw picture data past the cap as a PNG") {
        // 25 megapixels, within the pixel budget: 75 MB as a PNG at most.
        QImage raw(5000, 5000, QImage::Format_RGB32);
        raw.fill(QuarterColours[0]);
        data->setImageData(raw);
    } else if (kind == "picture data in another format") {
        // The bytes are a readable PNG, so the refusal has to come from the declared format.
        data->setData("image/tiff", quartersPicture({ 16, 16 }, "PNG"));
    } else if (kind == "a file on the web") {
        data->setUrls({ QUrl("https://example.org/portada.jpg") });
    } else if (kind == "two files") {
        writeAll(m_folder->file("a.jpg"), quartersPicture({ 16, 16 }, "JPG"));
        // The same file listed twice still counts as two, and neither may be stored.
        data->setUrls({ QUrl::fromLocalFile(m_folder->file("a.jpg")), QUrl::fromLocalFile(m_folder->file("a.jpg")) });
    } else {
        QFAIL("unknown kind");
    }
    const qint64 before = box(side)->pixmap().cacheKey(), other = box(3 - side)->pixmap().cacheKey();
    // Queued before the data is handed over, because the message is answered while hand() is still
    // running.
    if (!told.isEmpty())
        m_desktop->answerMessage(QMessageBox::Ok);

    const bool taken = hand(way, side, data);

    if (way == Way::Drop)
        QCOMPARE(taken, accepted);
    QCOMPARE(column(1), QVariantList { m_front });
    QCOMPARE(column(2), QVariantList { m_back });
    QVERIFY(!box(side)->pixmap().isNull());
    // A refused offer must leave the very same pixmap. An accepted one that fails later may have
    // had its box redrawn, so for that the test asks only that a picture is still there.
    if (!accepted)
        QCOMPARE(box(side)->pixmap().cacheKey(), before);
    QCOMPARE(box(3 - side)->pixmap().cacheKey(), other);
    if (told.isEmpty())
        QVERIFY(m_desktop->shown.isEmpty());
    else
        QCOMPARE(m_desktop->messages(),
            (QList<MessageBox> { { told, "Vorna", QMessageBox::Information, QMessageBox::Ok } }));
    QCOMPARE(m_form->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!fifo.blockedAReader());
}

// The class is declared in a .cpp file, so its moc output has to be included below for the slots
// to be found.
QTEST_MAIN(TestCoverDrop)
#include "TestCoverDrop.moc"
