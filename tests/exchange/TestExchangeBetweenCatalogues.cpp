/*
 * Sends a film from one catalogue to another and then a different film back, each time through the
 * menu commands that write and load an exchange file. The helper does one trip: it exports from
 * the sender, copies the file into the receiver's folder under a chosen name and loads it there.
 * The test then compares the receiver's rows, grid and record count, so both directions pass
 * through the same steps.
 */
#include "tests/support/BoxComparison.h"
#include "tests/support/Catalogue.h"
#include "tests/support/CoverPictures.h"
#include "tests/support/ExchangeRows.h"
#include "vorna/catalogue/views/ViewCommands.h"

#include <QLabel>
#include <QTableView>
#include <QtTest>

using namespace vorna;
using namespace vorna::test;

// Two users, each with a catalogue in a program folder of their own, send each other a film.
class TestExchangeBetweenCatalogues : public QObject
{
    Q_OBJECT

private slots:
    void sendAndReceive();

private:
    // The sender writes its current film; the file travels to the receiver, who loads it.
    static void send(Catalogue &from, const QString &title, Catalogue &to, const QString &savedAs);
};

void TestExchangeBetweenCatalogues::send(Catalogue &from, const QString &title, Catalogue &to, const QString &savedAs)
{
    // The film is looked up by title in the grid, so a filtered view that hides it would give row
    // -1.
    from.form.views().Todas_Click();
    from.selectRow(int(from.gridTitles().indexOf(title)));
    from.desktop.answerMessage(QMessageBox::Ok);
    from.trigger("Crea_Intercambio");
    const QString written = from.exchangeFile(title);
    // The closing box of the export holds just the path of the file written.
    QCOMPARE(from.desktop.messages().last().text, written);

    const QString received = to.folder.file(savedAs);
    // QFile::copy does not overwrite, so savedAs has to be a name the receiver's folder does not
    // hold yet.
    QVERIFY(QFile::copy(written, received));
    to.desktop.answerFile(received);
    to.trigger("Carga_Intercambio");
    QVERIFY(from.exchangeIdle());
    QVERIFY(to.exchangeIdle());
    QVERIFY(from.desktop.problems().isEmpty());
    QVERIFY(to.desktop.problems().isEmpty());
}

void TestExchangeBetweenCatalogues::sendAndReceive()
{
    const QByteArray front = pictureBytes("JPEG", 31), back = pictureBytes("PNG", 32);
    Catalogue ana({
        { { "titulo", "Metrópolis" }, { "Front", front }, { "back", back }, { "Observaciones", "Lang, 1927" },
            { "Prestamo", "Luis" }, { "Vista", true }, { "Caratula", true }, { "Oslendo", "x" } },
        { { "titulo", "Amélie" } },
    });
    Catalogue luis({ { { "titulo", "Brazil" }, { "Observaciones", "Gilliam" } } });
    luis.trigger("Si"); // a filtered view when the film arrives

    send(ana, "Metrópolis", luis, "de Ana.int");

    // Title, covers and notes travel. Ana's values for Oslendo, Caratula, Vista and Prestamo do
    // not: the new row has " ", 0, 0 and "" instead, while Luis's own film keeps its nulls.
    QCOMPARE(exchangeRows(luis.folder.catalogue()),
        (QList<QVariantList> { { "Brazil", {}, 0, 0, {}, {}, {}, "Gilliam" },
            { "Metrópolis", " ", 0, 0, "", front, back, "Lang, 1927" } }));
    // Both films are listed although neither is marked as seen: the load leaves the filtered view.
    QCOMPARE(luis.gridTitles(), (QStringList { "Brazil", "Metrópolis" }));
    QCOMPARE(luis.form.context().panel(1)->text(), QStringLiteral("Total Registros = 2"));
    QVERIFY(luis.desktop.messages().isEmpty());

    // And back: the received film goes on as any other.
    send(luis, "Brazil", ana, "Brazil.int");

    QCOMPARE(ana.gridTitles(), (QStringList { "Amélie", "Brazil", "Metrópolis" }));
    // Brazil had no covers, and they arrive as nulls, not as empty values.
    QCOMPARE(
        exchangeRows(ana.folder.catalogue()).last(), (QVariantList { "Brazil", " ", 0, 0, "", {}, {}, "Gilliam" }));
    QCOMPARE(ana.form.context().panel(1)->text(), QStringLiteral("Total Registros = 3"));
}

QTEST_MAIN(TestExchangeBetweenCatalogues)
#include "TestExchangeBetweenCatalogues.moc"
