/*
 * Runs the command that writes one exchange file for each film of the catalogue and checks the
 * files, the boxes and the progress text it leaves behind. The walk goes over the table in title
 * order on Data2 and yields to the event loop before each film; hooks on the scripted desktop use
 * those yields and the boxes to look at the window while the command is still running. Besides the
 * full run, the tests cover a refusal, an empty catalogue, a title that cannot be a file name and
 * another command that takes Data2 over midway. Answers are queued before the command starts, in
 * the order its boxes appear.
 */
#include "tests/support/BoxComparison.h"
#include "tests/support/Catalogue.h"
#include "tests/support/CoverPictures.h"
#include "tests/support/ExchangeRows.h"
#include "tests/support/FolderFiles.h"

#include <QLabel>
#include <QTableView>
#include <QtTest>

using namespace vorna;
using namespace vorna::test;

namespace {

const MessageBox Confirmation { "Esta ópcion puede llevar varios minutos\rDesea Continuar.. ?", "Atención...",
    QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No };

// The folder is part of the text, so the expected box has to be built for each catalogue.
MessageBox finalMessage(const QString &folder)
{
    return { "Base de datos convertida a archivos de Intercambio\rSe crearon los archivos INT en " + folder,
        "Terminado", QMessageBox::Information, QMessageBox::Ok };
}

} // namespace

class TestExchangeExport : public QObject
{
    Q_OBJECT

private slots:
    void exportsEveryFilmInTitleOrder();
    void answeringNoWritesNothing();
    void emptyCatalogue();
    void refusedTitleEndsTheExport();
    void aCommandReplacingTheWalkEndsIt();

private:
    // Runs the export as the menu does, recording panel 3 at every yield and at every box.
    void exportAll(Catalogue &c);

    // Filled by the hooks of exportAll in the order things happen. Texts are taken at yields and
    // boxes, the two flags at yields only, so a run with two boxes and four yields gives six texts
    // and four of each flag.
    QStringList m_panelTexts;
    QList<bool> m_idleAtYields;
    QList<bool> m_busyAtYields;
};

void TestExchangeExport::exportAll(Catalogue &c)
{
    // One test object serves all the tests, so what an earlier export recorded has to go first.
    m_panelTexts.clear();
    m_idleAtYields.clear();
    m_busyAtYields.clear();
    // The hooks stay in place after this method returns. They refer to the catalogue and to this
    // object, never to a local of the method, so a later call through them still finds what it
    // needs.
    c.desktop.beforeDoEvents = [&] {
        m_panelTexts << c.form.context().panel(3)->text();
        m_idleAtYields << c.exchangeIdle();
        m_busyAtYields << (c.form.cursor().shape() == Qt::WaitCursor);
    };
    c.desktop.beforeMessage = [&](const MessageBox &) { m_panelTexts << c.form.context().panel(3)->text(); };
    c.trigger("Genera_Todos_INT");
}

void TestExchangeExport::exportsEveryFilmInTitleOrder()
{
    const QByteArray front = pictureBytes("PNG", 21), back = pictureBytes("JPEG", 22);
    // Two films share the title Alien and differ in notes, loan and cover, so the file they both
    // write shows which of them it came from.
    Catalogue c({
        { { "titulo", "zelig" }, { "Prestamo", "Ana" }, { "Vista", true }, { "Oslendo", "x" } },
        { { "titulo", "Alien" }, { "Observaciones", "primera" }, { "Front", front } },
        { { "titulo", "Ñu" }, { "Caratula", true }, { "Front", front }, { "back", back },
            { "Observaciones", "notas" } },
        { { "titulo", "Alien" }, { "Observaciones", "segunda" }, { "Prestamo", "Luis" } },
    });
    const QString folder = c.folder.path();
    writeAll(c.exchangeFile("Ñu"), "recibida de otro usuario"); // replaced
    writeAll(c.exchangeFile("Otra"), "de una película que ya no está"); // left alone
    // The export walks the whole table whatever the grid shows.
    c.trigger("Prestadas");
    // The lent films are Alien and zelig, so row 1 is zelig; the export must leave the grid
    // standing on it.
    c.selectRow(1);
    const QString shownPanel1 = c.form.context().panel(1)->text();
    c.desktop.answerMessage(QMessageBox::Yes);
    c.desktop.answerMessage(QMessageBox::Ok);

    exportAll(c);

    QCOMPARE(c.desktop.messages(), (QList<MessageBox> { Confirmation, finalMessage(folder) }));
    // In order: the question, four yields and the closing box. Each yield comes before a film is
    // written and the counter moves after it, so the first yield still sees an empty panel, the
    // second sees "1  de  4", and "4  de  4" is seen only by the closing box.
    QCOMPARE(m_panelTexts,
        (QStringList { "", "", "Convirtiendo 1  de  4", "Convirtiendo 2  de  4", "Convirtiendo 3  de  4",
            "Convirtiendo 4  de  4" }));
    // The exchange has to be idle at each yield, not just at the end, since another command may
    // run there.
    QCOMPARE(m_idleAtYields, QList<bool>(4, true));
    QCOMPARE(m_busyAtYields, QList<bool>(4, true));
    // Emptied only after the closing box, which still saw the last count.
    QCOMPARE(c.form.context().panel(3)->text(), QString());
    QVERIFY(c.exchangeIdle());

    // Equal titles give one file: the film that comes last in the walk wins.
    Data walk;
    walk.setDatabaseName(c.folder.catalogue());
    // ORDER BY Titulo does not settle the order of the two Aliens. The test runs the export's own
    // statement and reads which one comes second, rather than assuming an order.
    walk.setRecordSource("SELECT * from peliculas ORDER BY Titulo");
    walk.Refresh();
    // Positions count from 0, so 1 is the second Alien.
    walk.Recordset()->setAbsolutePosition(1);
    const QString lastNotes = walk.Recordset()->Fields("Observaciones").Value().toString();
    QCOMPARE(fileNames(folder).filter(".int"), (QStringList { "Alien.int", "Otra.int", "zelig.int", "Ñu.int" }));
    // The cover has to belong to the same film as the notes: present if "primera" came last, null
    // if "segunda" did. A mixture would mean that the earlier file was not fully replaced.
    QCOMPARE(exchangeRows(c.exchangeFile("Alien")),
        (QList<QVariantList> {
            { "Alien", " ", 0, 0, "", lastNotes == "primera" ? QVariant(front) : QVariant(), {}, lastNotes } }));
    QCOMPARE(
        exchangeRows(c.exchangeFile("Ñu")), (QList<QVariantList> { { "Ñu", " ", 0, 0, "", front, back, "notas" } }));
    QCOMPARE(exchangeRows(c.exchangeFile("zelig")), (QList<QVariantList> { { "zelig", " ", 0, 0, "", {}, {}, {} } }));
    QCOMPARE(readAll(c.exchangeFile("Otra")), QByteArray("de una película que ya no está"));
    QVERIFY(fileNames(folder).filter(".partial").isEmpty());

    // Data1, the grid and panel 1 are left as they were; Data2 stands past its last row.
    QCOMPARE(c.gridTitles(), (QStringList { "Alien", "zelig" }));
    QCOMPARE(c.form.Data1.Recordset()->AbsolutePosition(), 1);
    QCOMPARE(c.form.context().panel(1)->text(), shownPanel1);
    QCOMPARE(c.form.Data2.RecordSource(), QStringLiteral("SELECT * from peliculas ORDER BY Titulo"));
    QVERIFY(c.form.Data2.Recordset()->Eof());
    QCOMPARE(c.form.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(c.desktop.problems().isEmpty());
}

void TestExchangeExport::answeringNoWritesNothing()
{
    Catalogue c({ { { "titulo", "Alien" } } });
    const QStringList before = fileNames(c.folder.path());
    c.desktop.answerMessage(QMessageBox::No);

    exportAll(c);

    QCOMPARE(c.desktop.messages(), QList<MessageBox> { Confirmation });
    QCOMPARE(fileNames(c.folder.path()), before);
    // Data2 still has its initial source: the walk's statement is set only after a Yes.
    QCOMPARE(c.form.Data2.RecordSource(), QStringLiteral("Peliculas"));
    // One text means one box and no yield.
    QVERIFY(m_panelTexts.size() == 1 && c.form.context().panel(3)->text().isEmpty());
}

void TestExchangeExport::emptyCatalogue()
{
    Catalogue c;
    const QStringList before = fileNames(c.folder.path());
    c.desktop.answerMessage(QMessageBox::Yes);
    c.desktop.answerMessage(QMessageBox::Ok);

    exportAll(c);

    // With no films the command still asks and still reports that it has finished; it just writes
    // nothing.
    QCOMPARE(c.desktop.messages(), (QList<MessageBox> { Confirmation, finalMessage(c.folder.path()) }));
    QCOMPARE(fileNames(c.folder.path()), before);
    QCOMPARE(c.form.context().panel(3)->text(), QString());
    QVERIFY(c.exchangeIdle());
}

void TestExchangeExport::refusedTitleEndsTheExport()
{
    // The slash makes "B/C" a path into a folder that does not exist, so its file cannot be
    // created. In title order it stands between a film that is written and one that must not be
    // reached.
    Catalogue c({ { { "titulo", "Alien" } }, { { "titulo", "B/C" } }, { { "titulo", "D" } } });
    c.desktop.answerMessage(QMessageBox::Yes);
    // This Ok closes the error box, which comes in place of the closing message.
    c.desktop.answerMessage(QMessageBox::Ok);

    exportAll(c);

    const QString refused = c.exchangeFile("B/C");
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { Confirmation,
            { QStringLiteral("Error de acceso a la ruta o al archivo '%1'.").arg(refused),
                CommandContext::applicationTitle(), QMessageBox::Critical, QMessageBox::Ok } }));
    QCOMPARE(fileNames(c.folder.path()).filter(".int"), QStringList { "Alien.int" });
    // The failed film is not counted, and the text stays in the panel instead of being emptied as
    // after a full run.
    QCOMPARE(c.form.context().panel(3)->text(), QStringLiteral("Convirtiendo 1  de  3"));
    // Data2 is left on the film that failed, not moved on to D.
    QCOMPARE(c.form.Data2.Recordset()->Fields("titulo").Value().toString(), QStringLiteral("B/C"));
    QVERIFY(c.exchangeIdle());
    QCOMPARE(c.form.cursor().shape(), Qt::ArrowCursor);
}

void TestExchangeExport::aCommandReplacingTheWalkEndsIt()
{
    // Another command that runs while the walk yields sets its own statement on Data2; the walk
    // ends with the error the text listing's walk ends with (issue 12: one guard, one error).
    Catalogue c({ { { "titulo", "Alien" } }, { { "titulo", "Brazil" } }, { { "titulo", "Zelig" } } });
    c.desktop.answerMessage(QMessageBox::Yes);
    int yields = 0;
    // Set here directly, without exportAll, which would put its own hook in place of this one.
    c.desktop.beforeDoEvents = [&] {
        // The first yield comes before Alien and the second before Brazil, so one file exists when
        // the statement changes. Comparing with 2 exactly makes the change happen once.
        if (++yields == 2) {
            c.form.Data2.setRecordSource("SELECT * from peliculas ORDER BY Clave");
            c.form.Data2.Refresh();
        }
    };

    c.trigger("Genera_Todos_INT");

    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { Confirmation,
            { "La conversión se ha interrumpido: otra orden ha cambiado los "
              "datos que recorría.",
                CommandContext::applicationTitle(), QMessageBox::Critical, QMessageBox::Ok } }));
    // Alien.int stays: an interrupted export does not take back what it has written.
    QCOMPARE(fileNames(c.folder.path()).filter(".int"), QStringList { "Alien.int" });
    QCOMPARE(c.form.context().panel(3)->text(), QStringLiteral("Convirtiendo 1  de  3"));
    QVERIFY(c.exchangeIdle());
}

QTEST_MAIN(TestExchangeExport)
#include "TestExchangeExport.moc"
