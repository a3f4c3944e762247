/*
 * Tests a film catalogue's CSV import and export through its real window, with the file and
 * message dialogs answered from a script. A test writes bytes to a temporary folder, queues its
 * answers, triggers the menu action, and then compares the exact messages shown and the rows left
 * in the catalogue. The answers must be queued before the action, because the action runs to its
 * end before it returns. The free helpers build the expected messages piece by piece, so a change
 * in the program's wording is followed in few places. init() gives all tests the same start: a
 * catalogue holding the film "Zelig" and an empty folder.
 */
#include "tests/support/BoxComparison.h"
#include "tests/support/Catalogue.h"
#include "tests/support/CoverPictures.h"
#include "tests/support/ExchangeRows.h"
#include "tests/support/FolderFiles.h"
#include "tests/support/HostileFiles.h"
#include "ui_Form1.h"
#include "vorna/catalogue/engine/Database.h"
#include "vorna/exchange/collection/core/CsvImport.h"

#include <QLabel>
#include <QRandomGenerator>
#include <QtTest>

#include <cstdio>
#include <cstring>

using namespace vorna;
using namespace vorna::test;

namespace {

const QString ImportTitle = QStringLiteral("Importar CSV");

// The title defaults to the import's, since most reports here come from it; the export tests pass
// their own. No default button is given, unlike in question(), so that member keeps its initial
// value.
MessageBox report(const QString &text, const QString &title = ImportTitle)
{
    return { text, title, QMessageBox::Information, QMessageBox::Ok };
}

// The first lines of an import's summary: the films added and the columns recognised, named as
// the file names them.
QString summary(int films, const QStringList &columns)
{
    // The columns are joined in the order given, so callers list them in the order the message
    // shows them. summary(2, { "Título", "Vista" }) ends in "Columnas reconocidas: «Título»,
    // «Vista»." with no line break after it, which is why callers that append a section start it
    // with "\r".
    QStringList quoted;
    for (const QString &column : columns)
        quoted << QStringLiteral("«%1»").arg(column);
    // The calls are chained in this order because arg() fills the lowest numbered place left: the
    // count takes %1, then the joined names take %2.
    return QStringLiteral("Se añadieron %1 películas al catálogo.\rColumnas reconocidas: %2.")
        .arg(films)
        .arg(quoted.join(QStringLiteral(", ")));
}

// The whole message of an import with nothing more to tell. Where columns go to the notes, titles
// are altered or covers are left out, the test calls report() with summary() and the extra lines
// instead.
MessageBox added(int films, const QStringList &columns)
{
    return report(summary(films, columns));
}

// The columns of the export's own header.
const QStringList ExportColumns { "Titulo", "Clave", "Caratula", "Vista", "Prestamo", "Observaciones", "Portada",
    "Contraportada" };

// A file a peer program wrote: fixtures/README.md has the commands that made each.
QString fixture(const QString &name)
{
    // The macro has to expand to a string literal, because it is joined to the "/" at compile time
    // inside QStringLiteral.
    return QStringLiteral(VORNA_FIXTURES "/") + name;
}

// The last value is the default button, so these comparisons also hold the program to offering No
// first.
MessageBox question(const QString &text)
{
    return { text, ImportTitle, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No };
}

// The question about titles longer than the column, each as it is shortened.
QString longTitles(const QStringList &shortened, int more = 0)
{
    // The count covers the titles that are not listed too. With 20 titles in the list and more = 2
    // the text starts with "22 películas" and names 20 of them.
    QString text
        = QStringLiteral("%1 películas tienen un título de más de 100 caracteres:\r").arg(shortened.size() + more);
    for (const QString &title : shortened)
        text += QStringLiteral("«%1…»\r").arg(title);
    // Without titles beyond the list there is no such line at all, rather than one that says "y 0
    // más".
    if (more > 0)
        text += QStringLiteral("y %1 más\r").arg(more);
    return text
        + QStringLiteral("Se acortarán para que quepan, con el título entero en la primera línea de la Ficha.\r"
                         "¿Importar así?");
}

// Text in UTF-16, little or big endian, without byte order mark.
QByteArray utf16(QStringView text, bool little)
{
    // The byte order is named outright, so the result does not depend on the machine. Callers that
    // want a byte order mark put it in front themselves: "\xFF\xFE" for little endian, "\xFE\xFF"
    // for big.
    QStringEncoder encoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return encoder.encode(text);
}

// The films of a catalogue without their keys, in key order.
QList<QVariantList> films(const Catalogue &c)
{
    // Reads the catalogue's file rather than the grid, so it shows what was stored. A row holds
    // titulo, Oslendo, Caratula, Vista, Prestamo, Front, back and Observaciones at 0 to 7. After
    // init() row 0 is "Zelig", so the films of an import start at row 1.
    return exchangeRows(c.folder.catalogue());
}

// A CSV file made as it is read, never held whole nor written anywhere: a head, filler bytes of
// one character, a tail.
class GeneratedFile : public QIODevice
{
public:
    // Only the head and the tail take memory; the filler is a count and a character. A file of
    // hundreds of megabytes therefore costs a few bytes here.
    GeneratedFile(QByteArray head, qint64 filler, char fill, QByteArray tail)
        : m_head(std::move(head))
        , m_filler(filler)
        , m_fill(fill)
        , m_tail(std::move(tail))
    { }
    // Random access lets a reader seek back to the start, and gives readData() a position to work
    // from: a sequential device reports 0 from pos().
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_head.size() + m_filler + m_tail.size(); }

protected:
    // Serves any stretch of the file from the position alone, with no state of its own, so a
    // second reading gives the same bytes as the first. At the end of the file start equals
    // size(), the loop does not run and 0 is returned.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 start = pos();
        const qint64 end = std::min(start + maxSize, size());
        const qint64 fillerEnd = m_head.size() + m_filler;
        // A pass fills the request up to the end of the part that at lies in, so a request across
        // all three parts takes three passes. With the 13-byte head "Titulo;Vista\n", a first read
        // of 100 bytes copies 13 and then sets 87 filler bytes. An empty part is stepped over,
        // because its end is not past at.
        for (qint64 at = start; at < end;) {
            qint64 next = 0;
            if (at < m_head.size()) {
                next = std::min<qint64>(end, m_head.size());
                std::memcpy(data + (at - start), m_head.constData() + at, size_t(next - at));
            } else if (at < fillerEnd) {
                // The request can end inside the filler, so the run stops at whichever comes
                // first; otherwise memset would write past the caller's buffer.
                next = std::min(end, fillerEnd);
                std::memset(data + (at - start), m_fill, size_t(next - at));
            } else {
                next = end;
                std::memcpy(data + (at - start), m_tail.constData() + (at - fillerEnd), size_t(next - at));
            }
            at = next;
        }
        return end - start;
    }
    // QIODevice leaves this pure, so it must exist for the class to be created; -1 tells a writer
    // that it failed.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_head;
    // 64 bits wide like the positions it is added to, so that no step of size() or readData()
    // narrows a large file's length.
    qint64 m_filler;
    char m_fill;
    QByteArray m_tail;
};

// Points the temporary folder at folder for the life of the object.
class TemporaryFolder
{
public:
    // The old value is taken in the initialiser, before the body replaces it. The folder is made
    // first because a temporary file cannot be created in a folder that does not exist.
    explicit TemporaryFolder(const QString &folder)
        : m_previous(qgetenv("TMPDIR"))
    {
        QDir().mkpath(folder);
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    // Restoring in the destructor matters because QCOMPARE and QVERIFY return from the test when
    // they fail: the variable is put back on that path too, and later tests do not inherit the
    // folder.
    ~TemporaryFolder() { qputenv("TMPDIR", m_previous); }

private:
    QByteArray m_previous;
};

} // namespace

// Qt Test runs the private slots in the order declared, with init() before every test function and
// before every row of its data. A slot whose name ends in _data fills the table for the test of
// the same name and is not run as a test itself.
class TestCsvCollection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readsEachStyle_data();
    void readsEachStyle();
    void coversByteForByte();
    void refusedRows_data();
    void refusedRows();
    void repeatedTitles_data();
    void repeatedTitles();
    void repeatedAmongRefused();
    void readsAcrossChunks_data();
    void readsAcrossChunks();
    void refusedFiles_data();
    void refusedFiles();
    void lastCharacterCutShort();
    void encodingByEveryByte_data();
    void encodingByEveryByte();
    void refusedChosenFiles_data();
    void refusedChosenFiles();
    void boundedFields();
    void boundsCountCharacters_data();
    void boundsCountCharacters();
    void streamsHugeLine();
    void storedBytesAsked();
    void swappedWhileAsked_data();
    void swappedWhileAsked();
    void coverGrownWhileAsked();
    void hostileCovers();
    void exportReadsBackToTheSameCatalogue();
    void readsWhatProgramsSave_data();
    void readsWhatProgramsSave();
    void yesNoCells();
    void formulaMarksRead();
    void roundTripIsLossless();
    void repeatedRule_data();
    void repeatedRule();
    void titlesListedInQuestions();
    void oneColumnWithCommas_data();
    void oneColumnWithCommas();
    void headersAsPeopleWriteThem_data();
    void headersAsPeopleWriteThem();
    void encodingByEvidence();
    void utf8AmongWindows1252();
    void strayBytesBounded();
    void coversFolderMissing();

private:
    // The name may hold a subfolder, which the caller must have made before, or climb out of the
    // folder with "../". The path returned is the one that the program's messages are compared
    // with.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        QString path = m_files->filePath(name);
        writeAll(path, bytes);
        return path;
    }
    // The catalogue's view exported with its covers, as the command does when asked: its file.
    QString exportWithCovers(Catalogue &c) const
    {
        // The cover question is answered Yes here, so a test that uses this also gets a folder
        // beside the file, named after it: salida.csv goes with salida_caratulas. The file's
        // answer and the message's are both queued before the action asks for them.
        QString csv = m_files->filePath(QStringLiteral("salida.csv"));
        c.desktop.answerFile(csv);
        c.desktop.answerMessage(QMessageBox::Yes);
        c.form.ui().Exportar_CSV->trigger();
        return csv;
    }
    // Answers are used in the order the questions come: refused rows first, then titles to be
    // shortened, then titles already in the catalogue. A closing report needs no answer, and
    // answers left over do no harm, so a test may queue more than one of its rows will use.
    void importFile(const QString &path, const QList<QMessageBox::StandardButton> &answers = {})
    {
        m_catalogue->desktop.answerFile(path);
        for (QMessageBox::StandardButton answer : answers)
            m_catalogue->desktop.answerMessage(answer);
        m_catalogue->form.ui().Importar_CSV->trigger();
    }

    // Held by pointer so that init() can replace both for the next test; dropping the old folder
    // object deletes its files.
    std::unique_ptr<Catalogue> m_catalogue;
    std::unique_ptr<QTemporaryDir> m_files;
};

void TestCsvCollection::init()
{
    // "Zelig" takes key 1, so imported films start at key 2. Queries below rely on that with
    // "Clave > 1", and several tests use this film as the one that an imported title repeats.
    m_catalogue = std::make_unique<Catalogue>(QList<QVariantMap> { { { "titulo", "Zelig" } } });
    m_files = std::make_unique<QTemporaryDir>();
}

void TestCsvCollection::readsEachStyle_data()
{
    // Three separators by four forms of the same text make twelve rows, all expected to store the
    // same two films. The first title holds a comma and doubled quotes, a note holds both kinds of
    // line break, and a blank line between the films must not become a film.
    QTest::addColumn<QByteArray>("bytes");
    const QString sep[] = { ",", ";", "\t" };
    const char *sepName[] = { "comma", "semicolon", "tab" };
    for (int s = 0; s < 3; ++s) {
        QString text = QStringLiteral("Título%1 Prestada a%1VISTA%1Notas%1Carátula\r\n"
                                      "\"Amélie, la de \"\"Montmartre\"\"\"%1Ana%1sí%1\"una\r\ndos\nlíneas\"%1x\r\n"
                                      "\r\n"
                                      "Ñu%1%1no%1%1\r\n")
                           .arg(sep[s]);
        QTest::addRow("%s utf-8", sepName[s]) << text.toUtf8();
        QTest::addRow("%s utf-8 bom", sepName[s]) << "\xEF\xBB\xBF" + text.toUtf8();
        // Every character in the text exists in Latin-1 and has the same byte in Windows-1252, so
        // the 8-bit row reads the same under either.
        QTest::addRow("%s 8-bit", sepName[s]) << text.toLatin1();
        // This must stay last in the loop, because replace() changes text itself. "\r\n\r\n"
        // occurs once, at the end of the first film and the blank line, so the file ends up with
        // mixed line ends, while the "\r\n" inside the quoted note stays as the test expects it.
        QTest::addRow("%s lf", sepName[s]) << text.replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\n\n")).toUtf8();
    }
}

void TestCsvCollection::readsEachStyle()
{
    QFETCH(QByteArray, bytes);
    Catalogue &c = *m_catalogue;
    importFile(write(QStringLiteral("films.csv"), bytes));
    // A single message also proves that nothing was asked. The header names come back in the
    // file's own spelling, "VISTA" included, although they are recognised in any case.
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { added(2, { "Título", "Prestada a", "VISTA", "Notas", "Carátula" }) }));
    const QList<QVariantList> rows = films(c);
    QCOMPARE(rows.size(), 3);
    // titulo, Oslendo, Caratula, Vista, Prestamo, Front, back, Observaciones
    const QVariantList &amelie = rows[1];
    QCOMPARE(amelie[0].toString(), QStringLiteral("Amélie, la de \"Montmartre\""));
    QCOMPARE(amelie[2].toInt(), 1);
    QCOMPARE(amelie[3].toInt(), 1);
    QCOMPARE(amelie[4].toString(), QStringLiteral("Ana"));
    // A file without cover columns leaves both covers without a value, not with empty bytes.
    QVERIFY(!amelie[5].isValid() && !amelie[6].isValid());
    QCOMPARE(amelie[7].toString(), QStringLiteral("una\r\ndos\nlíneas"));
    const QVariantList &nu = rows[2];
    QCOMPARE(nu[0].toString(), QStringLiteral("Ñu"));
    // Its "Carátula" cell is empty and its "Vista" cell is "no": both are stored as 0, and the
    // empty cell does not make the row refused.
    QCOMPARE(nu[2].toInt(), 0);
    QCOMPARE(nu[3].toInt(), 0);
    QCOMPARE(nu[4].toString(), QString());
    // The grid is sorted by title the Spanish way: "Ñu" comes before "Zelig", though its first
    // letter has a higher code.
    QCOMPARE(c.gridTitles(), (QStringList { "Amélie, la de \"Montmartre\"", "Ñu", "Zelig" }));
    // The window must show the import without being reopened: one film from init() and two from
    // the file make 3.
    QCOMPARE(c.form.context().panel(1)->text(), QStringLiteral("Total Registros = 3"));
    QCOMPARE(c.form.context().panel(3)->text(), QString());
}

void TestCsvCollection::coversByteForByte()
{
    Catalogue &c = *m_catalogue;
    // The subfolder has to exist before write() puts a picture in it.
    QDir(m_files->path()).mkpath(QStringLiteral("fotos"));
    const QByteArray front = pictureBytes("PNG", 3);
    const QByteArray back = pictureBytes("JPEG", 4);
    write(QStringLiteral("fotos/a.png"), front);
    write(QStringLiteral("b.jpg"), back);
    // English headers are understood as well as Spanish ones, and covers are found relative to the
    // CSV file's folder. "Alien" leaves its front empty and names as its back the picture that is
    // "Brazil"'s front, so the two sides cannot be mixed up unnoticed.
    importFile(write(QStringLiteral("films.csv"), "title,front,back\nBrazil,fotos/a.png,b.jpg\nAlien,,fotos/a.png\n"));
    const QList<QVariantList> rows = films(c);
    QCOMPARE(rows.size(), 3);
    // Compared as bytes, so a cover that was decoded and saved again, even without visible change,
    // would fail.
    QCOMPARE(rows[1][5].toByteArray(), front);
    QCOMPARE(rows[1][6].toByteArray(), back);
    QVERIFY(!rows[2][5].isValid());
    QCOMPARE(rows[2][6].toByteArray(), front);
}

void TestCsvCollection::refusedRows_data()
{
    QTest::addColumn<int>("answer");
    QTest::addRow("no") << int(QMessageBox::No);
    QTest::addRow("yes") << int(QMessageBox::Yes);
}

void TestCsvCollection::refusedRows()
{
    QFETCH(int, answer);
    Catalogue &c = *m_catalogue;
    // The file really exists, one level above the CSV's folder, so its row tests the rule about
    // the folder and not a missing file.
    write(QStringLiteral("../fuera.png"), pictureBytes("PNG", 1));
    // Rows as a spreadsheet numbers them: the header is row 1, a blank line is a row, a quoted
    // line break is not.
    const QByteArray csv = "titulo;prestamo;portada;vista\n" // row 1
                           "Buena;;;\n" // 2
        + QByteArray(101, 'a') + ";;;\n" // 3
        + "Larga;" + QByteArray(51, 'b') + ";;\n" // 4
        + "Sin foto;;no.png;\n" // 5
          "Fuera;;../fuera.png;\n" // 6
          "Otra;;;;de mas\n" // 7
          "\n" // 8
          "\"Dos\nlíneas\";;;quizá\n" // 9, lines 9 and 10
          "Campana\a;;;\n" // 10, line 11
          ";Ana;;\n" // 11
          "Buena 2;;;si\n" // 12
          "\"Tab\tcon\r\nsaltos\";;;\n"; // 13, lines 14 and 15
    const QList<QVariantList> before = films(c);
    // The second Yes is for the long title. It is used only when the first answer lets the import
    // go on.
    importFile(write(QStringLiteral("films.csv"), csv), { QMessageBox::StandardButton(answer), QMessageBox::Yes });
    // A missing cover is named by its full path, while one outside the folder is named as the CSV
    // wrote it.
    const QString missing = QDir(m_files->path()).filePath(QStringLiteral("no.png"));
    // A long title, an empty one, a missing cover or a value past the header are no reason to
    // refuse a row.
    QList<MessageBox> expected { question(QStringLiteral("Se rechazan 3 filas:\r"
                                                         "Fila 4 (línea 4): «Prestada a» pasa de 50 caracteres\r"
                                                         "Fila 9 (línea 9): «quizá» no es sí ni no\r"
                                                         "Fila 10 (línea 11): el título tiene el carácter de control "
                                                         "U+0007\r"
                                                         "¿Importar las demás?")) };
    // No to this question ends the import: no other question follows, no summary, and the good
    // rows are not stored either.
    if (answer == QMessageBox::No) {
        QCOMPARE(c.desktop.messages(), expected);
        QCOMPARE(films(c), before);
        return;
    }
    // Eleven rows hold data and three are refused, which leaves the 8 of the summary. Its sections
    // come in a fixed order: columns put in the notes, titles altered, covers left out. The
    // altered count is of titles, not characters: the tab and the line break of row 13 count as 1.
    expected << question(longTitles({ QString(100, 'a') }))
             << report(summary(8, { "titulo", "prestamo", "portada", "vista" })
                    + QStringLiteral("\rVan en la Ficha: columna 5."
                                     "\rEn 1 títulos, cada salto de línea o tabulador pasa a ser un espacio."
                                     "\rSe dejaron fuera 2 carátulas:\r"
                                     "Fila 5 (línea 5): no se encuentra la portada %1\r"
                                     "Fila 6 (línea 6): la portada ../fuera.png no está en la carpeta del fichero\r")
                          .arg(missing));
    QCOMPARE(c.desktop.messages(), expected);
    // The empty title is a film like the others. "Tab\tcon\r\nsaltos" shows one blank for the tab
    // and two for the CR LF, since the two characters are replaced one by one.
    QCOMPARE(c.gridTitles(),
        (QStringList {
            "", QString(100, 'a'), "Buena", "Buena 2", "Fuera", "Otra", "Sin foto", "Tab con  saltos", "Zelig" }));
    // A value past the header's last column has no name to go under, so the notes give its number.
    QCOMPARE(c.folder.column(QStringLiteral("SELECT Observaciones FROM Peliculas WHERE titulo = 'Otra'")),
        QVariantList { "Columna 5: de mas" });
    QCOMPARE(
        c.folder.column(QStringLiteral("SELECT count(*) FROM Peliculas WHERE Front IS NOT NULL")), QVariantList { 0 });
}

void TestCsvCollection::repeatedTitles_data()
{
    // The expected titles are in the order of QStringList::sort(), which goes by character code:
    // "ZELIG" before "Zelig", and "zélig " last, behind all capitals.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("titles");
    QTest::addRow("no") << int(QMessageBox::No) << QStringList { "Nueva", "Zelig" };
    QTest::addRow("yes") << int(QMessageBox::Yes) << QStringList { "Nueva", "ZELIG", "Zelig", "zélig " };
}

void TestCsvCollection::repeatedTitles()
{
    QFETCH(int, answer);
    QFETCH(QStringList, titles);
    Catalogue &c = *m_catalogue;
    // Repeated titles are named in the question, and stored as they come.
    importFile(
        write(QStringLiteral("films.csv"), "Titulo\nZELIG\nNueva\nzélig \n"), { QMessageBox::StandardButton(answer) });
    // No leaves out the two repeated films and still imports "Nueva". Unlike No to refused rows or
    // to shortened titles, it does not cancel the import, so both answers end in a summary.
    const int count = answer == QMessageBox::Yes ? 3 : 1;
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { question(QStringLiteral("2 películas tienen un título que ya está en el catálogo.\r"
                                                     "«ZELIG»\r«zélig »\r¿Importarlas también?")),
            added(count, { "Titulo" }) }));
    QStringList stored;
    for (const QVariantList &row : films(c))
        stored << row[0].toString();
    stored.sort();
    QCOMPARE(stored, titles);
}

void TestCsvCollection::repeatedAmongRefused()
{
    // Of seven rows two are refused and one is repeated, which leaves 4. A row left out by its
    // place among the accepted ones, rather than by its own place in the file, would drop "Otra"
    // or "Nueva" instead of "ZELIG"; the grid titles below would show it.
    Catalogue &c = *m_catalogue;
    // Refused rows before and after the repeated title: what is left out is that title alone.
    importFile(write(QStringLiteral("films.csv"),
                   "titulo;vista\n"
                   ";si\n"
                   "Nueva;si\n"
                   "Rara;quiza\n"
                   "ZELIG;no\n"
                   "Otra;no\n"
                   "Mala;tal vez\n"
                   "Ultima;no\n"),
        { QMessageBox::Yes, QMessageBox::No });
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { question(QStringLiteral("Se rechazan 2 filas:\r"
                                                     "Fila 4 (línea 4): «quiza» no es sí ni no\r"
                                                     "Fila 7 (línea 7): «tal vez» no es sí ni no\r"
                                                     "¿Importar las demás?")),
            question(QStringLiteral("1 películas tienen un título que ya está en el catálogo.\r"
                                    "«ZELIG»\r¿Importarlas también?")),
            added(4, { "titulo", "vista" }) }));
    QCOMPARE(c.gridTitles(), (QStringList { "", "Nueva", "Otra", "Ultima", "Zelig" }));
}

void TestCsvCollection::readsAcrossChunks_data()
{
    // The same text in both encodings: only in UTF-8 can a chunk end between the two bytes of a
    // character.
    QTest::addColumn<bool>("utf8");
    QTest::addRow("utf-8") << true;
    QTest::addRow("8-bit") << false;
}

void TestCsvCollection::readsAcrossChunks()
{
    QFETCH(bool, utf8);
    Catalogue &c = *m_catalogue;
    // A file of many read chunks: fields, quoted line breaks, doubled quotes and two-byte
    // characters fall on every kind of chunk boundary.
    QString text = QStringLiteral("Titulo;Observaciones;Vista\r\n");
    QList<QVariantList> expected = films(c);
    // The run of "é" grows from 0 to 250 and starts again, so rows differ in length and chunk
    // boundaries fall at shifting places within them.
    for (int i = 0; i < 6000; ++i) {
        const QString title = QStringLiteral("Año ñandú %1").arg(i);
        const QString notes = QStringLiteral("Línea «%1»\r\ncon \"comillas\"; ").arg(i) + QString(i % 251, QChar(0xE9));
        // The quotes are doubled in a copy, because replace() works in place and the unchanged
        // notes go into the expected row below.
        text += title + QStringLiteral(";\"") + QString(notes).replace(QStringLiteral("\""), QStringLiteral("\"\""))
            + QStringLiteral("\";") + (i % 2 ? QStringLiteral("sí") : QStringLiteral("no")) + QStringLiteral("\r\n");
        // What an import stores where the file says nothing: a blank in Oslendo, 0 for a mark, an
        // empty text for the borrower and no value for the covers.
        expected << QVariantList { title, " ", 0LL, qlonglong(i % 2), "", QVariant(), QVariant(), notes };
    }
    const QByteArray bytes = utf8 ? text.toUtf8() : text.toLatin1();
    // Guards the test itself: if the text were ever shortened below 786432 bytes, too few
    // boundaries would be crossed and the comparison would prove little.
    QVERIFY(bytes.size() > qsizetype(3) * 256 * 1024);
    importFile(write(QStringLiteral("films.csv"), bytes));
    QCOMPARE(c.desktop.messages(), (QList<MessageBox> { added(6000, { "Titulo", "Observaciones", "Vista" }) }));
    QCOMPARE(films(c), expected);
}

void TestCsvCollection::refusedFiles_data()
{
    // The expected text may hold a "%1" for the file's path, which is not known until the test
    // runs; refusedFiles() fills it in.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addRow("no title column") << QByteArray("Nombre del film;Año;Vista\nAlien;1979;si\n")
                                     << QStringLiteral(
                                            "El fichero no tiene columna de título (Titulo, Title o Nombre).\r"
                                            "Columnas encontradas: Nombre del film, Año, Vista");
    // The seed is fixed, so the bytes are the same on every run. The expected message relies on
    // it: with this seed a nul comes before any line break, and another seed or size could put the
    // first nul on a later line.
    QByteArray random(qsizetype(64) * 1024, '\0');
    QRandomGenerator generator(7);
    for (char &byte : random)
        byte = char(generator.generate());
    // The %1 here is left for the path. Messages with numbers of their own, such as undefined
    // below, have them filled before they are joined to this one, so that only the path's place is
    // still open.
    const QString notText = QStringLiteral("El fichero no es un fichero CSV de texto:\r%1\r");
    QTest::addRow("random bytes") << random << notText + QStringLiteral("Línea 1: tiene un carácter nulo");
    // The length is passed because the nul would otherwise end the literal; the same holds for the
    // other literals with a nul in them.
    QTest::addRow("nul in utf-8") << QByteArray("Titulo\nAlien\nBra\0zil\n", 20)
                                  << notText + QStringLiteral("Línea 3: tiene un carácter nulo");
    const QString undefined = QStringLiteral("Línea %1: tiene el byte 0x%2, que no es ningún carácter en Windows-1252");
    QTest::addRow("undefined byte, no utf-8")
        << QByteArray("Titulo\r\nCaf\xE9\r\nMal\x81o\r\n") << notText + undefined.arg(3).arg("81");
    // A lone CR ends a line and the empty line counts: the header is 1, "Café" 2, the blank 3, and
    // the bad byte is on 4.
    QTest::addRow("undefined byte, lines ended by cr")
        << QByteArray("Titulo\rCaf\xE9\r\rMal\x9Do\r") << notText + undefined.arg(4).arg("9D");
    QTest::addRow("nul before an undefined byte")
        << QByteArray("Titulo\nA\0\nB\x8F\n", 13) << notText + QStringLiteral("Línea 2: tiene un carácter nulo");
    // The two bytes are U+D83D in little endian, the first half of a pair; a CR follows where the
    // second half should be.
    QTest::addRow("lone surrogate in utf-16") << "\xFF\xFE" + utf16(u"Titulo\r\nA", true) + "\x3D\xD8"
            + utf16(u"\r\n", true) << notText + QStringLiteral("Línea 2: tiene un carácter UTF-16 incompleto");
    QTest::addRow("odd byte at the end of utf-16") << "\xFE\xFF" + utf16(u"Titulo\nA\n", false)
            + '\0' << notText + QStringLiteral("Línea 3: tiene un carácter UTF-16 incompleto");
    QTest::addRow("nul in utf-16") << "\xFF\xFE" + utf16(u"Titulo\nA", true) + QByteArray(2, '\0')
                                   << notText + QStringLiteral("Línea 2: tiene un carácter nulo");
    // A header that is understood but has no rows gets its own message, different from that of a
    // file without a title column.
    QTest::addRow("header alone") << QByteArray("titulo\r\n")
                                  << QStringLiteral("No hay ninguna película que importar.\r");
    QTest::addRow("byte order mark alone")
        << QByteArray("\xEF\xBB\xBF")
        << QStringLiteral("El fichero no tiene columna de título (Titulo, Title o Nombre).\rColumnas encontradas: ");
}

void TestCsvCollection::refusedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    Catalogue &c = *m_catalogue;
    const QList<QVariantList> before = films(c);
    const QString path = write(QStringLiteral("films.csv"), bytes);
    importFile(path);
    // arg() is called only where there is a place to fill; without one Qt prints a warning and
    // leaves the text as it is.
    QCOMPARE(c.desktop.messages(), (QList<MessageBox> { report(text.contains("%1") ? text.arg(path) : text) }));
    QCOMPARE(films(c), before);
}

// One line that is valid UTF-8 stands against one that is not, and the file is read as 8-bit, with
// no row refused. The last byte must not be held back waiting for the rest of its character.
void TestCsvCollection::lastCharacterCutShort()
{
    Catalogue &c = *m_catalogue;
    // UTF-8 up to a first byte of a character at the very end: the file is no UTF-8, and is read
    // as 8-bit to its last byte.
    importFile(write(QStringLiteral("films.csv"),
        "Titulo\nEspa\xC3\xB1"
        "a\nCami\xC3"));
    QCOMPARE(c.desktop.messages(), (QList<MessageBox> { added(2, { "Titulo" }) }));
    const QList<QVariantList> rows = films(c);
    QCOMPARE(rows.size(), 3);
    // 0xC3 is "Ã" and 0xB1 is "±" in Windows-1252, so the "ñ" of the first title comes out as two
    // characters.
    QCOMPARE(rows[1][0].toString(), QStringLiteral("EspaÃ±a"));
    QCOMPARE(rows[2][0].toString(), QStringLiteral("CamiÃ"));
}

void TestCsvCollection::encodingByEveryByte_data()
{
    // A title after a run of plain ASCII, so that the bytes fall at each place of the eight and
    // sixteen bytes read at once (the file's first line takes 14): a file that is UTF-8 throughout
    // is read as UTF-8, one byte that breaks it makes the whole file 8-bit.
    QTest::addColumn<QByteArray>("bytes");
    // Fourteen cases at ten offsets, with and without a copy in the notes, make 280 rows. As the
    // first line takes 14 bytes, two "x" put the bytes under test at offset 16, the start of a
    // sixteen-byte block, and one "x" makes them straddle it.
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("inNotesToo");
    // The title is what the bytes must read as. The first five cases are proper UTF-8 and give
    // their character; the others break its rules and give one Windows-1252 character per byte, as
    // "\xC0\xAF" gives "À¯". They use only bytes that Windows-1252 defines, or the file would be
    // refused instead.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString title;
    } cases[] = {
        { "two bytes", "\xC3\xB1", QStringLiteral("ñ") },
        { "two-byte characters", "\xC3\xB1\xC3\xA1y\xC3\xA9", QStringLiteral("ñáyé") },
        { "three bytes", "\xE2\x82\xAC", QStringLiteral("€") },
        { "four bytes", "\xF0\x9F\x8E\xAC", QStringLiteral("\U0001F3AC") },
        { "highest character", "\xF4\x8F\xBF\xBD", QStringLiteral("\U0010FFFD") },
        { "overlong two bytes", "\xC0\xAF", QStringLiteral("À¯") },
        { "overlong two bytes from C1", "\xC1\xBF", QStringLiteral("Á¿") },
        { "two bytes cut short", "\xC3\xB1\xC3z", QStringLiteral("Ã±Ãz") },
        { "two leads", "\xC3\xC3\xB1", QStringLiteral("ÃÃ±") },
        { "overlong three bytes", "\xE0\x80\xAF", QStringLiteral("à€¯") },
        { "surrogate", "\xED\xA0\x80", QStringLiteral("í\u00A0€") },
        { "past U+10FFFF", "\xF5\x80\x80\x80", QStringLiteral("õ€€€") },
        { "continuation alone", "a\x80z", QStringLiteral("a€z") },
        { "cut short", "\xE2\x82z", QStringLiteral("â‚z") },
    };
    // Also in the notes, and in the title alone, where no later copy of the bytes tells instead.
    for (const auto &c : cases)
        for (int ascii : { 0, 1, 2, 3, 7, 8, 15, 16, 17, 18 })
            for (const bool inNotesToo : { true, false })
                QTest::addRow("%s after %d%s", c.name, ascii, inNotesToo ? "" : ", title alone")
                    << QByteArray(ascii, 'x') + c.bytes + "yyyyyyyyy" << QString(ascii, 'x') + c.title + "yyyyyyyyy"
                    << inNotesToo;
}

void TestCsvCollection::encodingByEveryByte()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);
    QFETCH(bool, inNotesToo);
    Catalogue &c = *m_catalogue;
    // With plain ASCII in the notes, the title is the only evidence of the encoding, so a fault
    // the reader misses there is not made good later in the file.
    const QByteArray notes = inNotesToo ? bytes : QByteArray("notas");
    importFile(write(QStringLiteral("films.csv"), "Titulo;Notas\r\n" + bytes + ";" + notes + "\r\n"));
    QCOMPARE(c.desktop.messages(), (QList<MessageBox> { added(1, { "Titulo", "Notas" }) }));
    const QList<QVariantList> rows = films(c);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1][0].toString(), title);
    QCOMPARE(rows[1][7].toString(), inNotesToo ? title : QStringLiteral("notas"));
}

void TestCsvCollection::refusedChosenFiles_data()
{
    // Fills the columns "kind" and "text" that the test fetches. The size is written here by hand,
    // and the test makes its files from import::MaxCsvFileBytes, so a change of that limit has to
    // be made here too.
    addOddFileRows(QStringLiteral("1 GB"));
}

void TestCsvCollection::refusedChosenFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    Catalogue &c = *m_catalogue;
    // The whole catalogue file is compared and not just its films, so any write to it would show.
    const QByteArray before = readAll(c.folder.catalogue());
    const QString path = m_files->filePath(QStringLiteral("films.csv"));
    makeOddFile(path, kind, import::MaxCsvFileBytes);
    // Told at once: a pipe without a writer, or a device without an end, is never read.
    importFile(path);
    QCOMPARE(c.desktop.messages(), (QList<MessageBox> { report(text.arg(path)) }));
    QCOMPARE(readAll(c.folder.catalogue()), before);
}

void TestCsvCollection::boundedFields()
{
    // One row for each bound, just past it, then rows exactly at it. The data rows are 2 to 10;
    // six are refused, so "Justo", the long title and "Después" make the 3 added. The last one
    // shows that reading goes on properly after fields that were cut off.
    Catalogue &c = *m_catalogue;
    const QByteArray notesBound(import::MaxNotesField, 'n');
    const QByteArray csv = "Título;Prestada a;Notas;Vista;Portada\n" // line 1
        + QByteArray(4097, 'a') + ";;;;\n" // 2
        + "Larga;" + QByteArray(4097, 'b') + ";;;\n" // 3
        + "Notas;;\"línea\n" + notesBound + "\";;\n" // 4 and 5
        + "Vista;;;" + QByteArray(4097, 's') + ";\n" // 6
        + "Campos;;;;;" + QByteArray(4097, 'x') + "\n" // 7
        + "Muchos" + QByteArray(1100, ';') + "\n" // 8
        + "Justo;;" + notesBound + ";;\n" // 9
        + QByteArray(4096, 't') + ";;;;\n" // 10
        + "Después;;;;\n"; // 11
    // Yes to the refused rows, then Yes to shortening the title of 4096 characters.
    importFile(write(QStringLiteral("films.csv"), csv), { QMessageBox::Yes, QMessageBox::Yes });
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { question(QStringLiteral("Se rechazan 6 filas:\r"
                                                     "Fila 2 (línea 2): «Título» pasa de 4096 caracteres\r"
                                                     "Fila 3 (línea 3): «Prestada a» pasa de 4096 caracteres\r"
                                                     "Fila 4 (línea 4): «Notas» pasa de 1048576 caracteres\r"
                                                     "Fila 5 (línea 6): «Vista» pasa de 4096 caracteres\r"
                                                     "Fila 6 (línea 7): la columna 6 pasa de 4096 caracteres\r"
                                                     "Fila 7 (línea 8): tiene más de 1024 campos y la cabecera 5\r"
                                                     "¿Importar las demás?")),
            question(longTitles({ QString(100, 't') })),
            added(3, { "Título", "Prestada a", "Notas", "Vista", "Portada" }) }));
    const QList<QVariantList> rows = films(c);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[1][0].toString(), QStringLiteral("Justo"));
    QCOMPARE(rows[1][7].toString(), QString::fromLatin1(notesBound));
    QCOMPARE(rows[2][0].toString(), QString(100, 't'));
    // A title longer than its column loses nothing: the first 100 characters are the title and all
    // 4096 are in the notes.
    QCOMPARE(rows[2][7].toString(), QString(4096, 't'));
    QCOMPARE(rows[3][0].toString(), QStringLiteral("Después"));
}

void TestCsvCollection::boundsCountCharacters_data()
{
    // A bound counts characters as the title holds them, not the bytes of the file.
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("refused");
    // The clapper is one character outside the basic plane, which QString holds as two units. 2048
    // of them are 4096 units and just fit, 2049 are 4098. In the file both accepted titles take
    // 8192 bytes, so a bound on bytes would refuse them.
    const QString letter = QStringLiteral("ñ"), clapper = QStringLiteral("\U0001F3AC");
    QTest::addRow("two-byte letters at the bound") << letter.repeated(4096) << false;
    QTest::addRow("two-byte letters past it") << letter.repeated(4097) << true;
    QTest::addRow("four-byte characters at the bound") << clapper.repeated(2048) << false;
    QTest::addRow("four-byte characters past it") << clapper.repeated(2049) << true;
}

void TestCsvCollection::boundsCountCharacters()
{
    QFETCH(QString, title);
    QFETCH(bool, refused);
    Catalogue &c = *m_catalogue;
    // Either way one question comes, and the second answer is for nothing; it is queued so that
    // both kinds of row can share the call.
    importFile(write(QStringLiteral("films.csv"), "Titulo\n" + title.toUtf8() + "\nDespués\n"),
        { QMessageBox::Yes, QMessageBox::Yes });
    // The title column counts whole characters, unlike the bound on reading: 100 clappers are
    // kept, which are 200 units for left(). Cutting at 100 units would expect half of them.
    const QString shortened = title.left(title.at(0).isHighSurrogate() ? 200 : 100);
    QCOMPARE(c.desktop.messages(),
        refused ? (QList<MessageBox> { question(QStringLiteral("Se rechazan 1 filas:\r"
                                                               "Fila 2 (línea 2): «Titulo» pasa de 4096 caracteres\r"
                                                               "¿Importar las demás?")),
            added(1, { "Titulo" }) })
                : (QList<MessageBox> { question(longTitles({ shortened })), added(2, { "Titulo" }) }));
}

// Calls the import's classes directly, because the window takes a path and this file exists
// nowhere. Opening the device, the check and the storing must come in this order: the source reads
// from the open device, and storeImport() works from what checkImport() found.
void TestCsvCollection::streamsHugeLine()
{
    Catalogue &c = *m_catalogue;
    const QList<QVariantList> before = films(c);
    // A title of 500 MB on line 2, read from a file that is made as it is read.
    GeneratedFile file("Titulo;Vista\n", qint64(500) << 20, 'a', ";si\nBien;no\n");
    QVERIFY(file.open(QIODevice::ReadOnly));
    import::CsvFilmSource source(file, m_files->path());
    const auto catalogue = Database::open(c.folder.catalogue());
    const import::ImportCheck check = import::checkImport(source, *catalogue);
    // The 524288000 filler bytes belong to one field, which is refused at 4096 characters. "Bien"
    // on the next line must still be found, so the rest of the long line is passed over and not
    // taken as the end of the file.
    QCOMPARE(check.refused.count, 1);
    QCOMPARE(check.refused.first[0].line, 2);
    QCOMPARE(check.refused.first[0].reason, QStringLiteral("«Titulo» pasa de 4096 caracteres"));
    QCOMPARE(check.accepted(), 1);
    // The same source is read a second time here, which the device allows by being seekable.
    const import::ImportResult result = import::storeImport(source, *catalogue, check, true, {});
    QCOMPARE(result.added, 1);
    QCOMPARE(result.leftOut.count, 0);
    QList<QVariantList> expected = before;
    expected << QVariantList { "Bien", " ", 0LL, 0LL, "", QVariant(), QVariant(), "" };
    QCOMPARE(films(c), expected);
}

void TestCsvCollection::storedBytesAsked()
{
    // The sum counts a picture once for each film that would store it: 20 × 62914560 is 1258291200
    // bytes, shown as 1,2 GB, though the CSV is tiny and the folder holds a single picture.
    Catalogue &c = *m_catalogue;
    // One picture of 60 MB named by 20 rows: each film would store it.
    write(QStringLiteral("grande.png"), paddedPicture(qint64(60) << 20));
    QByteArray csv = "titulo;portada\n";
    for (int i = 0; i < 20; ++i)
        csv += "Película " + QByteArray::number(i) + ";grande.png\n";
    const QByteArray before = readAll(c.folder.catalogue());
    importFile(write(QStringLiteral("films.csv"), csv), { QMessageBox::No });
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> {
            question(QStringLiteral("La importación añadirá 20 películas (1,2 GB) al catálogo. ¿Continuar?")) }));
    QCOMPARE(readAll(c.folder.catalogue()), before);

    // Short rows count too: the films, and the bytes of their rows.
    QByteArray titles = "titulo\n";
    // The "<=" makes one film more than import::MaxImportFilms, the smallest number that brings
    // the question; the message shows it as 100001.
    for (int i = 0; i <= import::MaxImportFilms; ++i)
        titles += "P" + QByteArray::number(i) + "\n";
    // Drops the first import's question, so that the next comparison sees only the second
    // import's.
    c.desktop.clear();
    importFile(write(QStringLiteral("cortas.csv"), titles), { QMessageBox::No });
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> {
            question(QStringLiteral("La importación añadirá 100001 películas (7 MB) al catálogo. ¿Continuar?")) }));
    QCOMPARE(readAll(c.folder.catalogue()), before);
}

void TestCsvCollection::swappedWhileAsked_data()
{
    // The two ways differ for a program that keeps the file open: written in place, the open file
    // changes under it; renamed over, it still reads the old content, and only a second opening by
    // name meets the new one.
    QTest::addColumn<bool>("inPlace");
    QTest::addRow("rewritten in place") << true;
    QTest::addRow("renamed over") << false;
}

void TestCsvCollection::swappedWhileAsked()
{
    QFETCH(bool, inPlace);
    Catalogue &c = *m_catalogue;
    // A folder of its own, so that the last check can list it and find nothing but what the import
    // left there.
    const QString temporary = m_files->filePath(QStringLiteral("tmp"));
    const TemporaryFolder folder(temporary);
    const QString path
        = write(QStringLiteral("films.csv"), "titulo;vista\nComprobada 1;si\nRara;quiza\nComprobada 2;no\n");
    const QByteArray other = "titulo\nIntrusa 1\nIntrusa 2\nIntrusa 3\nZelig\n";
    // The file changes while the question about the refused row is open.
    bool swapped = false;
    // Called before every message, the closing summary included, so the flag limits it to the
    // first. It refers to variables of this function and must not be called after the function
    // returns.
    c.desktop.beforeMessage = [&](const MessageBox &) {
        if (swapped)
            return;
        swapped = true;
        if (inPlace) {
            writeAll(path, other);
        } else {
            writeAll(path + QStringLiteral(".new"), other);
            // std::rename() replaces a file that exists on POSIX systems, while QFile::rename()
            // refuses to.
            QVERIFY(std::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                        QFile::encodeName(path).constData())
                == 0);
        }
    };
    importFile(path, { QMessageBox::Yes });
    // Without this the test could pass with the file never changed, for instance if no question
    // was asked.
    QVERIFY(swapped);
    // The films stored are those that were checked. The new content would have given three other
    // titles, and a question about its "Zelig".
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> {
            question(
                QStringLiteral("Se rechazan 1 filas:\rFila 3 (línea 3): «quiza» no es sí ni no\r¿Importar las demás?")),
            added(2, { "titulo", "vista" }) }));
    QCOMPARE(c.gridTitles(), (QStringList { "Comprobada 1", "Comprobada 2", "Zelig" }));
    // The private copy went with the import.
    QCOMPARE(fileNames(temporary), QStringList());
}

void TestCsvCollection::coverGrownWhileAsked()
{
    Catalogue &c = *m_catalogue;
    // Written small, so that the check counts a small cover; the padded picture takes its place
    // later under the same name.
    const QString cover = write(QStringLiteral("foto.png"), pictureBytes("PNG", 3));
    bool grown = false;
    c.desktop.beforeMessage = [&](const MessageBox &) {
        // The row "Rara" is in the file only to be refused: its question opens the gap between the
        // check and the storing in which the cover changes.
        if (!grown)
            writeAll(cover, paddedPicture(1 << 20));
        grown = true;
    };
    // What the film would store passes what was counted: the cover is left out.
    importFile(write(QStringLiteral("films.csv"), "titulo;portada;vista\nUna;foto.png;si\nRara;;quiza\n"),
        { QMessageBox::Yes });
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> {
            question(
                QStringLiteral("Se rechazan 1 filas:\rFila 3 (línea 3): «quiza» no es sí ni no\r¿Importar las demás?")),
            report(summary(1, { "titulo", "portada", "vista" })
                + QStringLiteral("\r"
                                 "Se dejaron fuera 1 carátulas:\r"
                                 "Fila 2 (línea 2): la portada %1 ha cambiado desde la comprobación\r")
                      .arg(cover)) }));
    const QList<QVariantList> rows = films(c);
    QCOMPARE(rows.size(), 2);
    // The film itself is kept, with its mark, and only the cover has no value.
    QCOMPARE(rows[1], (QVariantList { "Una", " ", 0LL, 1LL, "", QVariant(), QVariant(), "" }));
}

void TestCsvCollection::hostileCovers()
{
    Catalogue &c = *m_catalogue;
    const QByteArray good = pictureBytes("PNG", 2);
    write(QStringLiteral("buena.png"), good);
    // Opening a pipe for reading would wait until something writes to it, so the import has to see
    // what it is before it opens it. The link "cero" is in the folder, but what it points to is
    // not, and it is refused for that.
    const QString pipe = m_files->filePath(QStringLiteral("tuberia"));
    makeOddFile(pipe, QStringLiteral("fifo"), 0);
    makeOddFile(m_files->filePath(QStringLiteral("cero")), QStringLiteral("link to /dev/zero"), 0);
    // An SVG that would draw the user's own picture, and a PNG that claims 50000 x 50000 pixels.
    const QString svg = write(QStringLiteral("dibujo.svg"), svgPicture(m_files->filePath(QStringLiteral("buena.png"))));
    const QString bomb = write(QStringLiteral("bomba.png"), pngBomb(QSize(50000, 50000)));
    // This one reaches the pipe by way of an SVG that refers to it, where a check of the cover's
    // own file finds nothing odd.
    const QString pipeSvg = write(QStringLiteral("tuberia.svg"), svgPicture(pipe));
    const QList<QVariantList> before = films(c);
    // Each film comes without the cover it cannot take.
    importFile(write(QStringLiteral("films.csv"),
        "titulo;portada;contraportada\n"
        "Dibujo;dibujo.svg;buena.png\n"
        "Bomba;buena.png;bomba.png\n"
        "Tuberia;tuberia;\n"
        "Cero;cero;\n"
        "Dibujo de tuberia;;tuberia.svg\n"));
    // One cover is left out per film, and its message says which side and which row. The four
    // paths go to one arg() call, which fills them all at once, so a "%" in a path cannot be taken
    // for a place.
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { report(summary(5, { "titulo", "portada", "contraportada" })
            + QStringLiteral("\rSe dejaron fuera 5 carátulas:\r"
                             "Fila 2 (línea 2): la portada %1 no es una imagen que se pueda mostrar\r"
                             "Fila 3 (línea 3): la contraportada %2 no es una imagen que se pueda mostrar\r"
                             "Fila 4 (línea 4): la portada %3 no es un fichero normal\r"
                             "Fila 5 (línea 5): la portada cero no está en la carpeta del fichero\r"
                             "Fila 6 (línea 6): la contraportada %4 no es una imagen que se pueda mostrar\r")
                  .arg(svg, bomb, pipe, pipeSvg)) }));
    QList<QVariantList> expected = before;
    // The other side of the same film is still stored: "Dibujo" keeps its back and "Bomba" its
    // front.
    expected << QVariantList { "Dibujo", " ", 0LL, 0LL, "", QVariant(), good, "" }
             << QVariantList { "Bomba", " ", 0LL, 0LL, "", good, QVariant(), "" }
             << QVariantList { "Tuberia", " ", 0LL, 0LL, "", QVariant(), QVariant(), "" }
             << QVariantList { "Cero", " ", 0LL, 0LL, "", QVariant(), QVariant(), "" }
             << QVariantList { "Dibujo de tuberia", " ", 0LL, 0LL, "", QVariant(), QVariant(), "" };
    QCOMPARE(films(c), expected);
}

void TestCsvCollection::exportReadsBackToTheSameCatalogue()
{
    Catalogue &c = *m_catalogue;
    // Takes key 2, and "Alien" below takes 3; the export names its cover files by these keys. The
    // title and notes hold the separator, quotes and a line break, so all of them need quoting in
    // the file.
    c.folder.addFilm({ { "titulo", "Brazil; \"el\" film" }, { "Prestamo", "Luis" }, { "Vista", true },
        { "Caratula", true }, { "Observaciones", "línea 1\r\nlínea 2; \"tres\"" }, { "Front", pictureBytes("PNG", 5) },
        { "back", pictureBytes("JPEG", 6) } });
    c.folder.addFilm({ { "titulo", "Alien" }, { "Prestamo", "" }, { "Observaciones", "" },
        { "back", QByteArray("no es una imagen\0\xff", 19) } });
    // The films were added behind the window's back, and the export writes what the view shows, so
    // the view is loaded again first.
    c.form.ui().Todas->trigger();
    c.desktop.clear();
    const QString csv = exportWithCovers(c);
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> {
            { QStringLiteral("¿Exportar también las carátulas?\rSe guardan como imágenes en la carpeta ")
                    + m_files->filePath(QStringLiteral("salida_caratulas")),
                QStringLiteral("Exportar CSV"), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::No },
            report(QStringLiteral("Se exportaron 3 películas a\r%1\rcon las carátulas en la carpeta\r%2")
                       .arg(csv, m_files->filePath(QStringLiteral("salida_caratulas"))),
                QStringLiteral("Exportar CSV")) }));
    const QByteArray bytes = readAll(csv);
    // "Alien" comes first because the rows follow the view and not the keys. In "3-2.bin" the 3 is
    // the film's key and the 2 its back cover; the ending is .bin because the bytes are no known
    // picture.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBFTitulo;Clave;Caratula;Vista;Prestamo;Observaciones;Portada;Contraportada\r\n"
                             "Alien;3;No;No;;;;salida_caratulas/3-2.bin\r\n"));
    QVERIFY(bytes.contains(";2;Sí;Sí;Luis;"));

    // Read back into an empty catalogue, in the order of the view; the cover that is no picture
    // is left out and named.
    Catalogue other;
    other.desktop.answerFile(csv);
    other.form.ui().Importar_CSV->trigger();
    QCOMPARE(other.desktop.messages(),
        (QList<MessageBox> { report(summary(3, ExportColumns)
            + QStringLiteral("\r"
                             "Se dejaron fuera 1 carátulas:\r"
                             "Fila 2 (línea 2): la contraportada %1 no es una imagen que se pueda mostrar\r")
                  .arg(m_files->filePath(QStringLiteral("salida_caratulas/3-2.bin")))) }));
    // Puts the stored rows in the order of the grid, which is the order of the file. Rows are
    // matched by title, so this works only while no two films here share one.
    QList<QVariantList> original;
    for (const QString &title : c.gridTitles())
        for (const QVariantList &row : films(c))
            if (row[0].toString() == title)
                original << row;
    // Makes sure that row 0 is "Alien" before the next line takes away the cover that the import
    // is expected to leave out.
    QCOMPARE(original[0][0].toString(), QStringLiteral("Alien"));
    original[0][6] = QVariant();
    QList<QVariantList> readBack = films(other);
    // Both lists go through the same changes, so what the file cannot carry does not count as a
    // difference.
    for (QList<QVariantList> *rows : { &original, &readBack })
        for (QVariantList &row : *rows) {
            for (int column : { 4, 7 }) // a text without value reads back as the empty text
                row[column] = row[column].toString();
            row[1] = QVariant(); // Oslendo is not carried
        }
    QCOMPARE(readBack, original);
}

void TestCsvCollection::readsWhatProgramsSave_data()
{
    // Bytes such as 0x96, 0x93 and 0x80 are a dash, a quote and the euro sign in Windows-1252 but
    // control characters in Latin-1, so reading the file as Latin-1 would fail. The literal is
    // broken before "El" because "E" would be taken as another digit of the escape.
    QTest::addColumn<QByteArray>("bytes");
    // A spreadsheet's "CSV (Windows-1252)": ";" between fields, CR LF, Spanish yes/no words.
    QTest::addRow("windows-1252") << QByteArray("T\xEDtulo;Prestada a;Visto;Notas\r\n"
                                                "El Padrino \x96 Parte II;Ana;VERDADERO;\"Muda\r\n1927\"\r\n"
                                                "C\x9C"
                                                "ur fid\xE8le;;FALSO;\r\n"
                                                "12 \x80 en \x93"
                                                "El Corte Ingl\xE9s\x94;;S\xCD;\r\n"
                                                "L\x92histoire;;n;\r\n");
    // A spreadsheet's "Unicode text": UTF-16 with its byte order mark, tabs between fields.
    const QString text = QStringLiteral("Título\tPrestada a\tVisto\tNotas\r\n"
                                        "El Padrino – Parte II\tAna\tVERDADERO\t\"Muda\r\n1927\"\r\n"
                                        "Cœur fidèle\t\tFALSO\t\r\n"
                                        "12 € en “El Corte Inglés”\t\tSÍ\t\r\n"
                                        "L’histoire\t\tn\t\r\n");
    QTest::addRow("utf-16 le") << "\xFF\xFE" + utf16(text, true);
    QTest::addRow("utf-16 be") << "\xFE\xFF" + utf16(text, false);
}

void TestCsvCollection::readsWhatProgramsSave()
{
    QFETCH(QByteArray, bytes);
    Catalogue &c = *m_catalogue;
    importFile(write(QStringLiteral("films.csv"), bytes));
    QCOMPARE(c.desktop.messages(), (QList<MessageBox> { added(4, { "Título", "Prestada a", "Visto", "Notas" }) }));
    // The bytes stored: each character in UTF-8, none a control character.
    const QStringList titles { QStringLiteral("El Padrino – Parte II"), QStringLiteral("Cœur fidèle"),
        QStringLiteral("12 € en “El Corte Inglés”"), QStringLiteral("L’histoire") };
    // The first value is "Zelig" from init(). Comparing in hex shows the stored bytes themselves;
    // toUpper() matches the capitals of SQLite's hex().
    QVariantList hex { QStringLiteral("5A656C6967") };
    for (const QString &title : titles)
        hex << QString::fromLatin1(title.toUtf8().toHex().toUpper());
    QCOMPARE(c.folder.column(QStringLiteral("SELECT hex(titulo) FROM Peliculas ORDER BY Clave")), hex);
    // In SQL a text joined to NULL gives NULL, so "0//" also proves that the empty borrower and
    // notes are stored as empty texts.
    QCOMPARE(c.folder.column(QStringLiteral("SELECT Vista || '/' || Prestamo || '/' || hex(Observaciones) "
                                            "FROM Peliculas WHERE Clave > 1 ORDER BY Clave")),
        (QVariantList {
            "1/Ana/" + QString::fromLatin1(QByteArray("Muda\r\n1927").toHex().toUpper()), "0//", "1//", "0//" }));
}

void TestCsvCollection::yesNoCells()
{
    Catalogue &c = *m_catalogue;
    // Case and blanks around the cell do not matter, and a number counts with a point or a comma.
    // An "x" is a yes, as in a ticked box, while the cross "✗" below is a no.
    const QStringList yes { "sí", "SÍ", "Si", "s", "S", "y", "Y", "x", "X", "1", "-1", " -1 ", "1.0", "1,0", "true",
        "TRUE", "verdadero", "Verdadero", "yes", "YES", "✓", " ✓", "✔" };
    const QStringList no { "no", "NO", "n", "N", "", "0", "0.0", "0,0", "false", "False", "falso", "FALSO", "✗", "✗ ",
        "✘" };
    // The separator is ";" so that "1,0" and "0,0" fit in a cell without quotes. Each value goes
    // in both mark columns, with the title saying which value it was.
    QString csv = QStringLiteral("Titulo;Vista;Caratula\n");
    for (const QString &cell : yes + no)
        csv += QStringLiteral("«%1»;%1;%1\n").arg(cell);
    // 23 yes and 15 no cells fill rows 2 to 39, so these three are rows 40 to 42. A number other
    // than 1, -1 and 0 is not taken as a yes.
    csv += QStringLiteral("Rara;quizá;\nOtra;;sip\nDos;2;\n");
    importFile(write(QStringLiteral("films.csv"), csv.toUtf8()), { QMessageBox::Yes });
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { question(QStringLiteral("Se rechazan 3 filas:\r"
                                                     "Fila 40 (línea 40): «quizá» no es sí ni no\r"
                                                     "Fila 41 (línea 41): «sip» no es sí ni no\r"
                                                     "Fila 42 (línea 42): «2» no es sí ni no\r"
                                                     "¿Importar las demás?")),
            added(38, { "Titulo", "Vista", "Caratula" }) }));
    QVariantList expected;
    for (const QString &cell : yes + no)
        expected << QStringLiteral("«%1» %2").arg(cell, yes.contains(cell) ? "1 1" : "0 0");
    QCOMPARE(c.folder.column(QStringLiteral("SELECT titulo || ' ' || Vista || ' ' || Caratula FROM Peliculas "
                                            "WHERE Clave > 1 ORDER BY Clave")),
        expected);
}

void TestCsvCollection::formulaMarksRead()
{
    Catalogue &c = *m_catalogue;
    // One "'" goes before a character the export marks; the lengths are those without it.
    const QByteArray notes(import::MaxNotesField - 1, 'n');
    // "Nota justa" has 1048576 characters once its "'" is taken off and just fits. Before "x" the
    // "'" is part of the text, so "Nota larga" has one too many. The last row is at its bounds in
    // the same way: a title of 4096 characters and a borrower of 50.
    importFile(write(QStringLiteral("films.csv"),
                   "Titulo;Prestamo;Notas\n"
                   "'=1+1;'-Ana;'@nota\n"
                   "''dos;'+34;\"'\t\"\n"
                   "'normal;';'\n"
                   "Nota justa;;'-"
                       + notes + "\nNota larga;;'x" + notes + "\n'=" + QByteArray(4095, 'a')
                       + ";'=" + QByteArray(49, 'b') + ";\n"),
        { QMessageBox::Yes, QMessageBox::Yes });
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { question(QStringLiteral("Se rechazan 1 filas:\r"
                                                     "Fila 6 (línea 6): «Notas» pasa de 1048576 caracteres\r"
                                                     "¿Importar las demás?")),
            question(longTitles({ "=" + QString(99, 'a') })), added(5, { "Titulo", "Prestamo", "Notas" }) }));
    const QList<QVariantList> rows = films(c);
    QCOMPARE(rows.size(), 6);
    auto texts = [](const QVariantList &row) {
        return QStringList { row[0].toString(), row[4].toString(), row[7].toString() };
    };
    QCOMPARE(texts(rows[1]), (QStringList { "=1+1", "-Ana", "@nota" }));
    // Only one "'" is taken off, so "''dos" keeps its second. The next row keeps its own, as "n"
    // needs no mark, and a lone "'" stays too.
    QCOMPARE(texts(rows[2]), (QStringList { "'dos", "+34", "\t" }));
    QCOMPARE(texts(rows[3]), (QStringList { "'normal", "'", "'" }));
    QCOMPARE(texts(rows[4]), (QStringList { "Nota justa", "", "-" + QString::fromLatin1(notes) }));
    QCOMPARE(
        texts(rows[5]), (QStringList { "=" + QString(99, 'a'), "=" + QString(49, 'b'), "=" + QString(4095, 'a') }));
}

void TestCsvCollection::roundTripIsLossless()
{
    // Every title, borrower and notes within the import's limits, every mark, both covers.
    ProgramFolderFixture &folder = m_catalogue->folder;
    // The notes of each film hold a number of their own, so they differ from film to film;
    // sorted() below orders by them, because titles can be empty, missing or changed on the way.
    const QVariant front = pictureBytes("PNG", 5), back = pictureBytes("JPEG", 6);
    const QList<QVariantMap> originals {
        { { "titulo", "" }, { "Observaciones", "1" } },
        { { "titulo", QVariant() }, { "Prestamo", QVariant() }, { "Observaciones", "2" } },
        { { "titulo", QString(99, QChar(0xE9)) + "x" }, { "Prestamo", QString(50, 'p') },
            { "Observaciones", "3 windows\r\nunix\ncr\rfin" }, { "Vista", true }, { "Front", front },
            { "back", back } },
        { { "titulo", "=" + QString(99, 'a') }, { "Observaciones", "-4; \"citado\"\r\n" }, { "Caratula", true },
            { "back", front } },
        { { "titulo", "=HYPERLINK(\"http://example.org\",\"clic\")" }, { "Prestamo", "=Ana" },
            { "Observaciones", "@5" }, { "Vista", true }, { "Caratula", true }, { "Front", back } },
        { { "titulo", "+34 600 000 000" }, { "Prestamo", "'" }, { "Observaciones", "\t6" } },
        { { "titulo", "-Menos-" }, { "Observaciones", "\r7" } },
        { { "titulo", "@SUM(1+1)" }, { "Observaciones", "'8" } },
        { { "titulo", "''dos" }, { "Observaciones", "''9" } },
        { { "titulo", "\tTab" }, { "Observaciones", "10" } },
        { { "titulo", " Alien " }, { "Prestamo", " " }, { "Observaciones", "11 🎬" } },
    };
    // Removes "Zelig", which has no such number, so that the eleven films here are the whole
    // catalogue.
    folder.exec(QStringLiteral("DELETE FROM Peliculas"));
    for (QVariantMap film : originals) {
        // An import stores a blank in this column, so the originals get one too, and the column
        // can be compared like the others. The loop takes a copy of the film, as originals is
        // constant.
        film["Oslendo"] = " ";
        folder.addFilm(film);
    }
    Catalogue &c = *m_catalogue;
    c.form.ui().Todas->trigger();
    c.desktop.clear();
    const QString csv = exportWithCovers(c);
    QCOMPARE(c.desktop.messages().size(), 2);
    QCOMPARE(c.desktop.messages()[1].text,
        QStringLiteral("Se exportaron 11 películas a\r%1\rcon las carátulas en la carpeta\r%2")
            .arg(csv, m_files->filePath(QStringLiteral("salida_caratulas"))));
    const QByteArray bytes = readAll(csv);
    // Looks at the file itself: a mark goes before "=", "+", "-", "@", a tab, a CR and a "'" that
    // starts a text. "''dos" is therefore written with three, and reading takes one off again. The
    // second argument of QVERIFY2 names the cell that was not found.
    for (const char *cell : { "\r\n\"'=HYPERLINK(\"\"http", "\r\n'+34 600", "\r\n'-Menos-;", "\r\n'@SUM", "\r\n'''dos;",
             "\r\n'\tTab;", ";'=Ana;", ";'@5", "\"'\r7\"", ";''8", ";'''9", ";\"'-4; " })
        QVERIFY2(bytes.contains(cell), cell);

    Catalogue other;
    other.desktop.answerFile(csv);
    other.form.ui().Importar_CSV->trigger();
    QCOMPARE(other.desktop.messages(),
        (QList<MessageBox> { report(summary(11, ExportColumns)
            + QStringLiteral("\rEn 1 títulos, cada salto de línea o tabulador pasa a ser un espacio.")) }));
    // Every column but the key; a text with no value comes back as the empty text, a title's tab
    // as a blank.
    auto sorted = [](QList<QVariantList> rows) {
        // Works on its own copy of the rows. The three text columns are made plain text first, so
        // a missing value equals an empty one; the covers and marks are compared as stored.
        for (QVariantList &row : rows)
            for (int column : { 0, 4, 7 })
                row[column] = row[column].toString();
        std::sort(rows.begin(), rows.end(),
            [](const QVariantList &a, const QVariantList &b) { return a[7].toString() < b[7].toString(); });
        return rows;
    };
    QList<QVariantList> original = sorted(films(c));
    QCOMPARE(original.size(), 11);
    // Only "\tTab" changes here, the 1 in the message above. The rows are sorted by notes, so
    // changing titles after the sort leaves the order as it was.
    for (QVariantList &row : original)
        row[0] = row[0].toString().replace(QLatin1Char('\t'), QLatin1Char(' '));
    QCOMPARE(sorted(films(other)), original);
}

void TestCsvCollection::repeatedRule_data()
{
    // Case, blanks around the title and accents on vowels make no difference; blanks inside it do.
    // "ñ" and "ç" are letters of their own, and two empty titles do not count as repeated. A
    // letter followed by a combining accent, as in "Ame\xCC\x81lie", must compare as the single
    // accented one.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("imported");
    QTest::addColumn<bool>("repeated");
    QTest::addRow("case") << "Alien"
                          << "ALIEN" << true;
    QTest::addRow("blanks around") << "Alien"
                                   << " alien  " << true;
    QTest::addRow("blank inside") << "Alien"
                                  << "Ali en" << false;
    QTest::addRow("accent on a capital") << "Alien"
                                         << "Álien" << true;
    QTest::addRow("accent") << "Amélie"
                            << "Amelie" << true;
    QTest::addRow("accent written apart") << QString::fromUtf8("Ame\xCC\x81lie") << "AMÈLIE" << true;
    QTest::addRow("diaeresis") << "Pingüino"
                               << "Pinguino" << true;
    QTest::addRow("every vowel") << "ÁÉÍÓÚ àèìòù âêîôû äëïöü ÿ"
                                 << "aeiou aeiou aeiou aeiou y" << true;
    QTest::addRow("ñ is no n") << "Año"
                               << "Ano" << false;
    QTest::addRow("ñ in any case") << "Año"
                                   << "AÑO" << true;
    QTest::addRow("ñ written apart") << QString::fromUtf8("An\xCC\x83o") << "año" << true;
    QTest::addRow("ç is no c") << "Ça va"
                               << "Ca va" << false;
    QTest::addRow("other letters") << "Alien"
                                   << "Aliens" << false;
    QTest::addRow("empty titles") << ""
                                  << " " << false;
}

void TestCsvCollection::repeatedRule()
{
    QFETCH(QString, stored);
    QFETCH(QString, imported);
    QFETCH(bool, repeated);
    Catalogue &c = *m_catalogue;
    // Takes key 2, so the imported film is the one with key 3 in the query below.
    c.folder.addFilm({ { "titulo", stored } });
    // Yes is queued in every case; where the titles do not repeat there is no question, and it
    // stays unused.
    importFile(
        write(QStringLiteral("films.csv"), "Titulo;Vista\n\"" + imported.toUtf8() + "\";no\n"), { QMessageBox::Yes });
    QList<MessageBox> expected;
    if (repeated)
        expected << question(QStringLiteral("1 películas tienen un título que ya está en el catálogo.\r«%1»\r"
                                            "¿Importarlas también?")
                                 .arg(imported));
    expected << added(1, { "Titulo", "Vista" });
    QCOMPARE(c.desktop.messages(), expected);
    // Stored as it came; "Repetidas" shows the two, or neither.
    QCOMPARE(
        c.folder.column(QStringLiteral("SELECT titulo FROM Peliculas WHERE Clave = 3")), QVariantList { imported });
    // The command has to follow the same rule as the import's question: a title asked about there
    // must show up here together with the stored one.
    c.form.ui().Repetidas->trigger();
    QStringList shown = c.gridTitles();
    // Both lists are sorted, so the test does not depend on the order of the grid for titles that
    // the rule takes as equal.
    shown.sort();
    QStringList both { stored, imported };
    both.sort();
    QCOMPARE(shown, repeated ? both : QStringList());
}

void TestCsvCollection::titlesListedInQuestions()
{
    Catalogue &c = *m_catalogue;
    QByteArray csv = "Titulo\n";
    QStringList shortened;
    for (int i = 0; i < 22; ++i) {
        // Each title is over 100 characters and differs in its first three. For i = 1 it is "001"
        // and 101 letters, 104 in all; that film gets key 3, the one looked up below.
        const QByteArray title = QByteArray::number(i).rightJustified(3, '0') + QByteArray(100 + i, 'l');
        csv += title + "\n";
        // The question lists at most 20 titles, so the two left over are passed to longTitles() as
        // its count.
        if (shortened.size() < 20)
            shortened << QString::fromLatin1(title.left(100));
    }
    for (int i = 0; i < 25; ++i)
        csv += "zelig\n";
    // Yes to the shortening stores the 22 long titles; No to the repeated ones leaves out the 25
    // "zelig" rows.
    importFile(write(QStringLiteral("films.csv"), csv), { QMessageBox::Yes, QMessageBox::No });
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { question(longTitles(shortened, 2)),
            question(QStringLiteral("25 películas tienen un título que ya está en el catálogo.\r")
                + QStringLiteral("«zelig»\r").repeated(20) + QStringLiteral("y 5 más\r¿Importarlas también?")),
            added(22, { "Titulo" }) }));
    // The whole title is the first line of the notes.
    QCOMPARE(c.folder.column(QStringLiteral("SELECT length(titulo) || ' ' || Observaciones FROM Peliculas "
                                            "WHERE Clave = 3")),
        QVariantList { "100 001" + QString(101, 'l') });

    // No imports nothing.
    Catalogue again;
    const QList<QVariantList> before = films(again);
    // The same file again in a catalogue of its own, with No to the shortening. That cancels the
    // whole import, the titles that fit included, and no summary follows.
    again.desktop.answerFile(m_files->filePath(QStringLiteral("films.csv")));
    again.desktop.answerMessage(QMessageBox::No);
    again.form.ui().Importar_CSV->trigger();
    QCOMPARE(again.desktop.messages(), (QList<MessageBox> { question(longTitles(shortened, 2)) }));
    QCOMPARE(films(again), before);
}

void TestCsvCollection::oneColumnWithCommas_data()
{
    // The test expects the same seven films from both files, so quotes around the cells must not
    // change how the commas are taken.
    QTest::addColumn<QString>("name");
    // LibreOffice's own save, which quotes nothing, and with every text cell quoted.
    QTest::addRow("unquoted") << QStringLiteral("libreoffice-titles-semicolon.csv");
    QTest::addRow("quoted") << QStringLiteral("libreoffice-titles-semicolon-quoted.csv");
}

void TestCsvCollection::oneColumnWithCommas()
{
    QFETCH(QString, name);
    Catalogue &c = *m_catalogue;
    // A header without a separator is one column: the commas belong to the titles.
    importFile(fixture(name));
    QCOMPARE(c.desktop.messages(), (QList<MessageBox> { added(7, { "Título" }) }));
    // Five of the titles hold a comma or none of the usual signs of a column; a title cut at its
    // comma, or a rest moved into the notes, would differ from this list.
    QCOMPARE(c.folder.column(QStringLiteral("SELECT titulo FROM Peliculas WHERE Clave > 1 ORDER BY Clave")),
        (QVariantList { "Amor, curiosidad, prozak y dudas", "Átame", "Mujeres al borde de un ataque de nervios",
            "Tacones lejanos", "Hable con ella, o no", "La flor de mi secreto", "Todo sobre mi madre, Almodóvar" }));
}

void TestCsvCollection::headersAsPeopleWriteThem_data()
{
    QTest::addColumn<QString>("name");
    // True where the tick was lost in saving, which leaves one film fewer, as its row is refused.
    QTest::addColumn<bool>("tickLost");
    QTest::addRow("libreoffice, utf-8, semicolons") << QStringLiteral("libreoffice-headers.csv") << false;
    QTest::addRow("gnumeric, utf-8, commas") << QStringLiteral("gnumeric-headers.csv") << false;
    // Windows-1252 has no tick: Gnumeric writes "?" instead.
    QTest::addRow("gnumeric, windows-1252") << QStringLiteral("gnumeric-headers-1252.csv") << true;
}

void TestCsvCollection::headersAsPeopleWriteThem()
{
    QFETCH(QString, name);
    QFETCH(bool, tickLost);
    Catalogue &c = *m_catalogue;
    // The window's labels and common forms are read into the film; the first notes-like column is
    // the notes, every other column goes into them in file order, the unnamed tenth by its number.
    importFile(fixture(name), { QMessageBox::Yes });
    // The header's names are quoted as they stand, dots and question mark included. The columns
    // that go to the notes are named in file order, and one without a name by its number.
    const MessageBox done
        = report(summary(tickLost ? 2 : 3, { "Película", "Prestada a...", "Caratula ?", "Vista", "Sinopsis" })
            + QStringLiteral("\rVan en la Ficha: «Notas», «Observaciones», «Fecha de compra», «Código», columna 10."));
    QList<MessageBox> expected;
    // A "?" is neither yes nor no, so the row is refused rather than guessed at.
    if (tickLost)
        expected << question(
            QStringLiteral("Se rechazan 1 filas:\rFila 4 (línea 4): «?» no es sí ni no\r¿Importar las demás?"));
    QCOMPARE(c.desktop.messages(), expected << done);
    // Other notes columns put their name on one line and the text below it, the rest put name and
    // value on one line. Empty cells add nothing, so "Átame" has a single line. This variable
    // hides the function films() within this test.
    QVariantList films {
        "Alien|Ana|1|1|Una nave.\nNotas:\nCopia en VHS\nObservaciones:\nRegalo de Luis\nFecha de compra: 12/03/2001\n"
        "Código: A-17\nColumna 10: estante 3",
        "Átame||0|1|Código: B-02",
    };
    if (!tickLost)
        films << "Tacones lejanos|Prestado a Pedro|1|1|Sinopsis 2\nObservaciones:\nNotas 3";
    QCOMPARE(c.folder.column(QStringLiteral("SELECT titulo || '|' || Prestamo || '|' || Caratula || '|' || Vista || "
                                            "'|' || Observaciones FROM Peliculas WHERE Clave > 1 ORDER BY Clave")),
        films);
}

void TestCsvCollection::encodingByEvidence()
{
    Catalogue &c = *m_catalogue;
    // A UTF-8 file from LibreOffice with one line saved as Windows-1252: the file is UTF-8 by the
    // lines that say so (line 4's "Í" holds 0x8D, which Windows-1252 leaves undefined), and the
    // stray line alone is refused, by its first byte that is no UTF-8.
    const QString path = fixture(QStringLiteral("mixed-encoding.csv"));
    importFile(path, { QMessageBox::Yes });
    // The file has 30 lines after the header and one is refused, which makes the 29 added.
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { question(QStringLiteral("Se rechazan 1 filas:\r"
                                                     "Fila 26 (línea 26): tiene el byte 0xF3, que no es UTF-8 como el "
                                                     "resto del fichero\r"
                                                     "¿Importar las demás?")),
            added(29, { "Título", "Notas" }) }));
    // Every other line stored byte for byte.
    QVariantList expected;
    QList<QByteArray> lines = readAll(path).split('\n');
    // 31 lines, each ended by a line feed, split into 32 parts, the last of them empty. The check
    // keeps the loop's numbers true to the fixture.
    QCOMPARE(lines.size(), 32);
    // Line numbers count from 1 and the list from 0. The separator becomes the "|" that the query
    // puts between title and notes, so the hex of a line can be compared with the hex of the
    // stored film.
    for (int line = 2; line <= 31; ++line)
        if (line != 26)
            expected << QString::fromLatin1(lines[line - 1].replace(';', '|').toHex().toUpper());
    QCOMPARE(c.folder.column(QStringLiteral("SELECT hex(titulo || '|' || Observaciones) FROM Peliculas "
                                            "WHERE Clave > 1 ORDER BY Clave")),
        expected);
}

// Two lines are UTF-8 and three hold bytes that are not, so the file goes the other way from
// encodingByEvidence().
void TestCsvCollection::utf8AmongWindows1252()
{
    Catalogue &c = *m_catalogue;
    // Fewer lines of UTF-8 than of other bytes: the file is Windows-1252, as before, and the line
    // of UTF-8 whose "Á" holds 0x81, which Windows-1252 leaves undefined, is refused, not blamed on
    // its byte; the other UTF-8 line is read as Windows-1252 would.
    importFile(write(QStringLiteral("films.csv"), "Titulo\n\xC3\x81nimo\nCaf\xE9\nA\xC3\xB1o\nCanci\xF3n\nNi\xF1o\n"),
        { QMessageBox::Yes });
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { question(QStringLiteral("Se rechazan 1 filas:\r"
                                                     "Fila 2 (línea 2): está en UTF-8 y el resto del fichero en "
                                                     "Windows-1252\r"
                                                     "¿Importar las demás?")),
            added(4, { "Titulo" }) }));
    // The "ñ" of "Año" is read as its two bytes, 0xC3 and 0xB1, which Windows-1252 both defines,
    // so that line is stored and not refused.
    QCOMPARE(c.folder.column(QStringLiteral("SELECT titulo FROM Peliculas WHERE Clave > 1 ORDER BY Clave")),
        (QVariantList { "Café", "AÃ±o", "Canción", "Niño" }));
}

// Two lines of UTF-8 outweigh the one stray line, so the file is UTF-8. The refusal names the
// length and not the stray bytes, which shows that reading of the field stopped at its bound;
// "Fin" shows that the rows after it are still read.
void TestCsvCollection::strayBytesBounded()
{
    Catalogue &c = *m_catalogue;
    // A stray line of continuation bytes alone, which count as no characters, in a UTF-8 file: the
    // field is past its bound by its bytes, and never kept whole.
    importFile(write(QStringLiteral("films.csv"),
                   "Titulo\nA\xC3\xB1o\nNi\xC3\xB1o\n" + QByteArray(qsizetype(1) << 20, '\x80') + "\nFin\n"),
        { QMessageBox::Yes });
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> {
            question(QStringLiteral(
                "Se rechazan 1 filas:\rFila 4 (línea 4): «Titulo» pasa de 4096 caracteres\r¿Importar las demás?")),
            added(3, { "Titulo" }) }));
}

void TestCsvCollection::coversFolderMissing()
{
    Catalogue &c = *m_catalogue;
    const QByteArray front = pictureBytes("PNG", 5);
    // Gets key 2 and "Brazil" gets 3, so the export writes 2-1.png, 2-2.jpg and 3-2.png, each with
    // the ending of its picture's format.
    c.folder.addFilm({ { "titulo", "Alien" }, { "Front", front }, { "back", pictureBytes("JPEG", 6) } });
    c.folder.addFilm({ { "titulo", "Brazil" }, { "back", front } });
    c.form.ui().Todas->trigger();
    c.desktop.clear();
    // The program's own export with its covers, copied without their folder.
    const QString csv = exportWithCovers(c);
    const QString folder = m_files->filePath(QStringLiteral("salida_caratulas"));
    // Must succeed, or the covers would be found and the messages below would be wrong for another
    // reason.
    QVERIFY(QDir(folder).removeRecursively());

    Catalogue other;
    other.desktop.answerFile(csv);
    other.form.ui().Importar_CSV->trigger();
    // "Alien" is missing both covers and gets a line for each, so the 3 counts covers and not
    // films. The full paths show where the program looked.
    QCOMPARE(other.desktop.messages(),
        (QList<MessageBox> { report(summary(3, ExportColumns)
            + QStringLiteral("\rSe dejaron fuera 3 carátulas:\r"
                             "Fila 2 (línea 2): no se encuentra la portada %1/2-1.png\r"
                             "Fila 2 (línea 2): no se encuentra la contraportada %1/2-2.jpg\r"
                             "Fila 3 (línea 3): no se encuentra la contraportada %1/3-2.png\r")
                  .arg(folder)) }));
    // The "11" is two tests for NULL joined together: both covers are missing, and the three films
    // are there all the same.
    QCOMPARE(other.folder.column(QStringLiteral("SELECT titulo || ' ' || (Front IS NULL) || (back IS NULL) "
                                                "FROM Peliculas ORDER BY Clave")),
        (QVariantList { "Alien 11", "Brazil 11", "Zelig 11" }));
}

// Supplies main() and the application object. The include after it is needed because the class
// with Q_OBJECT is declared in a source file, so its generated code has to be compiled here.
QTEST_MAIN(TestCsvCollection)
#include "TestCsvCollection.moc"
