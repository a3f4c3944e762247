#include "tests/support/BoxComparison.h"
#include "tests/support/Catalogue.h"
#include "tests/support/SqliteFile.h"
#include "ui_Form1.h"
#include "vorna/catalogue/controls/CommandContext.h"
#include "vorna/catalogue/controls/GridController.h"
#include "vorna/catalogue/engine/Recordset.h"

#include <QProcess>
#include <QTableView>
#include <QtTest>

using namespace vorna;
using namespace vorna::test;

// Two programs on one catalogue: one restores a backup, the other, which showed the films of
// before, then stores, deletes or moves. It is told first, what was typed goes, and nothing of it
// reaches the restored film that happens to bear the same key.
class TestRestoreElsewhere : public QObject
{
    Q_OBJECT

private slots:
    void otherProgramsEditAfterRestore_data();
    void otherProgramsEditAfterRestore();
    void changeByKeyMeetsRestoreInItsWrite();
};

namespace {

const QList<QVariantMap> BeforeFilms
    = { { { "titulo", "Alien" } }, { { "titulo", "Brazil" } }, { { "titulo", "Casablanca" } } };

// A backup of another collection, keyed 1 and 2 as the first films of the catalogue.
QString otherCollection(const ProgramFolderFixture &folder)
{
    QString path = folder.file("otra.mdb");
    QFile::copy(ProgramFolderFixture::builtProgramFolder() + "/peliculas.mdb", path);
    execOn(path, "INSERT INTO Peliculas (Clave, titulo) VALUES (1, 'Zulú'), (2, 'Metrópolis')");
    return path;
}

// Restores the copy into the folder's catalogue from a program of its own.
void restoreFromOtherProgram(const QString &folder, const QString &copy)
{
    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    other.setProcessEnvironment(environment);
    other.start(QCoreApplication::applicationDirPath() + "/crash_worker", { folder, "restore", copy });
    QVERIFY(other.waitForFinished(60000));
    QVERIFY2(
        other.exitStatus() == QProcess::NormalExit && other.exitCode() == 0, other.readAllStandardError().constData());
}

const MessageBox Told { "El catálogo ha sido sustituido por una copia de seguridad; se vuelve a cargar.", "Vorna",
    QMessageBox::Information, QMessageBox::Ok };

} // namespace

void TestRestoreElsewhere::otherProgramsEditAfterRestore_data()
{
    QTest::addColumn<QString>("next");
    for (const char *next : { "row change", "view command", "closing", "delete key" })
        QTest::newRow(next) << next;
}

void TestRestoreElsewhere::otherProgramsEditAfterRestore()
{
    QFETCH(QString, next);
    Catalogue c(BeforeFilms);
    int replacedSignals = 0;
    connect(&c.form.context(), &CommandContext::catalogueReplaced, this, [&] { ++replacedSignals; });
    // Brazil, key 2, is shown and being typed into.
    c.selectRow(1);
    QCOMPARE(c.form.Data1.Recordset()->Fields("Clave").Value(), QVariant(2));
    QTest::keyClicks(c.form.ui().Text1, "Eva");
    QList<bool> typedWhenTold;
    c.desktop.beforeMessage = [&](const MessageBox &) { typedWhenTold << (c.form.ui().Text1->text() == "Eva"); };

    const QString copy = otherCollection(c.folder);
    restoreFromOtherProgram(c.folder.path(), copy);
    const QList<QVariantList> restored = c.everything();

    c.desktop.answerMessage(QMessageBox::Ok);
    if (next == "row change") {
        c.selectRow(2);
    } else if (next == "view command") {
        c.form.ui().Prestadas->trigger();
    } else if (next == "closing") {
        QVERIFY(!c.form.close());
    } else {
        // The current film's own row, selected by its record selector.
        c.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&c.form));
        c.grid()->setFocus();
        c.grid()->selectRow(1);
        QTest::keyClick(c.grid(), Qt::Key_Delete);
    }

    QVERIFY2(c.desktop.problems().isEmpty(), qPrintable(c.desktop.problems().join('\n')));
    QCOMPARE(c.desktop.messages(), QList<MessageBox> { Told });
    // Told while what was typed still stood, and only then was it dropped.
    QCOMPARE(typedWhenTold, QList<bool> { true });
    QCOMPARE(c.form.ui().Text1->text(), QString());
    QCOMPARE(replacedSignals, 1);
    // Nothing reached the restored films, and every one of them is shown (Todas), the first current.
    QCOMPARE(c.everything(), restored);
    QCOMPARE(c.gridTitles(), (QStringList { "Metrópolis", "Zulú" }));
    QCOMPARE(c.form.Data1.RecordSource(), QStringLiteral("SELECT * from Peliculas ORDER BY Titulo"));
    QCOMPARE(c.form.Data1.Recordset()->Fields("titulo").Value(), QVariant("Metrópolis"));

    // What is typed now goes to the film shown, once.
    c.desktop.clear();
    QTest::keyClicks(c.form.ui().Text1, "Luis");
    c.selectRow(1);
    QVERIFY(c.desktop.messages().isEmpty());
    QCOMPARE(c.folder.column("SELECT titulo FROM Peliculas WHERE Prestamo = 'Luis'"), QVariantList { "Metrópolis" });
    QCOMPARE(replacedSignals, 1);
}

void TestRestoreElsewhere::changeByKeyMeetsRestoreInItsWrite()
{
    // The restore lands between the check and the write: the write itself touches nothing.
    Catalogue c(BeforeFilms);
    c.selectRow(1);
    Recordset &films = *c.form.Data1.Recordset();
    const QString copy = otherCollection(c.folder);
    restoreFromOtherProgram(c.folder.path(), copy);
    const QList<QVariantList> restored = c.everything();

    films.Edit();
    films.Fields("Prestamo").setValue("Eva");
    try {
        films.Update();
        QFAIL("the change was stored");
    } catch (const RuntimeError &error) {
        QCOMPARE(error.number(), err::CatalogueReplaced);
        QCOMPARE(error.description(), Told.text);
    }
    films.CancelUpdate();
    try {
        films.Delete();
        QFAIL("the film was deleted");
    } catch (const RuntimeError &error) {
        QCOMPARE(error.number(), err::CatalogueReplaced);
    }
    QCOMPARE(c.everything(), restored);
}

QTEST_MAIN(TestRestoreElsewhere)
#include "TestRestoreElsewhere.moc"
