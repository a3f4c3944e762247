/*
 * Checks the help menu, the manual and the "Acerca de" box through the main form. Each test builds
 * its own Catalogue, whose desktop records the message boxes and folders asked for and replies
 * with answers queued beforehand. The manual is read through its own browser: the helpers below
 * collect what a page points at, and the link test follows that from page to page. The last test
 * alone hands a recorded box to QtDesktop, to see it on screen.
 */
#include "common/core/VersionText.h"
#include "common/desktop/QtDesktop.h"
#include "tests/support/BoxComparison.h"
#include "tests/support/Catalogue.h"
#include "tests/support/FormControls.h"
#include "vorna/help/HelpCommands.h"
#include "vorna/help/ManualWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

using namespace vorna;
using namespace vorna::test;

namespace {

// What one page of the manual points at: its links and its pictures, as written.
struct PageRefs
{
    QStringList links;
    QStringList images;
};

// Goes through the fragments of each block, the runs of text that share one format. A link with a
// bold word inside it is several fragments with the same target, hence the duplicates removed at
// the end.
PageRefs refsOf(const QTextDocument &document)
{
    PageRefs refs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // A named anchor without a target also counts as an anchor, so the empty href is left
            // out. The image check stands apart from this one because a picture can itself be a
            // link.
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                refs.links << format.anchorHref();
            if (format.isImageFormat())
                refs.images << format.toImageFormat().name();
        }
    refs.links.removeDuplicates();
    refs.images.removeDuplicates();
    return refs;
}

// Every caption of a menu and of its submenus.
QStringList captions(const QList<QAction *> &actions)
{
    QStringList texts;
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        // A submenu's own caption comes first, followed by its items, so the list reads in menu
        // order.
        texts << action->text();
        if (action->menu())
            texts << captions(action->menu()->actions());
    }
    return texts;
}

// Null for no window and also for more than one, so a duplicate manual fails the callers just as a
// missing one does.
ManualWindow *manualOf(const Form1 &form)
{
    const auto windows = form.findChildren<ManualWindow *>();
    return windows.size() == 1 ? windows.first() : nullptr;
}

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void helpIsTheLastMenu();
    void f1OpensTheManual();
    void everyLinkAndPictureResolves();
    void theManualTellsOfEveryMenuItem();
    void aboutShowsTheCatalogue_data();
    void aboutShowsTheCatalogue();
    void aboutClosesWithEscape();
};

void TestHelp::helpIsTheLastMenu()
{
    Catalogue catalogue;
    const QList<QAction *> menus = catalogue.form.menuBar()->actions();
    QCOMPARE(menus.last()->text(), QStringLiteral("Ayuda"));
    QCOMPARE(captions(menus.last()->menu()->actions()),
        QStringList({ QStringLiteral("Manual de Vorna"), QStringLiteral("Acerca de Vorna") }));
    QCOMPARE(catalogue.form.help().Manual_Vorna->shortcut(), QKeySequence(Qt::Key_F1));
    // The menus before it keep their order.
    QStringList before;
    for (QAction *menu : menus.first(6))
        before << menu->text();
    QCOMPARE(before,
        QStringList({ QStringLiteral("Fichero"), QStringLiteral("Vistas"), QStringLiteral("Buscar"),
            QStringLiteral("Skins"), QStringLiteral("Imprimir"), QStringLiteral("Opciones") }));
}

void TestHelp::f1OpensTheManual()
{
    Catalogue catalogue;
    catalogue.form.show();
    catalogue.form.activateWindow();
    // A shortcut of the form is only matched while its window is active.
    QVERIFY(QTest::qWaitForWindowActive(&catalogue.form));
    QVERIFY(!manualOf(catalogue.form));

    QTest::keyClick(catalogue.grid(), Qt::Key_F1);
    ManualWindow *manual = manualOf(catalogue.form);
    QVERIFY(manual);
    QVERIFY(manual->isVisible());
    QVERIFY(manual->isWindow());
    QCOMPARE(manual->windowTitle(), QStringLiteral("Manual de Vorna"));
    QCOMPARE(manual->browser().source(), ManualWindow::home());
    QCOMPARE(manual->browser().documentTitle(), QStringLiteral("Manual de Vorna"));
    QVERIFY(manual->browser().toPlainText().contains(QStringLiteral("Añadir y cambiar películas")));

    // A second F1, from the manual itself, brings the same window back.
    manual->hide();
    // Sent to the browser, not to the grid: F1 has to work from the manual and find the window
    // that is already there.
    QTest::keyClick(&manual->browser(), Qt::Key_F1);
    QCOMPARE(manualOf(catalogue.form), manual);
    QVERIFY(manual->isVisible());
    QVERIFY(catalogue.desktop.shown.isEmpty());
}

void TestHelp::everyLinkAndPictureResolves()
{
    Catalogue catalogue;
    catalogue.trigger("Manual_Vorna");
    QTextBrowser &browser = manualOf(catalogue.form)->browser();

    // Pages still to visit, in the order they were found. The set beside it ends the walk although
    // pages link back to each other.
    QList<QUrl> pages { ManualWindow::home() };
    QSet<QUrl> seen;
    int pictures = 0;
    int links = 0;
    while (!pages.isEmpty()) {
        const QUrl page = pages.takeFirst();
        if (seen.contains(page))
            continue;
        seen.insert(page);
        // document() holds just the page loaded last, so its links, pictures and anchors are
        // gathered before the next page replaces it.
        browser.setSource(page);
        QVERIFY2(!browser.toPlainText().trimmed().isEmpty(), qPrintable(page.toString()));
        const PageRefs refs = refsOf(*browser.document());
        const QStringList anchors = [&] {
            QStringList names;
            for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next())
                for (auto it = block.begin(); !it.atEnd(); ++it)
                    names << it.fragment().charFormat().anchorNames();
            return names;
        }();
        for (const QString &image : refs.images) {
            const QVariant loaded = browser.loadResource(QTextDocument::ImageResource, page.resolved(QUrl(image)));
            // The bytes are decoded as well, so a file that exists but is no readable picture
            // fails too.
            QVERIFY2(!loaded.isNull() && !QImage::fromData(loaded.toByteArray()).isNull(), qPrintable(image));
            ++pictures;
        }
        for (const QString &link : refs.links) {
            const QUrl target = page.resolved(QUrl(link));
            // Web addresses are passed over, and so the test needs no network.
            if (target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https"))
                continue;
            ++links;
            QCOMPARE(target.scheme(), QStringLiteral("qrc"));
            // A target on the same page must name one of the anchors just collected; any other
            // must be an existing file, and joins the queue.
            if (target.adjusted(QUrl::RemoveFragment) == page.adjusted(QUrl::RemoveFragment)) {
                QVERIFY2(anchors.contains(target.fragment()), qPrintable(link));
            } else {
                // QFile knows resources by a leading colon: qrc:/a/b.html is looked up as
                // :/a/b.html.
                QVERIFY2(QFile::exists(QLatin1Char(':') + target.path()), qPrintable(link));
                // Without the fragment, links to two sections of one page lead to a single visit.
                pages << target.adjusted(QUrl::RemoveFragment);
            }
        }
    }
    // With no links or pictures found, the loop would pass without checking anything; these lower
    // limits prevent that.
    QVERIFY(pictures >= 3);
    QVERIFY(links >= 10);

    // Following a link of the contents moves within the manual.
    browser.setSource(ManualWindow::home());
    // Relative to the current page, as when the reader clicks an entry of the contents.
    browser.setSource(QUrl(QStringLiteral("#ficheros")));
    QCOMPARE(browser.source().fragment(), QStringLiteral("ficheros"));
    QVERIFY(browser.isBackwardAvailable());
}

void TestHelp::theManualTellsOfEveryMenuItem()
{
    Catalogue catalogue;
    catalogue.trigger("Manual_Vorna");
    const QString manual = manualOf(catalogue.form)->browser().toPlainText();
    QStringList items = captions(catalogue.form.menuBar()->actions());
    // The pop-up menu of the cover boxes.
    items << captions(control<QMenu>(catalogue.form, "Oculto")->actions());
    for (QString item : items) {
        // The dots after a caption are not part of the name the manual has to contain, so "Abc..."
        // is searched for as "Abc".
        item.remove(QStringLiteral("..."));
        QVERIFY2(manual.contains(item), qPrintable(item));
    }
}

void TestHelp::aboutShowsTheCatalogue_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("open the folder") << QMessageBox::Open << true;
    QTest::newRow("close") << QMessageBox::Close << false;
}

void TestHelp::aboutShowsTheCatalogue()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, opened);
    Catalogue catalogue;
    // Has to be queued first, as the command asks and acts on the reply before it returns.
    catalogue.desktop.answerMessage(answer);
    catalogue.trigger("Acerca_de");

    const QString folder = QDir::toNativeSeparators(QFileInfo(catalogue.folder.path()).absoluteFilePath());
    // Both values go into one arg() call, which replaces them in a single pass: a folder whose
    // name contains %1 stays as it is. The last field makes Close the default button.
    MessageBox expected { QStringLiteral("Vorna v.%1\r\rCatálogo de una colección de películas.\rLicencia: privativa; "
                                         "© 2026 los autores de Vorna, todos los derechos reservados\r\r"
                                         "El catálogo está en:\r%2/peliculas.mdb")
                              .arg(versionText(), folder),
        QStringLiteral("Acerca de Vorna"), QMessageBox::Information, QMessageBox::Close | QMessageBox::Open,
        QMessageBox::Close };
    expected.buttonTexts[QMessageBox::Open] = QStringLiteral("Abrir la carpeta");
    QCOMPARE(catalogue.desktop.messages(), QList<MessageBox> { expected });
    // The folder is opened for the Open answer alone; after Close the list stays empty.
    QCOMPARE(catalogue.desktop.foldersOpened(), opened ? QStringList { folder } : QStringList {});
    QVERIFY(catalogue.desktop.problems().isEmpty());
}

void TestHelp::aboutClosesWithEscape()
{
    // The real box, as the program shows it: its own caption on the button, and Escape (as the
    // window's close box) closes it without opening anything.
    Catalogue catalogue;
    std::optional<MessageBox> shown;
    // Keeps a copy of the box the command builds, so that the real desktop below shows the same
    // one and not a box written for the test.
    catalogue.desktop.beforeMessage = [&](const MessageBox &box) { shown = box; };
    catalogue.desktop.answerMessage(QMessageBox::Close);
    catalogue.trigger("Acerca_de");
    QVERIFY(shown);

    QtDesktop desktop;
    QString caption;
    // message() does not return until the box is closed, so the key press is scheduled beforehand
    // and runs in the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Read while the box is open, because its buttons are gone when message() returns.
        caption = box->button(QMessageBox::Open)->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // Escape must count as Close, the answer that opens no folder.
    QCOMPARE(desktop.message(*shown), QMessageBox::Close);
    QCOMPARE(caption, QStringLiteral("Abrir la carpeta"));
}

QTEST_MAIN(TestHelp)
#include "TestHelp.moc"
