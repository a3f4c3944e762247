/*
 * Checks the text file that the FicheroI command writes: its exact bytes, the box that reports it
 * and what is left behind when it fails. Each test fills a fixture folder with films, starts the
 * window on it, queues an answer for the message box and runs the command. The expected bytes are
 * built here from two lists, the titles in title order and the newest films in key order. The
 * desktop also counts how often the command lets events run, and one failure test uses such a
 * moment to change the data under the listing.
 */
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ScriptedDesktop.h"
#include "ui_Form1.h"
#include "vorna/catalogue/window/Form1.h"
#include "vorna/listings/ListingCommands.h"

#include <QtTest>

using namespace vorna;
using vorna::test::ProgramFolderFixture;
using vorna::test::ScriptedDesktop;

namespace {

// Counts the times the program lets window events run.
class CountingDesktop : public ScriptedDesktop
{
public:
    using ScriptedDesktop::ScriptedDesktop;
    void doEvents() override
    {
        // Counts and then passes the call on, so events really run and a timer set by a test can
        // fire in the middle of a listing. Seven films with six newest make 7 + 6 = 13 runs.
        ++eventRuns;
        ScriptedDesktop::doEvents();
    }
    int eventRuns = 0;
};

// The short date in the system's locale, as it has to appear in the listing's first line.
QString today()
{
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
}

// The file a listing of these lines should be, CR LF after each one.
QByteArray listingBytes(const QStringList &titles, const QStringList &newest)
{
    // For the single film Solaris this gives eight lines: heading, blank, the title, blank, the
    // Novedades line, the title after six spaces, the rule and a total of 1. The total counts the
    // first list, not the newest films.
    QStringList lines { QStringLiteral("Listado de Peliculas al dia ") + today(), QString() };
    lines << titles << QString() << QStringLiteral("Novedades ----------------------- ");
    for (const QString &title : newest)
        lines << QStringLiteral("      ") + title;
    lines << QStringLiteral("---------------------------------")
          << QStringLiteral("Total Peliculas = %1").arg(titles.size());
    QByteArray bytes;
    // The text is in the system's local 8-bit encoding, and the last line gets its CR LF too.
    for (const QString &line : lines)
        bytes += line.toLocal8Bit() + "\r\n";
    return bytes;
}

} // namespace

// The form is a local variable of each test, so it is destroyed before the desktop and the folder
// it works on.
class TestTextListing : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void layout_data();
    void layout();
    void replacesALongerFileAndRepeats();
    void failures_data();
    void failures();

private:
    // Starts the window on the fixture's catalogue.
    std::unique_ptr<Form1> startedForm();
    QString listingPath() const { return m_folder->file(QStringLiteral("Peliculas.TXT")); }

    std::unique_ptr<ProgramFolderFixture> m_folder;
    std::unique_ptr<CountingDesktop> m_desktop;
};

void TestTextListing::init()
{
    // A new folder for each data row, so no listing from an earlier row can pass for the one
    // expected.
    m_folder = std::make_unique<ProgramFolderFixture>();
    m_desktop = std::make_unique<CountingDesktop>(m_folder->path());
}

// The caller owns the window. Add the films before calling this.
std::unique_ptr<Form1> TestTextListing::startedForm()
{
    auto form = std::make_unique<Form1>(*m_desktop);
    form->Form_Paint();
    // Aborts the run, because QVERIFY returns nothing and cannot be used in a function with a
    // result.
    if (!form->startupDone())
        qFatal("start-up failed");
    return form;
}

void TestTextListing::layout_data()
{
    QTest::addColumn<QVariantList>("added"); // titles in the order they are added (key order)
    QTest::addColumn<QStringList>("titles"); // the title section
    QTest::addColumn<QStringList>("newest"); // the Novedades section

    // Without films the headings, the rule and a total of 0 are still written.
    QTest::newRow("no films") << QVariantList() << QStringList() << QStringList();
    QTest::newRow("one film") << QVariantList { "Solaris" } << QStringList { "Solaris" } << QStringList { "Solaris" };
    // Title order here ignores case, puts Ñ after n and sorts Ó with o, which a comparison by
    // character code would not do. The second section keeps the order in which the films were
    // added.
    QTest::newRow("six films, all of them in both sections")
        << QVariantList { "Zulú", "alien", "Ñandú", "Brazil", "nosferatu", "Óscar" }
        << QStringList { "alien", "Brazil", "nosferatu", "Ñandú", "Óscar", "Zulú" }
        << QStringList { "Zulú", "alien", "Ñandú", "Brazil", "nosferatu", "Óscar" };
    // The first film added, Metropolis, drops out of the newest six, and those six run from oldest
    // to newest.
    QTest::newRow("seven films, the six newest")
        << QVariantList { "Metropolis", "Casablanca", "Vertigo", "Alphaville", "Ran", "Ikiru", "Stalker" }
        << QStringList { "Alphaville", "Casablanca", "Ikiru", "Metropolis", "Ran", "Stalker", "Vertigo" }
        << QStringList { "Casablanca", "Vertigo", "Alphaville", "Ran", "Ikiru", "Stalker" };
    // The missing title sorts first and leaves an empty line; among the newest it is a line of
    // just the six spaces.
    QTest::newRow("a film without title gives an empty title") << QVariantList { "Ran", QVariant(),
        "Ikiru" } << QStringList { "", "Ikiru", "Ran" } << QStringList { "Ran", "", "Ikiru" };
}

void TestTextListing::layout()
{
    QFETCH(QVariantList, added);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, newest);
    for (const QVariant &title : added)
        m_folder->addFilm({ { "titulo", title }, { "Prestamo", "Ana" } });
    auto form = startedForm();
    // Leaves the first film where there are several, so that a listing which moved the view would
    // be noticed. With no films there is no record to move to.
    if (!added.isEmpty())
        form->Data1.Recordset()->MoveLast();
    const int current = form->Data1.Recordset()->AbsolutePosition();

    m_desktop->answerMessage(QMessageBox::Ok);
    form->ui().FicheroI->trigger();

    QCOMPARE(vorna::test::readAll(listingPath()), listingBytes(titles, newest));
    QCOMPARE(m_desktop->messages().size(), 1);
    const MessageBox box = m_desktop->messages().first();
    QCOMPARE(box.text, QStringLiteral("Se genero el Fichero <PELICULAS.TXT>"));
    QCOMPARE(box.title, QStringLiteral("Generación Terminada"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(m_desktop->problems().isEmpty());
    // Events ran once per row of each walk.
    QCOMPARE(m_desktop->eventRuns, titles.size() + newest.size());
    // The walk used its own cursor: the view and its current film are as they were.
    QCOMPARE(form->Data1.RecordSource(), QStringLiteral("Peliculas"));
    QCOMPARE(form->Data1.Recordset()->AbsolutePosition(), current);
    QCOMPARE(form->Data2.RecordSource(), QStringLiteral("SELECT * from peliculas ORDER BY Clave"));
    // The newest films are walked on Data2, which is therefore left past its last record.
    QVERIFY(form->Data2.Recordset()->Eof());
}

void TestTextListing::replacesALongerFileAndRepeats()
{
    // Longer than the new listing, so old bytes would remain at the end if the file were
    // overwritten without being cut.
    vorna::test::writeAll(listingPath(), QByteArray(20000, 'x') + "\r\n");
    for (const char *title : { "b", "a", "c" })
        m_folder->addFilm({ { "titulo", title } });
    auto form = startedForm();
    const QByteArray expected = listingBytes({ "a", "b", "c" }, { "b", "a", "c" });
    // The second run must give the same bytes again, neither appended to the first nor begun where
    // a cursor had stopped.
    for (int run = 1; run <= 2; ++run) {
        m_desktop->answerMessage(QMessageBox::Ok);
        form->listings().FicheroI_Click();
        QCOMPARE(vorna::test::readAll(listingPath()), expected);
    }
    // The pattern also matches names that merely begin with the listing's, so a temporary file
    // left beside it would be found.
    QCOMPARE(QDir(m_folder->path()).entryList({ "Peliculas.TXT*" }, QDir::Files), QStringList { "Peliculas.TXT" });
}

void TestTextListing::failures_data()
{
    QTest::addColumn<bool>("folderInTheWay");
    QTest::addColumn<QString>("text"); // %1: the listing's path

    // Here a folder stands where the listing should go.
    QTest::newRow("the file cannot be written") << true << QStringLiteral("Permiso denegado: '%1'.");
    QTest::newRow("another command replaces the cursor while events run")
        << false
        << QStringLiteral("El listado se ha interrumpido: otra orden ha cambiado los datos que recorría. "
                          "El fichero anterior no se ha tocado.");
}

void TestTextListing::failures()
{
    QFETCH(bool, folderInTheWay);
    QFETCH(QString, text);
    for (const char *title : { "b", "a", "c" })
        m_folder->addFilm({ { "titulo", title } });
    const QByteArray old = "Listado anterior\r\n";
    if (folderInTheWay) {
        // The folder is given a subfolder, so it is not empty and cannot simply be removed to make
        // room for the file.
        QDir(m_folder->path()).mkpath(QStringLiteral("Peliculas.TXT/sub"));
    } else {
        vorna::test::writeAll(listingPath(), old);
    }
    auto form = startedForm();
    // A timer of 0 ms fires the next time events run, which is during the listing, because
    // trigger() returns only when the command is done. The form as context object cancels the
    // timer if the form goes first.
    if (!folderInTheWay)
        QTimer::singleShot(0, form.get(), [&form] {
            form->Data2.setRecordSource(QStringLiteral("Peliculas"));
            // Refreshing with another source replaces the cursor the listing is walking on; it
            // must notice this and stop.
            form->Data2.Refresh();
        });

    m_desktop->answerMessage(QMessageBox::Ok);
    form->ui().FicheroI->trigger();

    QCOMPARE(m_desktop->messages().size(), 1);
    const MessageBox box = m_desktop->messages().first();
    // The second message has no placeholder, and calling arg() on it would make Qt print a
    // warning.
    QCOMPARE(box.text, text.contains("%1") ? text.arg(listingPath()) : text);
    QCOMPARE(box.title, CommandContext::applicationTitle());
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Nothing is lost and no half-written file is left.
    if (folderInTheWay)
        QVERIFY(QFileInfo(listingPath()).isDir());
    else
        QCOMPARE(vorna::test::readAll(listingPath()), old);
    // Folders are listed as well, because in one row the name belongs to a folder. In both rows it
    // must be the only entry beginning that way.
    QCOMPARE(QDir(m_folder->path()).entryList({ "Peliculas.TXT*" }, QDir::Files | QDir::Dirs),
        QStringList { "Peliculas.TXT" });
}

// The test opens the real window, so it needs the QApplication this macro sets up.
QTEST_MAIN(TestTextListing)
#include "TestTextListing.moc"
