/*
 * Checks what the main window does with files dropped on its controls: one local exchange, CSV or
 * Tellico file leads to a question and, on Yes, to a load or an import, while other drops are
 * declined. Each case starts from a new catalogue holding the film Zelig and a new folder for the
 * dropped file. The data functions give the cases; the test bodies queue the scripted answers,
 * perform the drop and then compare the boxes shown, the grid and the table. Answers have to be
 * queued before the drop, and exactly as many as there are boxes, because the clean-up after each
 * case fails on a leftover one.
 */
#include "tests/support/BoxComparison.h"
#include "tests/support/Catalogue.h"
#include "tests/support/DragAndDrop.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/ZipFile.h"
#include "ui_Form1.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

using namespace vorna;
using namespace vorna::test;

namespace {

// A video collection of one film.
const QByteArray TellicoDocument = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<tellico xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">\n"
                                   " <collection title=\"Mis películas\" type=\"3\">\n"
                                   "  <fields><field name=\"_default\"/></fields>\n"
                                   "  <entry id=\"1\"><title>Brazil</title></entry>\n"
                                   " </collection>\n"
                                   "</tellico>\n";

} // namespace

// An exchange file, a CSV file or a Tellico collection dropped on the main window: the window
// asks, and on Yes runs the menu item's command on the dropped file, without its file dialog.
class TestDroppedFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void offersToLoadOrImport_data();
    void offersToLoadOrImport();
    void otherFilesAreNotTaken_data();
    void otherFilesAreNotTaken();

private:
    // Gives the path of a new exchange file in the inbox, made from the empty template in the
    // catalogue's folder, so it can be called only once init has built both.
    QString received(const QString &name, const QString &title) const;

    // Replaced by each init and not reset in cleanup, so the dropped file outlives the catalogue
    // that may have read it.
    std::unique_ptr<QTemporaryDir> m_inbox;
    std::unique_ptr<Catalogue> m_catalogue;
};

void TestDroppedFiles::init()
{
    m_inbox = std::make_unique<QTemporaryDir>();
    m_catalogue = std::make_unique<Catalogue>(QList<QVariantMap> { { { "titulo", "Zelig" } } });
    m_catalogue->form.show();
    // The drop goes to a real window, so the case waits until it is on screen; a failure here
    // makes Qt Test skip the case's body.
    QVERIFY(QTest::qWaitForWindowExposed(&m_catalogue->form));
}

void TestDroppedFiles::cleanup()
{
    // The reference points into the catalogue, so the reset has to stay last. A failed check
    // returns before it, and the next init then replaces the catalogue.
    const ScriptedDesktop &desktop = m_catalogue->desktop;
    QVERIFY2(desktop.problems().isEmpty(), qPrintable(desktop.problems().join('\n')));
    // A box that was expected but never came shows up here as an unused answer.
    QCOMPARE(desktop.pendingAnswers(), 0);
    m_catalogue.reset();
}

QString TestDroppedFiles::received(const QString &name, const QString &title) const
{
    QString path = m_inbox->filePath(name);
    // QFile::copy does not overwrite, which is no hindrance here as the inbox is new for each
    // case.
    QFile::copy(m_catalogue->folder.file("Peliculas Temporal.mdb"), path);
    execOn(path, "INSERT INTO Peliculas (titulo, Observaciones) VALUES (?, 'recibida')", { title });
    return path;
}

void TestDroppedFiles::offersToLoadOrImport_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target"); // the control it is dropped on
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("yes");
    const QString exchange = "¿Cargar este fichero de intercambio?";
    const QString csv = "¿Importar las películas de este fichero CSV?";
    const QString tellico = "¿Importar las películas de esta colección de Tellico?";
    // Six drops, each answered with Yes and with No, give twelve cases.
    for (bool yes : { true, false }) {
        const char *answer = yes ? "Yes" : "No";
        QTest::addRow("an exchange file on the grid, %s", answer) << "Brazil.int"
                                                                  << "DBGrid1" << exchange << "Vorna" << yes;
        // The extension is in capitals here: its case must not matter to the window.
        QTest::addRow("an exchange file on a cover box, %s", answer) << "Brazil.INT"
                                                                     << "Picture1" << exchange << "Vorna" << yes;
        QTest::addRow("a CSV file on the details, %s", answer) << "peliculas.csv"
                                                               << "Frame1" << csv << "Importar CSV" << yes;
        // The same CSV text under another extension, dropped on a box that otherwise takes
        // pictures.
        QTest::addRow("a CSV file as text on the back cover box, %s", answer)
            << "peliculas.txt"
            << "Picture2" << csv << "Importar CSV" << yes;
        QTest::addRow("a Tellico archive on the status bar, %s", answer)
            << "coleccion.tc"
            << "StatusBar1" << tellico << "Importar Tellico" << yes;
        QTest::addRow("a bare Tellico document on the logo, %s", answer)
            << "tellico.xml"
            << "Picture3" << tellico << "Importar Tellico" << yes;
    }
}

void TestDroppedFiles::offersToLoadOrImport()
{
    QFETCH(QString, name);
    QFETCH(QString, target);
    QFETCH(QString, question);
    QFETCH(QString, title);
    QFETCH(bool, yes);
    QString path;
    // Lower case, so that "Brazil.INT" is built as an exchange file too and does not fall through
    // to the archive branch.
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == "int") {
        path = received(name, "Brazil");
    } else if (suffix == "csv" || suffix == "txt") {
        path = m_inbox->filePath(name);
        // A heading and one row make one film, which is the "1 películas" expected in the closing
        // message.
        writeAll(path, "Titulo;Vista\r\nBrazil;sí\r\n");
    } else if (suffix == "xml") {
        path = m_inbox->filePath(name);
        writeAll(path, TellicoDocument);
    } else {
        // What remains is the ".tc" case: a zip archive whose one entry is the same document the
        // bare XML case uses.
        path = m_inbox->filePath(name);
        writeZip(path, { { "tellico.xml", TellicoDocument } });
    }
    ScriptedDesktop &desktop = m_catalogue->desktop;
    desktop.answerMessage(yes ? QMessageBox::Yes : QMessageBox::No);
    // An import ends with a message that needs an Ok. Loading an exchange file shows nothing after
    // the question, so an Ok queued for it would be left over and fail cleanup.
    if (yes && suffix != "int")
        desktop.answerMessage(QMessageBox::Ok);
    QWidget *control = m_catalogue->form.findChild<QWidget *>(target);
    // findChild gives null when no control has that name; the check stops the case before the
    // pointer is used.
    QVERIFY(control);
    auto data = std::make_unique<QMimeData>();
    data->setUrls({ QUrl::fromLocalFile(path) });

    // The drop must be taken on No as well: the answer decides what happens to the file, not
    // whether the window accepts it.
    QVERIFY(dropOn(*control, *data));

    QVERIFY(!desktop.shown.isEmpty());
    QCOMPARE(desktop.shown[0].kind, Shown::Kind::Message);
    QCOMPARE(desktop.shown[0].box,
        (MessageBox { question + "\r" + path, title, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
            QMessageBox::Yes }));
    // No file dialog: the dropped file takes its place.
    for (const Shown &shown : desktop.shown)
        QVERIFY(shown.kind == Shown::Kind::Message || shown.kind == Shown::Kind::Progress);
    // Only the question is allowed for a refusal or an exchange file. An import may show progress
    // in between, so its closing message is looked for at the end of the list.
    if (!yes || suffix == "int")
        QCOMPARE(desktop.shown.size(), 1);
    else
        QVERIFY(desktop.shown.last().box.text.startsWith("Se añadieron 1 películas al catálogo."));
    QCOMPARE(m_catalogue->gridTitles(), yes ? QStringList({ "Brazil", "Zelig" }) : QStringList({ "Zelig" }));
    // Nothing reached the covers, nor the notes box it was dropped over.
    QVERIFY(!m_catalogue->form.ui().Text2->toPlainText().contains(name));
    // A drop handled by the text box itself would leave the file's URL in the notes, hence the
    // search for "file:".
    QCOMPARE(m_catalogue->folder.column("SELECT count(*) FROM Peliculas WHERE Observaciones LIKE '%file:%'"),
        QVariantList { 0 });
    QCOMPARE(m_catalogue->folder.column("SELECT count(*) FROM Peliculas WHERE Front IS NOT NULL OR back IS NOT NULL"),
        QVariantList { 0 });
}

void TestDroppedFiles::otherFilesAreNotTaken_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    // None of these files is created, so what varies between the cases is the name, the place and
    // the number of URLs.
    QTest::newRow("a picture on the grid") << QList<QUrl> { QUrl::fromLocalFile("/tmp/portada.jpg") };
    QTest::newRow("a file without extension") << QList<QUrl> { QUrl::fromLocalFile("/tmp/Brazil") };
    // The extension is the right one; only the place is wrong.
    QTest::newRow("an exchange file on the web") << QList<QUrl> { QUrl("https://example.org/Brazil.int") };
    // Each of the two would be taken alone; together they must be declined.
    QTest::newRow("two exchange files") << QList<QUrl> { QUrl::fromLocalFile("/tmp/a.int"),
        QUrl::fromLocalFile("/tmp/b.int") };
}

void TestDroppedFiles::otherFilesAreNotTaken()
{
    QFETCH(QList<QUrl>, urls);
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    // No answer is queued, as a declined drop must not ask anything.
    QVERIFY(!dropOn(*m_catalogue->grid(), *data));
    QVERIFY(m_catalogue->desktop.shown.isEmpty());
    QCOMPARE(m_catalogue->gridTitles(), QStringList { "Zelig" });
}

// QTEST_MAIN supplies main and the application object widgets need. The class is declared in this
// source file, so moc's output for it has to be included here as well.
QTEST_MAIN(TestDroppedFiles)
#include "TestDroppedFiles.moc"
