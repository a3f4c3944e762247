/*
 * Drives the cover boxes of a real Form1 with synthetic mouse presses and menu triggers, then
 * checks what came of them in three places: the catalogue's columns, the temp file
 * Basico::fichero_caratula and the pixmaps on the form. A ScriptedDesktop stands in for the user
 * and records each dialog or message. A test goes in a fixed order: change the database, call
 * openForm(), queue the answers, run the command, compare. Answers have to be queued first because
 * the commands ask for them while they run, and cleanup() fails a test that leaves one unused.
 */
#include "tests/support/BoxComparison.h"
#include "tests/support/Catalogue.h"
#include "tests/support/CoverPictures.h"
#include "tests/support/ExchangeRows.h"
#include "tests/support/FolderFiles.h"
#include "tests/support/GuardedFifo.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/SqliteFile.h"
#include "ui_Form1.h"
#include "vorna/catalogue/window/Form1.h"
#include "vorna/catalogue/window/GridEvents.h"
#include "vorna/covers/CoverCommands.h"
#include "vorna/covers/Form2.h"
#include "vorna/covers/core/Basico.h"
#include "vorna/covers/core/CoverTempFile.h"
#include "vorna/covers/decoder/CoverDecoder.h"

#include <QImageReader>
#include <QMenu>
#include <QtTest>

using namespace vorna;
using namespace vorna::test;

// The commands on the cover boxes: insert, the pop-up menu, the enlarged view and saving.
class TestCoverCommands : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() and cleanup() around every data row, not once per test function, so a
    // row never sees the changes another row made to the catalogue.
    void init();
    void cleanup();
    // A slot ending in _data is paired by name with the test it feeds. Renaming one without the
    // other would leave QFETCH without its columns.
    void insert_data();
    void insert();
    void insertCancelled();
    void insertRefusesWhatIsNoCoverFile_data();
    void insertRefusesWhatIsNoCoverFile();
    void popUpOnlyForTheRightButton_data();
    void popUpOnlyForTheRightButton();
    void boxesOfADisabledFrameDoNothing();
    void enlarge_data();
    void enlarge();
    void enlargeASideWithoutCover();
    void enlargeAPictureTooLargeToDecodeWhole_data();
    void enlargeAPictureTooLargeToDecodeWhole();
    void showsAPhonePhoto();
    void hostileFrontCover_data();
    void hostileFrontCover();
    void save_data();
    void save();
    void saveWritesNothing_data();
    void saveWritesNothing();
    void remove_data();
    void remove();

private:
    void openForm();
    // Side 1 is the front; any other value gives the back box. The tests use 3 - side for the
    // opposite one: 3 - 1 = 2, 3 - 2 = 1.
    QLabel *box(int side) const { return side == 1 ? m_form->ui().Picture1 : m_form->ui().Picture2; }
    // Looks the action up by object name, not by its visible text. An unknown name gives a null
    // pointer, which rightClickThen() would dereference.
    QAction *popUpItem(const char *name) const { return m_form->covers().Oculto->findChild<QAction *>(name); }
    // A right-button press on a box, then a pop-up item.
    void rightClickThen(int side, const char *item);

    // Members are destroyed in reverse order, so the form goes before the desktop it was
    // constructed with, and the desktop before the folder whose path it was given.
    std::unique_ptr<PrivateCacheFolder> m_cache;
    std::unique_ptr<ProgramFolderFixture> m_folder;
    std::unique_ptr<ScriptedDesktop> m_desktop;
    std::unique_ptr<Form1> m_form;
    QByteArray m_front, m_back;
};

void TestCoverCommands::init()
{
    m_cache = std::make_unique<PrivateCacheFolder>();
    m_folder = std::make_unique<ProgramFolderFixture>();
    m_desktop = std::make_unique<ScriptedDesktop>(m_folder->path());
    // The covers differ in size and format, so their bytes differ too and a command that took the
    // wrong side would show up in a comparison of bytes.
    m_front = quartersPicture({ 60, 40 }, "PNG");
    m_back = quartersPicture({ 80, 50 }, "JPG");
    m_folder->addFilm({ { "titulo", "Casablanca" }, { "Front", m_front }, { "back", m_back } });
    // The second film has a front cover and no back, for the tests that need an empty side. They
    // reach it as grid row 1.
    m_folder->addFilm({ { "titulo", "Tiburón" }, { "Front", quartersPicture({ 30, 30 }, "BMP") } });
}

void TestCoverCommands::cleanup()
{
    // A check that fails midway returns from the test with the pop-up still open, so it is hidden
    // here before its form goes.
    if (m_form)
        m_form->covers().Oculto->hide();
    // The form is destroyed before the desktop is asked for its record, so anything asked during
    // destruction counts as well.
    m_form.reset();
    QVERIFY2(m_desktop->problems().isEmpty(), qPrintable(m_desktop->problems().join('\n')));
    // An answer left over means that an expected dialog never appeared, which a test looking at
    // the database alone could miss.
    QCOMPARE(m_desktop->pendingAnswers(), 0);
    // make_unique builds the new object before the assignment drops the old one. Without this
    // reset the next init() would have two PrivateCacheFolder objects alive at once.
    m_cache.reset();
}

void TestCoverCommands::openForm()
{
    m_form = std::make_unique<Form1>(*m_desktop);
    m_form->Form_Paint();
    m_form->show();
    // A failed QVERIFY in a helper returns from the helper alone: QtTest records the failure, but
    // the calling test carries on.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestCoverCommands::rightClickThen(int side, const char *item)
{
    // The press alone has to open the menu; no release is sent. The position is inside the box,
    // near its corner.
    QTest::mousePress(box(side), Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(m_form->covers().Oculto->isVisible());
    // trigger() runs the command before it returns, so callers can check the result straight away.
    // It does not close the menu, hence the hide() after it.
    popUpItem(item)->trigger();
    m_form->covers().Oculto->hide();
}

void TestCoverCommands::insert_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("fromPopUp");
    QTest::newRow("click on the front box") << 1 << false;
    QTest::newRow("click on the back box") << 2 << false;
    QTest::newRow("Insertar after a right-click on the front box") << 1 << true;
    QTest::newRow("Insertar after a right-click on the back box") << 2 << true;
}

void TestCoverCommands::insert()
{
    QFETCH(int, side);
    QFETCH(bool, fromPopUp);
    openForm();
    const QByteArray cover = quartersPicture({ 200, 300 }, "JPG");
    writeAll(m_folder->file("nueva.jpg"), cover);
    m_desktop->answerFile(m_folder->file("nueva.jpg"));
    // A cacheKey changes when a label is given a different pixmap, so comparing keys tells a
    // redrawn box from an untouched one without comparing pixels.
    const qint64 before = box(side)->pixmap().cacheKey(), other = box(3 - side)->pixmap().cacheKey();

    if (fromPopUp)
        rightClickThen(side, "MNU_Insertar");
    else
        QTest::mouseClick(box(side), Qt::LeftButton, {}, QPoint(10, 10));

    // One entry in total: the file dialog, with no message before or after it.
    QCOMPARE(m_desktop->shown.size(), 1);
    const FileDialog dialog = m_desktop->shown[0].file;
    QVERIFY(dialog.mode == FileDialog::Mode::Open);
    QCOMPARE(dialog.title, QStringLiteral("Seleccionar Caratula..."));
    QCOMPARE(dialog.defaultExt, QStringLiteral("jpg"));
    QCOMPARE(dialog.filter, QStringLiteral("Fichero jpg|*.jpg|Todos los Archivos (*.*)|*.*"));
    // The column has to equal the file byte for byte, which a picture decoded and encoded again
    // would not. The one-element list also requires exactly one matching row.
    QCOMPARE(
        m_folder->column(
            QStringLiteral("SELECT %1 FROM Peliculas WHERE titulo = 'Casablanca'").arg(side == 1 ? "Front" : "back")),
        QVariantList { cover });
    QCOMPARE(readAll(Basico::fichero_caratula), cover);
    QVERIFY(box(side)->pixmap().cacheKey() != before);
    QCOMPARE(box(3 - side)->pixmap().cacheKey(), other);
}

void TestCoverCommands::insertCancelled()
{
    openForm();
    // An empty optional is the answer of a cancelled dialog.
    m_desktop->answerFile(std::nullopt);
    const qint64 before = box(1)->pixmap().cacheKey();
    QTest::mouseClick(box(1), Qt::LeftButton);
    QCOMPARE(m_desktop->shown.size(), 1);
    QCOMPARE(m_folder->column("SELECT Front FROM Peliculas WHERE titulo = 'Casablanca'"), QVariantList { m_front });
    // The same key as before: cancelling does not even redraw the box.
    QCOMPARE(box(1)->pixmap().cacheKey(), before);
}

void TestCoverCommands::insertRefusesWhatIsNoCoverFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("stored");
    QTest::newRow("a FIFO") << "fifo" << false;
    // The dialog adds ".jpg" to a name without extension: this one reaches GUARDA only from code.
    QTest::newRow("/dev/zero given to GUARDA") << "/dev/zero" << false;
    // The link is called cero.jpg, so its name looks like a picture and only what it points to
    // gives it away.
    QTest::newRow("a link to /dev/zero") << "link" << false;
    QTest::newRow("a folder") << "folder" << false;
    QTest::newRow("a file a byte past the cap") << "past the cap" << false;
    // The counterpart of the row above: one byte less and the same kind of file is accepted, which
    // pins the limit from both sides.
    QTest::newRow("a file at the cap is stored") << "at the cap" << true;
}

void TestCoverCommands::insertRefusesWhatIsNoCoverFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, stored);
    // A mistyped kind would match no branch below and be used as a path itself. As no such file
    // exists, the row would then pass as a refusal without testing its case.
    QVERIFY2(QStringList({ "fifo", "/dev/zero", "link", "folder", "past the cap", "at the cap" }).contains(kind),
        "unknown kind");
    GuardedFifo fifo(m_folder->file("tuberia.jpg"));
    QString path = kind;
    if (kind == "fifo") {
        path = fifo.path();
    } else if (kind == "link") {
        path = m_folder->file("cero.jpg");
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (kind == "folder") {
        path = m_folder->file("Skins");
    } else if (kind.endsWith("the cap")) {
        // A real picture, then zeros up to the length, without writing them.
        path = m_folder->file("grande.jpg");
        writeAll(path, quartersPicture({ 16, 16 }, "JPG"));
        // ReadWrite keeps the JPEG already in the file, where WriteOnly alone would truncate it.
        // The length becomes MaxCoverFileBytes exactly, or one more for "past the cap".
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite)
            && file.resize(covers::MaxCoverFileBytes + (kind == "past the cap" ? 1 : 0)));
    }
    openForm();
    const bool throughTheDialog = kind != "/dev/zero";
    if (throughTheDialog) {
        m_desktop->answerFile(path);
        QTest::mouseClick(box(1), Qt::LeftButton, {}, QPoint(10, 10));
    } else {
        // GUARDA is called here without the dialog, and LEE then reads side 1 back, so that the
        // checks on the temp file and the box below hold for this row too.
        m_form->covers().GUARDA(path, 1);
        m_form->covers().LEE(1, 0);
    }

    QCOMPARE(m_desktop->shown.size(), throughTheDialog ? 1 : 0); // the dialog, and no message
    // The path is read in the stored row alone: reading /dev/zero or the FIFO here would not come
    // to an end. In the other rows the cover from init() has to be still in place.
    const QByteArray front = stored ? readAll(path) : m_front;
    QCOMPARE(m_folder->column("SELECT Front FROM Peliculas WHERE titulo = 'Casablanca'"), QVariantList { front });
    QCOMPARE(readAll(Basico::fichero_caratula), front);
    QVERIFY(!box(1)->pixmap().isNull()); // the cover the column holds
    // The refusal must not leave a busy cursor behind.
    QCOMPARE(m_form->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!fifo.blockedAReader());
}

void TestCoverCommands::popUpOnlyForTheRightButton_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<Qt::MouseButton>("button");
    for (int side : { 1, 2 }) {
        const QByteArray where = side == 1 ? " on the front box" : " on the back box";
        QTest::newRow("left" + where) << side << Qt::LeftButton;
        QTest::newRow("middle" + where) << side << Qt::MiddleButton;
        QTest::newRow("right" + where) << side << Qt::RightButton;
    }
}

void TestCoverCommands::popUpOnlyForTheRightButton()
{
    QFETCH(int, side);
    QFETCH(Qt::MouseButton, button);
    openForm();
    // An off-centre point, so that a menu placed at the box's corner or centre would fail the
    // position check.
    const QPoint at(37, 21);
    QTest::mousePress(box(side), button, {}, at);
    const bool right = button == Qt::RightButton;
    QCOMPARE(m_form->covers().Oculto->isVisible(), right);
    // lado records the side the menu was opened for, which its items then act on. It stays 0 when
    // another button is pressed.
    QCOMPARE(m_form->covers().lado, right ? side : 0);
    if (right) {
        QCOMPARE(m_form->covers().Oculto->pos(), box(side)->mapToGlobal(at));
        QStringList items;
        // Text, order, separators and disabled state are folded into one list, so a single
        // comparison covers the whole menu.
        for (QAction *action : m_form->covers().Oculto->actions())
            items << (action->isSeparator() ? "-" : action->text() + (action->isEnabled() ? "" : " (disabled)"));
        QCOMPARE(items, (QStringList { "Insertar", "Ampliar", "Imprimir (disabled)", "Salvar Imagen", "-", "Quitar" }));
        m_form->covers().Oculto->hide();
    }
    // Released outside the box: no click.
    QTest::mouseRelease(box(side), button, {}, QPoint(-5, -5));
    // This matters most for the left button: its press alone must not open the insert dialog,
    // which belongs to a completed click.
    QVERIFY(m_desktop->shown.isEmpty());
}

void TestCoverCommands::boxesOfADisabledFrameDoNothing()
{
    openForm();
    // Puts the form into the state of adding a new row, in which the boxes must ignore both
    // buttons. No answer is queued, as nothing may be asked.
    m_form->gridEvents().DBGrid1_OnAddNew();
    QTest::mouseClick(box(1), Qt::LeftButton);
    QTest::mousePress(box(2), Qt::RightButton);
    QVERIFY(!m_form->covers().Oculto->isVisible());
    QVERIFY(m_desktop->shown.isEmpty());
}

namespace {

// What the enlarged view showed, taken while it was open.
struct Enlarged
{
    // If no view was found these keep their defaults: an empty title, invalid sizes and false
    // flags. An invalid QSize also counts as empty, so a test expecting no picture has to check
    // the title too.
    QString title;
    QSize outer;
    QRect image;
    QSize picture;
    QImage shown;
    bool tool = false;
    bool fixed = false;
    bool modal = false;
};

// Runs a command that opens the enlarged view, looks at the view and closes it.
Enlarged whileEnlarged(Form1 &form, const std::function<void()> &command)
{
    Enlarged seen;
    // Armed before the command because the command blocks while the modal view is open. The timer
    // fires inside the view's own event loop, so the command must run one.
    QTimer::singleShot(0, &form, [&] {
        auto *view = form.findChild<Form2 *>();
        if (!view)
            return;
        view->grab(); // a paint
        auto *image = view->findChild<QLabel *>("Image1");
        // Everything is copied out now, since the view is gone once the command returns. The
        // values follow the field order of Enlarged. The type bits are masked first because
        // Qt::Tool shares bits with other window types.
        seen = { view->windowTitle(), view->frameGeometry().size(), image->geometry(), image->pixmap().size(),
            image->pixmap().toImage(), (view->windowFlags() & Qt::WindowType_Mask) == Qt::Tool,
            view->minimumSize() == view->maximumSize(), view->isModal() };
        // Ends the modal loop, which lets command() below return.
        view->close();
    });
    command();
    return seen;
}

} // namespace

void TestCoverCommands::enlarge_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("title");
    // The window size depends on the side and not on the picture: the 60 x 40 front opens at 505 x
    // 528, the 80 x 50 back at 638 x 528. The picture is stretched to fill it, so its aspect ratio
    // is not kept.
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<bool>("front");
    QTest::newRow("Frontal") << "V_Frontal"
                             << "Front" << QSize(505, 528) << true;
    QTest::newRow("Trasera") << "V_Trasera"
                             << "Back" << QSize(638, 528) << false;
    QTest::newRow("Ampliar after a right-click on the front box") << "front"
                                                                  << "Front" << QSize(505, 528) << true;
    QTest::newRow("Ampliar after a right-click on the back box") << "back"
                                                                 << "Back" << QSize(638, 528) << false;
}

void TestCoverCommands::enlarge()
{
    QFETCH(QString, how);
    // Without this check an unknown value would reach the last branch of the command and quietly
    // be tested as the back side.
    QVERIFY2(QStringList({ "V_Frontal", "V_Trasera", "front", "back" }).contains(how), "unknown way");
    QFETCH(QString, title);
    QFETCH(QSize, outer);
    QFETCH(bool, front);
    openForm();
    const Enlarged seen = whileEnlarged(*m_form, [&] {
        if (how == "V_Frontal")
            m_form->ui().V_Frontal->trigger();
        else if (how == "V_Trasera")
            m_form->ui().V_Trasera->trigger();
        else
            rightClickThen(how == "front" ? 1 : 2, "MNU_Ampliar");
    });
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.outer, outer);
    // The image control is as large as the whole window, frame and title bar included.
    QCOMPARE(seen.image, QRect(QPoint(0, 0), outer));
    QCOMPARE(seen.picture, outer); // decoded at the size shown
    QVERIFY(seen.tool && seen.fixed && seen.modal);
    // Enlarging also writes that side's stored bytes to the temp file, unscaled.
    QCOMPARE(readAll(Basico::fichero_caratula), front ? m_front : m_back);
    QVERIFY(!m_form->findChild<Form2 *>()); // unloaded when closed
    QVERIFY(m_desktop->shown.isEmpty());
}

void TestCoverCommands::enlargeASideWithoutCover()
{
    openForm();
    // Moves to the second film, which has no back cover.
    m_form->ui().DBGrid1->setCurrentIndex(m_form->ui().DBGrid1->model()->index(1, 0));
    const Enlarged seen = whileEnlarged(*m_form, [&] { m_form->ui().V_Trasera->trigger(); });
    // Proves that the view did open; the empty picture checked below would also be found in an
    // Enlarged that was never filled.
    QCOMPARE(seen.title, QStringLiteral("Back"));
    QCOMPARE(seen.outer, QSize(638, 528));
    QVERIFY(seen.picture.isEmpty()); // not the cover that the temp file still holds
    QVERIFY(m_desktop->shown.isEmpty());
}

void TestCoverCommands::enlargeAPictureTooLargeToDecodeWhole_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("JPEG") << QByteArray("JPG");
    QTest::newRow("PNG") << QByteArray("PNG");
}

void TestCoverCommands::enlargeAPictureTooLargeToDecodeWhole()
{
    QFETCH(QByteArray, format);
    // With a limit of 4 MB a picture of 1600 x 1200 cannot be decoded whole, as a cover of
    // 8000 x 9000 cannot within the usual 128 MB.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(4);
    auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
    const QByteArray large = quartersPicture({ 1600, 1200 }, format.constData());
    // Confirms the premise: at 4 bytes a pixel the picture takes 1600 x 1200 x 4 = 7,680,000
    // bytes, past the 4 MB. If it decoded whole, the rest would prove nothing.
    QVERIFY(QImage::fromData(large).isNull());
    // Stored as an SQL blob literal in hex, and before openForm(), so that the form meets it on
    // its first read.
    m_folder->exec("UPDATE Peliculas SET Front = x'" + large.toHex() + "' WHERE titulo = 'Casablanca'");
    openForm();
    QVERIFY(!box(1)->pixmap().isNull());

    const Enlarged seen = whileEnlarged(*m_form, [&] { m_form->ui().V_Frontal->trigger(); });
    QCOMPARE(seen.picture, QSize(505, 528));
    QVERIFY(m_desktop->shown.isEmpty());
}

namespace {

// Whether the picture shows the four quarters, sampled a little inside each corner.
bool showsQuarters(const QImage &image)
{
    const int w = image.width(), h = image.height();
    // Each point lies 5 pixels in from its corner, in the order of QuarterColours: top left, top
    // right, bottom left, bottom right. For 505 x 528 the last is (499, 522). The tolerance of 24
    // allows for JPEG's loss.
    const QPoint inside[4] = { { 5, 5 }, { w - 6, 5 }, { 5, h - 6 }, { w - 6, h - 6 } };
    for (int i = 0; i < 4; ++i)
        if (!near(image.pixelColor(inside[i]), QuarterColours[i], 24))
            return false;
    return !image.isNull();
}

} // namespace

void TestCoverCommands::showsAPhonePhoto()
{
    // 48 megapixels, past the budget whole, decoded at the size shown.
    const QByteArray photo = quartersPicture({ 8064, 6048 }, "JPG");
    m_folder->exec("UPDATE Peliculas SET Front = x'" + photo.toHex() + "' WHERE titulo = 'Casablanca'");
    openForm();
    QVERIFY(showsQuarters(box(1)->pixmap().toImage()));

    const Enlarged seen = whileEnlarged(*m_form, [&] { m_form->ui().V_Frontal->trigger(); });
    QCOMPARE(seen.picture, QSize(505, 528));
    QVERIFY(showsQuarters(seen.shown));
    // Scaling is for display alone: the temp file gets the whole photo as stored.
    QCOMPARE(readAll(Basico::fichero_caratula), photo);
    QVERIFY(m_desktop->shown.isEmpty());
}

void TestCoverCommands::hostileFrontCover_data()
{
    QTest::addColumn<bool>("drawing");
    QTest::newRow("an SVG naming a FIFO") << true;
    QTest::newRow("a PNG bomb of 50000 x 50000") << false;
}

void TestCoverCommands::hostileFrontCover()
{
    QFETCH(bool, drawing);
    // Made for both rows, though only the drawing names it. A reader that followed the reference
    // would open the FIFO, which the last check looks for.
    GuardedFifo fifo(m_folder->file("tuberia"));
    const QByteArray hostile = drawing ? svgNaming(fifo.path()) : zeroPng({ 50000, 50000 }, 8, 2, 1);
    m_folder->exec("UPDATE Peliculas SET Front = x'" + hostile.toHex() + "' WHERE titulo = 'Casablanca'");

    // The row change draws the back cover alone.
    openForm();
    QVERIFY(box(1)->pixmap().isNull());
    QVERIFY(!box(2)->pixmap().isNull());
    // A baseline for the check after the enlarged view, when the same file has to hold the front's
    // bytes instead.
    QCOMPARE(readAll(Basico::fichero_caratula), m_back);

    const Enlarged seen = whileEnlarged(*m_form, [&] { m_form->ui().V_Frontal->trigger(); });
    QCOMPARE(seen.title, QStringLiteral("Front"));
    QVERIFY(seen.picture.isEmpty());
    // The stored bytes are kept and handed on unchanged.
    QCOMPARE(readAll(Basico::fichero_caratula), hostile);
    QCOMPARE(m_folder->column("SELECT Front FROM Peliculas WHERE titulo = 'Casablanca'"), QVariantList { hostile });
    QVERIFY(m_desktop->shown.isEmpty());
    QVERIFY(!fifo.blockedAReader());
}

void TestCoverCommands::save_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QVariant>("title");
    QTest::addColumn<QString>("proposed");
    // The name picked in the dialog, followed by the name the file must end up with. They differ
    // in the first row alone, where the default extension is added. An extension already given is
    // kept, so copia.bmp receives the JPEG bytes unconverted.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");

    QTest::newRow("front, a name without extension gets .jpg") << 1 << QVariant("Casablanca") << "Casablanca_Front"
                                                               << "Casablanca_Front"
                                                               << "Casablanca_Front.jpg";
    QTest::newRow("back, onto an existing file") << 2 << QVariant("Casablanca") << "Casablanca_Back"
                                                 << "copia.bmp"
                                                 << "copia.bmp";
    QTest::newRow("a title without value") << 1 << QVariant() << "_Front"
                                           << "_Front.jpg"
                                           << "_Front.jpg";
    // Slashes, the colon and the quotes each become an underscore, while dots and spaces stay. The
    // closing quote's underscore meets the one of "_Back", which gives the double underscore.
    QTest::newRow("a title holding a path") << 2 << QVariant("../AC/DC: \"vivo\"") << ".._AC_DC_ _vivo__Back"
                                            << "x.jpg"
                                            << "x.jpg";
}

void TestCoverCommands::save()
{
    QFETCH(int, side);
    QFETCH(QVariant, title);
    QFETCH(QString, proposed);
    QFETCH(QString, answer);
    QFETCH(QString, written);
    // The row is chosen by Clave because the title is what changes. An invalid QVariant stands for
    // NULL, and single quotes are doubled to stay inside the SQL string.
    m_folder->exec(title.isValid() ? QStringLiteral("UPDATE Peliculas SET titulo = '%1' WHERE Clave = 1")
                                         .arg(title.toString().replace("'", "''"))
                                   : QStringLiteral("UPDATE Peliculas SET titulo = NULL WHERE Clave = 1"));
    writeAll(m_folder->file("copia.bmp"), "an older file");
    openForm();
    m_desktop->answerFile(m_folder->file(answer));

    rightClickThen(side, "MNU_Salvar2");

    QCOMPARE(m_desktop->shown.size(), 1);
    const FileDialog dialog = m_desktop->shown[0].file;
    QVERIFY(dialog.mode == FileDialog::Mode::Save);
    QCOMPARE(dialog.title, QString());
    QCOMPARE(dialog.defaultExt, QStringLiteral("jpg"));
    QCOMPARE(dialog.filter, QStringLiteral("Archivos de Imagen bmp|*.bmp"));
    QCOMPARE(dialog.fileName, proposed);
    QCOMPARE(dialog.initDir, m_folder->path());
    QCOMPARE(readAll(m_folder->file(written)), side == 1 ? m_front : m_back);
    // The dialog object keeps the full path as written, with the added extension.
    QCOMPARE(m_form->context().CommonDialog1.FileName, m_folder->file(written));
}

void TestCoverCommands::saveWritesNothing_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("dialog cancelled") << true;
    QTest::newRow("the side has no cover") << false;
}

void TestCoverCommands::saveWritesNothing()
{
    QFETCH(bool, cancel);
    openForm();
    m_form->ui().DBGrid1->setCurrentIndex(m_form->ui().DBGrid1->model()->index(1, 0)); // no back cover
    // Listed after the form is open and the row chosen, so that only files created by the save
    // command can make a difference.
    const QStringList before = QDir(m_folder->path()).entryList(QDir::Files);
    // The explicit optional gives both branches of the conditional a common type; nullopt and a
    // plain QString have none.
    m_desktop->answerFile(cancel ? std::nullopt : std::optional<QString>(m_folder->file("x.jpg")));
    rightClickThen(2, "MNU_Salvar2");
    // The dialog comes up even for a side without a cover, so the answer is used in both rows.
    QCOMPARE(m_desktop->shown.size(), 1); // the dialog, nothing after it
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), before);
}

void TestCoverCommands::remove_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("front, Sí") << 1 << QMessageBox::Yes;
    QTest::newRow("back, Sí") << 2 << QMessageBox::Yes;
    QTest::newRow("front, No") << 1 << QMessageBox::No;
    QTest::newRow("back, No") << 2 << QMessageBox::No;
}

void TestCoverCommands::remove()
{
    QFETCH(int, side);
    QFETCH(QMessageBox::StandardButton, answer);
    // Set beforehand so that the check for 1 further down means something: removing one cover must
    // leave this flag alone.
    m_folder->exec("UPDATE Peliculas SET Caratula = TRUE WHERE titulo = 'Casablanca'");
    openForm();
    // Both boxes must start with a picture, or an empty box at the end would not show that the
    // command emptied it.
    QVERIFY(!box(1)->pixmap().isNull() && !box(2)->pixmap().isNull());

    m_desktop->answerMessage(answer);
    rightClickThen(side, "MNU_Quitar");
    QCOMPARE(m_desktop->messages(),
        (QList<MessageBox> { { "¿Quitar esta carátula?", "Vorna", QMessageBox::NoIcon,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No } }));

    const bool removed = answer == QMessageBox::Yes;
    // Read from the catalogue itself and not through the form. Ordering by Clave makes row 0 the
    // film acted on and row 1 the one that must stay as it was.
    const QList<QVariantList> rows
        = rowsOf(m_folder->catalogue(), "SELECT Front, back, Caratula, titulo FROM Peliculas ORDER BY Clave");
    QCOMPARE(rows.size(), 2);
    // A removed cover is NULL in its column, and the other side keeps its exact bytes.
    QCOMPARE(rows[0][0], removed && side == 1 ? QVariant() : QVariant(m_front));
    QCOMPARE(rows[0][1], removed && side == 2 ? QVariant() : QVariant(m_back));
    QCOMPARE(rows[0][2], QVariant(1));
    QCOMPARE(rows[1][3], QVariant("Tiburón"));
    QVERIFY(!rows[1][0].isNull());
    QCOMPARE(box(side)->pixmap().isNull(), removed);
    QVERIFY(!box(side == 1 ? 2 : 1)->pixmap().isNull());
    // The film's other commands see the cover gone.
    QCOMPARE(m_form->Data1.Recordset()->Fields(side == 1 ? "Front" : "back").Value().isValid(), !removed);
}

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc has to be included
// after it for its meta-object, through which QtTest finds the slots.
QTEST_MAIN(TestCoverCommands)
#include "TestCoverCommands.moc"
