/*
 * Runs the exchange command inside a complete catalogue window and judges it by what it leaves
 * behind: the message shown, the rows in the written file and the list of files in the program
 * folder. Each test starts from a fresh two-film catalogue, changes the database, reloads the view
 * where the change must show in the grid, picks a row and writes. The folder listing is taken
 * before the write and compared afterwards, so a stray working file fails the test. Refused titles
 * and failed writes must also leave the exchange objects idle and any earlier file as it was.
 */
#include "tests/support/BoxComparison.h"
#include "tests/support/Catalogue.h"
#include "tests/support/CoverPictures.h"
#include "tests/support/ExchangeRows.h"
#include "tests/support/FolderFiles.h"
#include "tests/support/SqliteFile.h"
#include "vorna/catalogue/views/ViewCommands.h"
#include "vorna/exchange/ExchangeCommands.h"

#include <QLabel>
#include <QTableView>
#include <QtTest>

#include <unistd.h>

using namespace vorna;
using namespace vorna::test;

class TestExchangeWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writesTheCurrentFilm_data();
    void writesTheCurrentFilm();
    void writingAgainReplacesTheFile();
    void titleWithoutValueAndEmptyTitle();
    void refusedTitles_data();
    void refusedTitles();
    void failuresKeepTheEarlierFile_data();
    void failuresKeepTheEarlierFile();
    void emptyView();

private:
    void write() { m_catalogue->trigger("Crea_Intercambio"); }
    // The box expected for a failed write; it differs from the success box in title and icon, so
    // comparing whole boxes tells the two outcomes apart.
    MessageBox errorBox(const QString &text) const
    {
        return { text, CommandContext::applicationTitle(), QMessageBox::Critical, QMessageBox::Ok };
    }

    std::unique_ptr<Catalogue> m_catalogue;
};

// QtTest calls this before each test function and again for each data row, so films added by one
// row are gone in the next.
void TestExchangeWriter::init()
{
    m_catalogue = std::make_unique<Catalogue>(QList<QVariantMap> {
        { { "titulo", "Alien" }, { "Observaciones", "Nostromo" } },
        { { "titulo", "Zelig" } },
    });
}

void TestExchangeWriter::writesTheCurrentFilm_data()
{
    // The columns are QVariant so that a missing value and an empty one stay distinct: QVariant()
    // is no value, while QByteArray("") and "" are values of length zero.
    QTest::addColumn<QVariant>("front");
    QTest::addColumn<QVariant>("back");
    QTest::addColumn<QVariant>("notes");

    const QVariant png = pictureBytes("PNG", 1), jpeg = pictureBytes("JPEG", 2);
    QTest::newRow("both covers") << png << jpeg << QVariant("Dirigida por Sternberg.\r\nCopia restaurada.");
    QTest::newRow("no cover stays no cover, no notes stay none") << QVariant() << QVariant() << QVariant();
    QTest::newRow("back cover only") << QVariant() << png << QVariant("");
    QTest::newRow("empty covers stay empty") << QVariant(QByteArray("")) << QVariant(QByteArray("")) << QVariant("x");
}

void TestExchangeWriter::writesTheCurrentFilm()
{
    QFETCH(QVariant, front);
    QFETCH(QVariant, back);
    QFETCH(QVariant, notes);
    Catalogue &c = *m_catalogue;
    const QString title = QStringLiteral("El ángel azul, 1930 #2 (¿100%?)");
    // Oslendo, Caratula, Vista and Prestamo get telling values here so that the check of the
    // written row can show they were not copied.
    c.folder.addFilm({ { "titulo", title }, { "Oslendo", "secreto" }, { "Caratula", true }, { "Vista", true },
        { "Prestamo", "Ana" }, { "Front", front }, { "back", back }, { "Observaciones", notes } });
    // The reload brings the added film into the grid, where it sorts between Alien and Zelig and
    // so becomes row 1.
    c.form.views().Todas_Click();
    c.selectRow(1);
    QCOMPARE(c.gridTitles(), (QStringList { "Alien", title, "Zelig" }));
    const QStringList before = fileNames(c.folder.path());
    const QByteArray templateBytes = readAll(c.folder.file("Peliculas Temporal.mdb"));
    QStringList attachedTo;
    // Records the database name at each refresh of Data3, which gives the order of attaching and
    // letting go that is checked at the end.
    connect(&c.form.exchange().Data3, &Data::refreshed, this,
        [&] { attachedTo << c.form.exchange().Data3.DatabaseName(); });
    c.desktop.answerMessage(QMessageBox::Ok);

    write();

    const QString path = c.exchangeFile(title);
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> {
            { path, "Creado Registro de Intercambio en...", QMessageBox::Information, QMessageBox::Ok } }));
    // Only the title, covers and notes travel. "secreto", true, true and "Ana" come out as a
    // blank, 0, 0 and an empty text.
    QCOMPARE(exchangeRows(path), (QList<QVariantList> { { title, " ", 0, 0, "", front, back, notes } }));
    // The film was the third one added to the catalogue, but the exchange file numbers its single
    // row from 1.
    QCOMPARE(rowsOf(path, "SELECT Clave FROM Peliculas"), (QList<QVariantList> { { 1 } }));
    // Still in the rollback-journal mode of the template: one complete file, nothing beside it.
    QCOMPARE(readAll(path).mid(18, 2), QByteArray("\x01\x01", 2));
    QCOMPARE(rowsOf(path, "PRAGMA journal_mode"), (QList<QVariantList> { { "delete" } }));
    // The new name is appended at the end, so the list has to be sorted again before it can match
    // the folder listing.
    QStringList after = QStringList(before) << QFileInfo(path).fileName();
    after.sort();
    QCOMPARE(fileNames(c.folder.path()), after);
    QCOMPARE(readAll(c.folder.file("Peliculas Temporal.mdb")), templateBytes);
    // Data3 held a file of its own in the program folder while the row was written, then let go.
    QCOMPARE(attachedTo.size(), 2);
    QCOMPARE(QFileInfo(attachedTo[0]).absolutePath(), QFileInfo(c.folder.path()).absoluteFilePath());
    // The row is written under another name, so the .int name is not the one Data3 has open.
    QVERIFY(!attachedTo[0].endsWith(".int"));
    QCOMPARE(attachedTo[1], QString());
    QVERIFY(c.exchangeIdle());
    // The window only read its current film.
    QCOMPARE(c.form.Data1.Recordset()->AbsolutePosition(), 1);
    QCOMPARE(c.grid()->currentIndex().row(), 1);
    QCOMPARE(c.form.Data1.Recordset()->editMode(), Recordset::EditMode::None);
    QVERIFY(c.desktop.problems().isEmpty());
}

void TestExchangeWriter::writingAgainReplacesTheFile()
{
    Catalogue &c = *m_catalogue;
    write();
    // Changed straight in the database with no reload before the next write, so "segunda" can only
    // arrive if the command reads the current film afresh.
    c.folder.exec("UPDATE Peliculas SET Observaciones = 'segunda' WHERE titulo = 'Alien'");
    write();
    QCOMPARE(
        exchangeRows(c.exchangeFile("Alien")), (QList<QVariantList> { { "Alien", " ", 0, 0, "", {}, {}, "segunda" } }));

    // Another film of the same title writes to the same file.
    c.folder.addFilm({ { "titulo", "Alien" }, { "Observaciones", "otra" } });
    c.form.views().Todas_Click();
    // After the reload the two films called Alien take rows 0 and 1, and row 1 is the one added
    // last.
    c.selectRow(1);
    write();
    QCOMPARE(
        exchangeRows(c.exchangeFile("Alien")), (QList<QVariantList> { { "Alien", " ", 0, 0, "", {}, {}, "otra" } }));
    QCOMPARE(fileNames(c.folder.path()).filter(".int"), QStringList { "Alien.int" });
    // One message for each of the three writes: replacing an existing file raises no extra
    // question.
    QCOMPARE(c.desktop.messages().size(), 3);
}

void TestExchangeWriter::titleWithoutValueAndEmptyTitle()
{
    Catalogue &c = *m_catalogue;
    c.folder.addFilm({ { "titulo", QVariant() } });
    c.folder.addFilm({ { "titulo", "" }, { "Observaciones", "sin título" } });
    c.form.views().Todas_Click(); // no value first, then the empty title
    const QStringList before = fileNames(c.folder.path());

    // No row is selected after the reload, so the current film is the first one, whose title has
    // no value.
    write();
    QCOMPARE(c.desktop.messages(), QList<MessageBox> { errorBox("Uso no válido de Null.") });
    QCOMPARE(fileNames(c.folder.path()), before);
    QVERIFY(c.exchangeIdle());

    // Drops the Null error so that the next comparison sees only the message of the second write.
    c.desktop.clear();
    c.selectRow(1);
    write();
    const QString path = c.exchangeFile("");
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral(".int"));
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> {
            { path, "Creado Registro de Intercambio en...", QMessageBox::Information, QMessageBox::Ok } }));
    QCOMPARE(exchangeRows(path), (QList<QVariantList> { { "", " ", 0, 0, "", {}, {}, "sin título" } }));
}

void TestExchangeWriter::refusedTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("slash") << "AC/DC";
    QTest::newRow("climbing out of the folder") << "../../fuera";
    QTest::newRow("backslashes") << "..\\..\\fuera";
    QTest::newRow("drive mark") << "C:\\Windows\\win";
    QTest::newRow("stream mark") << "Alien:secreto";
    QTest::newRow("tab") << "Alien\t2";
    QTest::newRow("line break") << "Alien\r\n2";
#ifdef Q_OS_WIN
    // The Posix rules accept these two titles, so they are refused titles only on Windows.
    QTest::newRow("device name") << "con";
    QTest::newRow("reserved character") << "¿Qué?";
#endif
}

void TestExchangeWriter::refusedTitles()
{
    QFETCH(QString, title);
    Catalogue &c = *m_catalogue;
    // With the table emptied, the refused film is the only row and becomes current without a
    // selection.
    c.folder.exec("DELETE FROM Peliculas");
    c.folder.addFilm({ { "titulo", title } });
    c.form.views().Todas_Click();
    const QStringList before = fileNames(c.folder.path());
    // The parent folder is listed too, so a file landing one level above the program folder is
    // noticed.
    const QStringList parentBefore = fileNames(QFileInfo(c.folder.path()).absolutePath());

    write();

    QCOMPARE(c.desktop.messages(),
        QList<MessageBox> {
            errorBox(QStringLiteral("Error de acceso a la ruta o al archivo '%1'.").arg(c.exchangeFile(title))) });
    QCOMPARE(fileNames(c.folder.path()), before);
    QCOMPARE(fileNames(QFileInfo(c.folder.path()).absolutePath()), parentBefore);
    QVERIFY(c.exchangeIdle());
}

void TestExchangeWriter::failuresKeepTheEarlierFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("expected");
    QTest::newRow("template missing") << "missing"
                                      << "No se ha encontrado el archivo '<template>'.";
    QTest::newRow("template without a column, after Data3 is attached")
        << "column"
        << "Elemento no encontrado en esta colección: 'Oslendo'.";
    QTest::newRow("a value the template refuses") << "refused"
                                                  << "El campo 'Observaciones' es demasiado pequeño "
                                                     "para aceptar la cantidad de datos que intentó agregar.";
    QTest::newRow("earlier file write-protected") << "protected"
                                                  << "Permiso denegado: '<file>'.";
}

void TestExchangeWriter::failuresKeepTheEarlierFile()
{
    QFETCH(QString, failure);
    QFETCH(QString, expected);
    Catalogue &c = *m_catalogue;
    const QString templatePath = c.folder.file("Peliculas Temporal.mdb");
    const QString path = c.exchangeFile("Alien");
    // This write must come first, while the template is still intact: it produces the earlier file
    // that the failing write may not touch.
    write();
    const QByteArray earlier = readAll(path);
    QVERIFY(!earlier.isEmpty());

    // Removing the template is all the "missing" case needs. The other cases put one back, and
    // QFile::copy would not overwrite an existing file.
    QFile::remove(templatePath);
    if (failure == "column") {
        execOn(templatePath,
            "CREATE TABLE Peliculas (Clave INTEGER PRIMARY KEY, titulo TEXT, Caratula BOOLEAN, "
            "Vista BOOLEAN, Prestamo TEXT, Front BLOB, back BLOB, Observaciones TEXT)");
    } else if (failure == "refused") {
        // The notes may hold at most 3 characters here, so "cambiada" with its 8 breaks the
        // constraint when the row is stored.
        execOn(templatePath,
            "CREATE TABLE Peliculas (Clave INTEGER PRIMARY KEY, titulo TEXT, Oslendo TEXT, "
            "Caratula BOOLEAN, Vista BOOLEAN, Prestamo TEXT, Front BLOB, back BLOB, Observaciones "
            "TEXT CONSTRAINT Observaciones_length CHECK (length(Observaciones) <= 3))");
    } else if (failure == "protected") {
        if (geteuid() == 0)
            QSKIP("write protection does not hold for root");
        QFile::copy(ProgramFolderFixture::builtProgramFolder() + "/Peliculas Temporal.mdb", templatePath);
        // On Posix a rename can replace a read-only file as long as the folder is writable, so the
        // expected refusal cannot rest on the rename failing.
        QFile(path).setPermissions(QFile::ReadOwner);
    } else if (failure != "missing") {
        QFAIL("unknown failure");
    }
    // Listed only after the template has been swapped or removed, so that change does not count as
    // a trace of the write.
    const QStringList before = fileNames(c.folder.path());
    // Makes the film differ from the earlier file; otherwise a write that went through could pass
    // unnoticed in the byte comparison.
    c.folder.exec("UPDATE Peliculas SET Observaciones = 'cambiada'");
    c.desktop.clear();

    write();

    QCOMPARE(c.desktop.messages(),
        QList<MessageBox> { errorBox(expected.replace("<template>", templatePath).replace("<file>", path)) });
    QCOMPARE(readAll(path), earlier);
    QCOMPARE(fileNames(c.folder.path()), before);
    QVERIFY(c.exchangeIdle());
}

void TestExchangeWriter::emptyView()
{
    Catalogue &c = *m_catalogue;
    // The answer is queued before the title search asks for it. No film matches, which leaves the
    // view without a current record.
    c.desktop.answerInput("ninguna");
    c.trigger("titulo");
    QCOMPARE(c.form.Data1.Recordset()->RecordCount(), 0);
    const QStringList before = fileNames(c.folder.path());
    c.desktop.clear();

    write();

    QCOMPARE(c.desktop.messages(), QList<MessageBox> { errorBox("No hay ningún registro activo.") });
    QCOMPARE(fileNames(c.folder.path()), before);
    QVERIFY(c.exchangeIdle());
}

// The catalogue has widgets and therefore needs the full application object, not the guiless one.
QTEST_MAIN(TestExchangeWriter)
#include "TestExchangeWriter.moc"
