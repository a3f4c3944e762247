/*
 * Runs the film listing as a user would: the tests start the main window on a fixture's program
 * folder, trigger its Pantalla action and look at the preview that opens. The pages are then
 * checked through the preview's own row data, through a picture of its page widget and through the
 * text of a PDF saved from it. Films and a changed template go into the folder before the window
 * starts, and answers to dialogs are queued on the scripted desktop before the action that asks
 * for them. Pages are counted after the preview opens, so tests that need the count wait for
 * pagesCounted(). One test leaves the window out and renders a report straight to PDF.
 */
#include "tests/listings/PdfText.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ScriptedDesktop.h"
#include "ui_Form1.h"
#include "vorna/catalogue/engine/Database.h"
#include "vorna/catalogue/engine/Statement.h"
#include "vorna/catalogue/window/Form1.h"
#include "vorna/listings/ReportPreview.h"
#include "vorna/listings/ReportRenderer.h"

#include <QPdfWriter>
#include <QScrollArea>
#include <QtTest>

using namespace vorna;
using vorna::test::ProgramFolderFixture;
using vorna::test::ScriptedDesktop;

namespace {

// Reads from the built program's folder, not from the fixture's copy that tests overwrite. It
// needs no fixture object, which matters because QtTest calls the _data functions before init().
QByteArray shippedTemplate()
{
    return vorna::test::readAll(ProgramFolderFixture::builtProgramFolder() + "/listado.rpt");
}

// The shipped template with one line replaced.
QByteArray shippedTemplateWith(const QByteArray &line, const QByteArray &to)
{
    // The newlines on both sides make the check match a whole line, so "font: 9" is not found in
    // "font: 9.5". A mismatch aborts the run, since QVERIFY cannot be used in a function that
    // returns a value.
    QByteArray text = shippedTemplate();
    if (!text.contains('\n' + line + '\n'))
        qFatal("the shipped template has no line %s", line.constData());
    // The replacement itself looks for the bare text, so pass a line whose text occurs just once
    // in the template.
    return text.replace(line, to);
}

// Where the shipped template has that line, counted from 1.
QString lineOf(const QByteArray &line)
{
    // Keeps the text up to and including the newline before the line, then counts newlines. In
    // "a\nb\nc\n" the line "b" is found at 1, the kept text is "a\n" with one newline, and the
    // result is 2. A line that is not found would give 1; callers also pass it to
    // shippedTemplateWith(), which aborts in that case.
    const QByteArray text = shippedTemplate();
    return QString::number(text.left(text.indexOf('\n' + line + '\n') + 1).count('\n') + 1);
}

// Pads with zeros, 7 becoming "007", so that text order is number order and no numbered title is
// the beginning of another, as "Película 1" would be of "Película 10".
QString threeDigits(int n)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// The picture a widget shows, and how many of its pixels are dark (the page's ink).
QImage shownBy(QWidget *widget)
{
    // One fixed pixel format lets two pictures be compared with == and a pixel be compared with a
    // qRgb() value, whose alpha is 255.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Counts pixels with a grey value under 96 of 255, so white paper and the pale edges of smoothed
// letters add nothing.
int inkOf(const QImage &image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 96;
    return dark;
}

} // namespace

// A test works in this order: init() makes a fresh folder and desktop, the test adds films or
// changes the template, startForm() opens the window, and cleanup() destroys it. The form is
// declared last so that it is also destroyed before the desktop it was given by reference.
class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pdfText_data();
    void pdfText();
    void previewLeavesTheViewAndReadsAfresh();
    void failures_data();
    void failures();
    void pdfCannotBeWritten();
    void longCellsWrapAndPageRanges();
    void previewPagesThroughTheReport();
    void pagesHoldEveryRowOnce_data();
    void pagesHoldEveryRowOnce();

private:
    void startForm();
    // Looks the previews up among the form's children at the time of the call, so a preview that
    // has been deleted is no longer in the list.
    QList<ReportPreview *> previews() const { return m_form->findChildren<ReportPreview *>(); }

    std::unique_ptr<ProgramFolderFixture> m_folder;
    std::unique_ptr<ScriptedDesktop> m_desktop;
    std::unique_ptr<Form1> m_form;
};

// Runs before each data row as well as each plain test, so no film, template or recorded dialog
// carries over from one row to the next.
void TestReport::init()
{
    m_folder = std::make_unique<ProgramFolderFixture>();
    m_desktop = std::make_unique<ScriptedDesktop>(m_folder->path());
}

void TestReport::cleanup()
{
    // The window has to go before the next init() replaces the desktop it refers to. QtTest calls
    // cleanup() after a failed test too, where the test function returned early.
    m_form.reset();
}

// Call this after the folder has its films and template, as the window starts on what is there.
void TestReport::startForm()
{
    m_form = std::make_unique<Form1>(*m_desktop);
    // Calling the paint handler directly completes the start-up here, without waiting for a paint
    // event.
    m_form->Form_Paint();
    // A failure here returns from this helper alone; the calling test is marked as failed but goes
    // on.
    QVERIFY(m_form->startupDone());
}

void TestReport::pdfText_data()
{
    QTest::addColumn<QByteArray>("reportTemplate"); // empty: the shipped one
    QTest::addColumn<bool>("newestFirst"); // the template's order: by key, highest first

    QTest::newRow("shipped template, title order") << QByteArray() << false;
    QTest::newRow("a template ordered by key, descending")
        << shippedTemplateWith("order: titulo, Clave", "order: Clave desc") << true;
}

void TestReport::pdfText()
{
    QFETCH(QByteArray, reportTemplate);
    QFETCH(bool, newestFirst);
    // An empty template leaves the fixture's own copy of listado.rpt in place.
    if (!reportTemplate.isEmpty())
        vorna::test::writeAll(m_folder->file("listado.rpt"), reportTemplate);
    // 150 films added in a shuffled title order, so that title order and key order differ.
    QStringList byKey;
    for (int i = 0; i < 150; ++i) {
        // 37 and 150 have no common factor, so the numbers 0 to 149 come up once each: i = 0, 1,
        // 4, 5 gives 0, 37, 148, 35.
        const QString title = QStringLiteral("Película %1 de prueba").arg(threeDigits((i * 37) % 150));
        m_folder->addFilm({ { "titulo", title }, { "Vista", i % 2 == 0 }, { "Prestamo", i % 5 == 0 ? "Begoña" : "" } });
        byKey << title;
    }
    // The films were added in key order, so reversing the list gives the highest key first. The
    // titles differ only in their three digits, so a plain sort gives the title order.
    QStringList expected = byKey;
    if (newestFirst)
        std::reverse(expected.begin(), expected.end());
    else
        expected.sort();
    startForm();

    m_form->ui().Pantalla->trigger();
    QCOMPARE(previews().size(), 1);
    ReportPreview *preview = previews().first();
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->windowModality(), Qt::NonModal);
    QCOMPARE(preview->windowTitle(), QStringLiteral("Listado de Peliculas"));
    // Counting goes on after the preview has opened, so the event loop must run before pageCount()
    // can be compared with anything.
    QTRY_VERIFY(preview->pagesCounted());
    const int pages = preview->pageCount();
    // With a single page, first and last would be the same, and the check that the total stands on
    // the last page and not on the first could not hold.
    QVERIFY(pages >= 2);

    const QString pdf = m_folder->file("listado.pdf");
    // The answer is queued first, because the dialog asks for it while trigger() is still running.
    m_desktop->answerFile(pdf);
    preview->saveAsPdfAction()->trigger();
    QCOMPARE(m_desktop->shown.size(), 1);
    const FileDialog dialog = m_desktop->shown.first().file;
    QCOMPARE(dialog.mode, FileDialog::Mode::Save);
    QCOMPARE(dialog.title, QStringLiteral("Guardar como PDF"));
    QCOMPARE(dialog.filter, QStringLiteral("Documento PDF (*.pdf)|*.pdf"));
    QCOMPARE(dialog.defaultExt, QStringLiteral("pdf"));
    QCOMPARE(dialog.fileName, QStringLiteral("Listado de Peliculas.pdf"));
    QCOMPARE(dialog.initDir, m_folder->path());
    QVERIFY(m_desktop->problems().isEmpty());

    const QString text = vorna::test::pdfText(pdf);
    // pdftotext ends each page with a form feed; skipping empty parts drops the piece after the
    // last one.
    const QStringList pageTexts = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pageTexts.size(), pages);
    // Every title once, in the template's order.
    qsizetype at = 0;
    for (const QString &title : expected) {
        // The count shows that no title is missing or repeated, and the search from the end of the
        // previous title shows the order, across page breaks as well.
        QCOMPARE(text.count(title), 1);
        const qsizetype found = text.indexOf(title, at);
        QVERIFY2(found >= 0, qPrintable(title + " out of order"));
        at = found + title.size();
    }
    // Every page: the title, the date, the headings and its number.
    const QString date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    // The gaps between headings are matched as any run of blanks, since the extracted layout fills
    // them with as many spaces as the column widths ask for.
    static const QRegularExpression headings(QStringLiteral(R"(Titulo\s+Clave\s+Vista\s+Caratula\s+Prestada a)"));
    for (int page = 1; page <= pages; ++page) {
        const QString &onPage = pageTexts[page - 1];
        QVERIFY(onPage.contains(QStringLiteral("Listado de Peliculas")));
        QVERIFY(onPage.contains(date));
        QVERIFY2(headings.match(onPage).hasMatch(), qPrintable(onPage.left(400)));
        QVERIFY(onPage.contains(QStringLiteral("Página %1 de %2").arg(page).arg(pages)));
    }
    QVERIFY(pageTexts.last().contains(QStringLiteral("Total Peliculas = 150")));
    QVERIFY(!pageTexts.first().contains(QStringLiteral("Total Peliculas")));
    // The yes/no and text columns are filled in.
    static const QRegularExpression firstFilm(QStringLiteral(R"(Película 000 de prueba\s+1\s+Si\s+No\s+Begoña)"));
    // This is the film of i = 0: title number 0, key 1 as the first one added, seen because 0 is
    // even, no cover given, and lent to Begoña because 0 is a multiple of 5.
    QVERIFY(firstFilm.match(text).hasMatch());

    // Installed, the PDF's dialog starts in the user's Documents folder.
    m_desktop->documents = m_folder->file("Documentos");
    // Forgets the first save dialog, so that the one opened next is again the first and only entry
    // in shown.
    m_desktop->clear();
    // No file name stands for a cancelled dialog; here just the folder it starts in matters.
    m_desktop->answerFile(std::nullopt);
    preview->saveAsPdfAction()->trigger();
    QCOMPARE(m_desktop->shown.size(), 1);
    QCOMPARE(m_desktop->shown.first().file.initDir, m_folder->file("Documentos"));
}

void TestReport::previewLeavesTheViewAndReadsAfresh()
{
    for (const char *title : { "Ran", "Ikiru", "Dersu Uzala" })
        m_folder->addFilm({ { "titulo", title } });
    startForm();
    QTableView *grid = m_form->ui().DBGrid1;
    // Rows and positions count from 0 and the view is in key order, so row 2 is the third film
    // added, Dersu Uzala. Being away from the first row, it would show if a listing reset the
    // position.
    grid->setCurrentIndex(grid->model()->index(2, 0));
    QCOMPARE(m_form->Data1.Recordset()->AbsolutePosition(), 2);
    const QByteArray catalogue = vorna::test::readAll(m_folder->catalogue());

    m_form->ui().Pantalla->trigger();
    QTRY_VERIFY(previews().first()->pagesCounted());
    // Added through the fixture while the window and the first preview are open, so that only a
    // fresh read of the catalogue can show the film.
    m_folder->addFilm({ { "titulo", "Kagemusha" } });
    m_form->ui().Pantalla->trigger();

    // Each run opens a new preview, with the catalogue as it is then.
    const QList<ReportPreview *> opened = previews();
    QCOMPARE(opened.size(), 2);
    QTRY_VERIFY(opened[1]->pagesCounted());
    // The older preview keeps the three rows it was opened with, even though the catalogue now has
    // four.
    QCOMPARE(opened[0]->pages().rowCount(), 3);
    QCOMPARE(opened[1]->pages().rowCount(), 4);
    // Pages count from 1 and rows from 0. In title order the list is Dersu Uzala, Ikiru,
    // Kagemusha, Ran, so the second row is Ikiru.
    QCOMPARE(opened[1]->pages().rowsOf(1)[1].first(), QStringLiteral("Ikiru"));
    QVERIFY(opened[0]->isVisible() && opened[1]->isVisible());
    QVERIFY(m_desktop->shown.isEmpty());
    // The view, the grid and the current film are untouched.
    QCOMPARE(m_form->Data1.RecordSource(), QStringLiteral("Peliculas"));
    // Still three, as neither the new film nor the listing has made the view refresh.
    QCOMPARE(m_form->Data1.Recordset()->RecordCount(), 3);
    QCOMPARE(m_form->Data1.Recordset()->AbsolutePosition(), 2);
    QCOMPARE(grid->currentIndex().row(), 2);
    QCOMPARE(m_form->Data1.Recordset()->Fields("titulo").Value().toString(), QStringLiteral("Dersu Uzala"));

    // A closed preview goes away.
    opened[0]->close();
    // The closed preview is deleted through the event loop, so the check waits for it to leave the
    // form's children.
    QTRY_COMPARE(previews().size(), 1);
}

void TestReport::failures_data()
{
    QTest::addColumn<QByteArray>("reportTemplate"); // "-": no template at all
    QTest::addColumn<QString>("message"); // %1: the template's path, %2: the catalogue's

    // Passing "%1" as the first argument puts the placeholder back into the text, because arg()
    // with several strings replaces them in one pass. The line and the reason are filled in here,
    // while the path is left for failures(), as the folder does not exist yet when the data is
    // built.
    const QString broken = QStringLiteral("La plantilla del informe '%1' no es válida (línea %2): %3.");
    QTest::newRow("missing template") << QByteArray("-") << QStringLiteral("No se ha encontrado el archivo '%1'.");
    QTest::newRow("broken line") << shippedTemplateWith("font: 9", "font: grande")
                                 << broken.arg("%1", lineOf("font: 9"),
                                        "el tamaño de letra «grande» no es un número entre 5 y 24");
    // The changed line is well formed by itself; the error comes from comparing it with the table,
    // and the message still names the template line the column came from.
    QTest::newRow("a column the table lacks")
        << shippedTemplateWith("column: Vista | Vista | 8 | center", "column: Director | Director | 8")
        << broken.arg(
               "%1", lineOf("column: Vista | Vista | 8 | center"), "la tabla «Peliculas» no tiene el campo «Director»");
    // A sort field is checked against the table like a column, though it need not be one of the
    // printed columns.
    QTest::newRow("a sort on a column the table lacks")
        << shippedTemplateWith("order: titulo, Clave", "order: titulo, Anyo")
        << broken.arg("%1", lineOf("order: titulo, Clave"), "la tabla «Peliculas» no tiene el campo «Anyo»");
    QTest::newRow("a cover column") << shippedTemplateWith(
        "column: Vista | Vista | 8 | center", "column: Front | F | 8")
                                    << broken.arg("%1", lineOf("column: Vista | Vista | 8 | center"),
                                           "el campo «Front» guarda imágenes");
    // A missing table or database is reported with the database's own message, which has no
    // template line in it.
    QTest::newRow("a table the database lacks") << shippedTemplateWith("table: Peliculas",
        "table: Libros") << QStringLiteral("No se puede encontrar la tabla o consulta de entrada 'Libros'.");
    QTest::newRow("a database that is not there") << shippedTemplateWith("database: peliculas.mdb",
        "database: otra.mdb") << QStringLiteral("No se encuentra el archivo '%2'.");
}

void TestReport::failures()
{
    QFETCH(QByteArray, reportTemplate);
    QFETCH(QString, message);
    m_folder->addFilm({ { "titulo", "Ran" } });
    m_folder->addFilm({ { "titulo", "Ikiru" } });
    const QString path = m_folder->file("listado.rpt");
    if (reportTemplate == "-")
        QFile::remove(path);
    else
        vorna::test::writeAll(path, reportTemplate);
    startForm();
    // Moves to the second film, position 1, so that the check at the end can tell an untouched
    // position from one set back to 0.
    m_form->Data1.Recordset()->MoveLast();

    m_desktop->answerMessage(QMessageBox::Ok);
    m_form->ui().Pantalla->trigger();

    QCOMPARE(m_desktop->messages().size(), 1);
    const MessageBox box = m_desktop->messages().first();
    // Uses replace() and not arg(), because arg() fills the lowest placeholder present: in the row
    // that has just %2, the template's path would land where the database's path belongs.
    QCOMPARE(box.text,
        QString(message)
            .replace("%1", QDir::toNativeSeparators(path))
            .replace("%2", QDir::toNativeSeparators(m_folder->file("otra.mdb"))));
    QCOMPARE(box.title, CommandContext::applicationTitle());
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Nothing else happens.
    QVERIFY(previews().isEmpty());
    QCOMPARE(m_form->Data1.Recordset()->AbsolutePosition(), 1);
    // The error box is the one thing shown, so no file dialog or second message followed it.
    QCOMPARE(m_desktop->shown.size(), 1);
}

void TestReport::pdfCannotBeWritten()
{
    m_folder->addFilm({ { "titulo", "Ran" } });
    startForm();
    m_form->ui().Pantalla->trigger();
    // The folders on this path do not exist, so the file cannot be created.
    const QString pdf = m_folder->file("no/such/folder/listado.pdf");
    // Both answers are queued together: the save dialog takes the file name, then the error box
    // that follows takes the Ok.
    m_desktop->answerFile(pdf);
    m_desktop->answerMessage(QMessageBox::Ok);
    previews().first()->saveAsPdfAction()->trigger();

    const QList<MessageBox> boxes = m_desktop->messages();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QStringLiteral("Permiso denegado: '%1'.").arg(pdf));
    QCOMPARE(boxes.first().icon, QMessageBox::Critical);
    QVERIFY(!QFile::exists(pdf));
    // A failed save leaves the preview open, and the next step uses the same one again.
    QVERIFY(previews().first()->isVisible());

    // Cancelling the file dialog writes nothing.
    m_desktop->clear();
    m_desktop->answerFile(std::nullopt);
    previews().first()->saveAsPdfAction()->trigger();
    QCOMPARE(m_desktop->shown.size(), 1);
    QVERIFY(QDir(m_folder->path()).entryList({ "*.pdf" }).isEmpty());
}

void TestReport::longCellsWrapAndPageRanges()
{
    const QString longTitle = QStringLiteral("Una historia verdadera con un título tan largo que no cabe en una línea: "
                                             "Zapatiesta");
    m_folder->addFilm({ { "titulo", longTitle }, { "Prestamo", "Maximiliano Bartolomé de las Heras" } });
    for (int i = 0; i < 120; ++i)
        m_folder->addFilm({ { "titulo", QStringLiteral("Película %1").arg(threeDigits(i)) } });
    // Runs the report from the template file, without window or preview, so the renderer is tested
    // with a paged device of the test's own.
    const Report report = Report::run(m_folder->file("listado.rpt"));
    // The film with the long title and 120 short ones.
    QCOMPARE(report.rows->count(), 121);

    // Writes the report to a file of its own, with 0 meaning the whole report. File and writer are
    // local, so the PDF is finished and closed before pdfText() opens it.
    auto render = [&](const QString &path, int onlyPage) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QPdfWriter writer(&file);
        // The page size and margins have to be set before rendering, since they decide where lines
        // wrap and pages break.
        writer.setPageLayout(report.layout.pageLayout);
        if (onlyPage > 0) {
            QPageRanges ranges;
            ranges.addPage(onlyPage);
            writer.setPageRanges(ranges);
        }
        // The result is the page count of the whole report, 3 even when the range lets a single
        // page through. That is how the one page can say "2 de 3".
        QCOMPARE(renderReport(report, writer), 3);
    };
    render(m_folder->file("all.pdf"), 0);
    render(m_folder->file("second.pdf"), 2);

    // Long cells are wrapped onto further lines of their row, never cut.
    const QString all = vorna::test::pdfText(m_folder->file("all.pdf"));
    const QStringList lines = all.split(QLatin1Char('\n'));
    // Finds the first line of the long row: it begins with the start of the title and ends with
    // the first word of the borrower, so both cells were broken on the same line.
    const qsizetype row = lines.indexOf(QRegularExpression(QStringLiteral("^Una historia verdadera .*Maximiliano$")));
    QVERIFY2(row >= 0, qPrintable(all));
    QVERIFY(lines.value(row + 1).contains(QStringLiteral("línea: Zapatiesta")));
    // The rest of the borrower may take one or two further lines, so two are joined and runs of
    // blanks are reduced to one before comparing.
    QVERIFY(lines.mid(row + 1, 2).join(' ').simplified().endsWith(QStringLiteral("Bartolomé de las Heras")));
    // U+2026 is the ellipsis, the sign that would stand where a text had been shortened.
    QVERIFY(!all.contains(QChar(0x2026)));
    // A page range prints those pages alone, numbered as in the whole report.
    const QStringList second = vorna::test::pdfText(m_folder->file("second.pdf")).split('\f', Qt::SkipEmptyParts);
    QCOMPARE(second.size(), 1);
    QVERIFY(second.first().contains(QStringLiteral("Página 2 de 3")));
    QVERIFY(second.first().contains(QStringLiteral("Titulo")));
}

void TestReport::previewPagesThroughTheReport()
{
    for (int i = 0; i < 300; ++i)
        m_folder->addFilm({ { "titulo", QStringLiteral("Película %1").arg(threeDigits(i)) } });
    startForm();
    m_form->findChild<QAction *>("Pantalla")->trigger();
    ReportPreview *preview = previews().first();
    // The scroll area's widget is the page itself; its accessible name tells the page number and
    // its picture is what the user sees.
    auto *page = preview->findChild<QScrollArea *>()->widget();
    // The first page is shown before the pages are counted, and numbered of how many once they are.
    QVERIFY(!preview->pagesCounted());
    QCOMPARE(preview->currentPage(), 1);
    QCOMPARE(page->accessibleName(), QStringLiteral("Página 1"));
    QTRY_VERIFY(preview->pagesCounted());
    const int pages = preview->pageCount();
    QVERIFY(pages >= 3);
    QCOMPARE(page->accessibleName(), QStringLiteral("Página 1 de %1").arg(pages));
    // The page shown is drawn: white paper with text on it, and another page shows other text.
    const QImage first = shownBy(page);
    QCOMPARE(first.pixel(first.width() / 2, first.height() / 40), qRgb(255, 255, 255)); // above the title
    // Guards the comparisons below as well: two blank pages would look equal and prove nothing.
    QVERIFY(inkOf(first) > 1000);
    // Finds an action by the text the user reads. The null pointer is cast so that both returns
    // have the same type, which a lambda without a declared return type needs.
    auto item = [preview](const QString &text) {
        for (QAction *action : preview->findChildren<QAction *>())
            if (action->text() == text)
                return action;
        return static_cast<QAction *>(nullptr);
    };
    // The steps follow on from one another, starting at page 1. "Página siguiente" on the last
    // page must stay there, and the count of at least 3 makes the second step possible.
    const QList<std::pair<QString, int>> steps { { "Página siguiente", 2 }, { "Página siguiente", 3 },
        { "Página anterior", 2 }, { "Última página", pages }, { "Página siguiente", pages }, { "Primera página", 1 } };
    for (const auto &[text, expected] : steps) {
        QAction *action = item(text);
        QVERIFY2(action, qPrintable(text));
        action->trigger();
        QCOMPARE(preview->currentPage(), expected);
        QCOMPARE(page->accessibleName(), QStringLiteral("Página %1 de %2").arg(expected).arg(pages));
        // The picture has to equal the first one on page 1 and differ on the others, so a page
        // number that changes without a redraw is noticed.
        QCOMPARE(shownBy(page) == first, expected == 1);
    }
    // Lying on its side a page holds fewer rows.
    item("Horizontal")->trigger();
    QCOMPARE(preview->pageLayout().orientation(), QPageLayout::Landscape);
    // Turning the page changes how many rows fit, so the pages are counted afresh and the test
    // waits again.
    QTRY_VERIFY(preview->pagesCounted());
    QVERIFY(preview->pageCount() > pages);
    QCOMPARE(preview->currentPage(), 1);
}

void TestReport::pagesHoldEveryRowOnce_data()
{
    QTest::addColumn<QByteArray>("order");

    QTest::newRow("repeated titles, some without value") << QByteArray("titulo");
    QTest::newRow("descending, with values missing") << QByteArray("Prestamo desc, titulo");
    QTest::newRow("yes/no first") << QByteArray("Vista desc, Prestamo");
}

void TestReport::pagesHoldEveryRowOnce()
{
    QFETCH(QByteArray, order);
    // The order line is the only change, so the columns stay as shipped and the key is still the
    // second one.
    vorna::test::writeAll(
        m_folder->file("listado.rpt"), shippedTemplateWith("order: titulo, Clave", "order: " + order));
    // Few distinct values, so that most rows are equal in the template's order, and pages start
    // among equal rows.
    const QVariantList titles { "Ran", "ran", QVariant(), "Ikiru", "Ánimas" };
    // A missing borrower and an empty one are both in the list. i % 7 runs from 0 to 6 and % 4
    // folds it to 0, 1, 2, 3, 0, 1, 2, which keeps the borrowers out of step with the five titles.
    const QVariantList borrowers { QVariant(), "Ana", "", "Begoña" };
    for (int i = 0; i < 230; ++i)
        m_folder->addFilm({ { "titulo", titles[i % titles.size()] },
            { "Prestamo", borrowers[i % 7 % borrowers.size()] }, { "Vista", i % 3 == 0 } });
    // The keys in the template's order, on a connection with the catalogue's text order.
    QStringList keys;
    {
        // The inner block releases the statement and then this connection before the window opens
        // the same catalogue.
        const auto database = Database::open(m_folder->catalogue());
        // The key is added as the last sort field because the template's order leaves equal rows
        // undecided. The report is thus expected to put equal rows in key order.
        Statement ordered(database->handle(), "SELECT Clave FROM Peliculas ORDER BY " + order + ", Clave");
        StatementUse use(ordered);
        while (ordered.step())
            keys << ordered.column(0).toString();
    }
    startForm();
    m_form->ui().Pantalla->trigger();
    ReportPreview *preview = previews().first();
    QTRY_VERIFY(preview->pagesCounted());
    QVERIFY(preview->pageCount() >= 3);
    QCOMPARE(preview->pages().rowCount(), 230);

    // Each page read on its own, from its last page to its first.
    QList<QStringList> pages;
    // Going backwards means a page is read before the ones in front of it, so its rows must be
    // found without having walked through the earlier pages.
    for (int page = preview->pageCount(); page >= 1; --page) {
        // This list holds one page's keys and hides the outer one, which keeps the expected order
        // for the last comparison.
        QStringList keys;
        for (const QStringList &row : preview->pages().rowsOf(page))
            keys << row[1];
        QCOMPARE(keys.size(), preview->pages().rowsOn(page));
        // Prepending puts the pages back in reading order.
        pages.prepend(keys);
    }
    QStringList shown;
    for (const QStringList &onPage : pages)
        shown << onPage;
    // One comparison covers a row left out, repeated or moved at a page break, since keys are
    // unique.
    QCOMPARE(shown, keys);
}

// The widgets need a QApplication, which this macro creates. The moc file is included because the
// class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestReport)
#include "TestReport.moc"
