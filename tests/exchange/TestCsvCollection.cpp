/*
 * Drives the CSV import from the main window's menu action to the stored rows, and the export
 * once, by reading its file back. Before a test runs, a fresh catalogue holding the film Zelig and
 * an empty folder for input files are made; the test writes its files there, queues its answers on
 * the scripted desktop and triggers the action. What the import did is then judged from the boxes
 * the desktop recorded and from the films read out of the catalogue file, or from that file's raw
 * bytes. Answers have to be queued before the action is triggered, because the whole import runs
 * inside that call. The test of a 500 MB line goes past the window and calls the check and the
 * store directly, on a device that makes its bytes as they are read.
 */
#include "tests/support/BoxComparison.h"
#include "tests/support/Catalogue.h"
#include "tests/support/CoverPictures.h"
#include "tests/support/ExchangeRows.h"
#include "tests/support/FolderFiles.h"
#include "tests/support/HostileFiles.h"
#include "ui_Form1.h"
#include "vorna/catalogue/Database.h"
#include "vorna/exchange/CsvImport.h"

#include <QLabel>
#include <QRandomGenerator>
#include <QtTest>

#include <cstdio>
#include <cstring>

using namespace vorna;
using namespace vorna::test;

namespace {

const QString ImportTitle = QStringLiteral("Importar CSV");

// The default button is left unset here, and the comparison of boxes includes it, so a report that
// named one of its own would not match.
MessageBox report(const QString &text, const QString &title = ImportTitle)
{
    return { text, title, QMessageBox::Information, QMessageBox::Ok };
}

// No is the expected default button: an import that made Yes the default would fail the comparison
// even with the same text.
MessageBox question(const QString &text)
{
    return { text, ImportTitle, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No };
}

// The films of a catalogue without their keys, in key order.
QList<QVariantList> films(const Catalogue &c)
{
    // Columns are addressed by index in the tests: 0 titulo, 1 Oslendo, 2 Caratula, 3 Vista, 4
    // Prestamo, 5 Front, 6 back, 7 Observaciones. Row 0 is the Zelig that init() stores, so
    // imported films start at row 1.
    return exchangeRows(c.folder.catalogue());
}

// A CSV file made as it is read, never held whole nor written anywhere: a head, filler bytes of
// one character, a tail.
class GeneratedFile : public QIODevice
{
public:
    // filler is a count of bytes, so memory use depends on head and tail alone, however large the
    // file claims to be.
    GeneratedFile(QByteArray head, qint64 filler, char fill, QByteArray tail)
        : m_head(std::move(head))
        , m_filler(filler)
        , m_fill(fill)
        , m_tail(std::move(tail))
    { }
    // readData() relies on pos(), which QIODevice keeps at 0 for a sequential device. Random
    // access also lets a reader go back to the start for a second pass.
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_head.size() + m_filler + m_tail.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 start = pos();
        // Clamped to the size, so a read at the end has start equal to end, skips the loop and
        // returns 0.
        const qint64 end = std::min(start + maxSize, size());
        const qint64 fillerEnd = m_head.size() + m_filler;
        // One pass copies what the request takes from one region, so a request may span all three.
        // With the 13-byte head "Titulo;Vista\n", a read of 16384 bytes at 0 takes 13 from the
        // head in the first pass and 16371 of filler in the second.
        for (qint64 at = start; at < end;) {
            qint64 next = 0;
            if (at < m_head.size()) {
                next = std::min<qint64>(end, m_head.size());
                std::memcpy(data + (at - start), m_head.constData() + at, size_t(next - at));
            } else if (at < fillerEnd) {
                next = std::min(end, fillerEnd);
                std::memset(data + (at - start), m_fill, size_t(next - at));
            } else {
                next = end;
                // The tail is indexed from the end of the filler, the head from the start of the
                // file; data is indexed from the start of the request in each branch.
                std::memcpy(data + (at - start), m_tail.constData() + (at - fillerEnd), size_t(next - at));
            }
            at = next;
        }
        return end - start;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_head;
    qint64 m_filler;
    char m_fill;
    QByteArray m_tail;
};

// Points the temporary folder at folder for the life of the object.
class TemporaryFolder
{
public:
    // The old value is saved in the initializer, before the body overwrites it; the destructor
    // needs it.
    explicit TemporaryFolder(const QString &folder)
        : m_previous(qgetenv("TMPDIR"))
    {
        // The folder has to exist before a temporary file can be made in it; mkpath() accepts one
        // that is already there.
        QDir().mkpath(folder);
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    // A variable that was unset comes back as an empty one, which QDir::tempPath() treats the same
    // way on Unix.
    ~TemporaryFolder() { qputenv("TMPDIR", m_previous); }

private:
    QByteArray m_previous;
};

} // namespace

// Qt Test calls init() before each test function and again for each of its data rows, so no case
// sees the films or files of another.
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
    void refusedChosenFiles_data();
    void refusedChosenFiles();
    void boundedFields();
    void streamsHugeLine();
    void storedBytesAsked();
    void swappedWhileAsked_data();
    void swappedWhileAsked();
    void coverGrownWhileAsked();
    void hostileCovers();
    void exportReadsBackToTheSameCatalogue();

private:
    // The name may carry a path: "fotos/a.png" needs its folder made first, and "../fuera.png"
    // lands beside the test's folder, not in it.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString path = m_files->filePath(name);
        writeAll(path, bytes);
        return path;
    }
    // Answers are used in the order the boxes appear. They are given for questions; a closing
    // report needs none, as the tests that expect a lone report pass none.
    void importFile(const QString &path, QList<QMessageBox::StandardButton> answers = {})
    {
        m_catalogue->desktop.answerFile(path);
        for (QMessageBox::StandardButton answer : answers)
            m_catalogue->desktop.answerMessage(answer);
        m_catalogue->form.ui().Importar_CSV->trigger();
    }

    // Replaced by init(), so the reference that a test takes to it is good for that one case.
    std::unique_ptr<Catalogue> m_catalogue;
    std::unique_ptr<QTemporaryDir> m_files;
};

void TestCsvCollection::init()
{
    // Zelig gets key 1. It is there to show that an import leaves existing films alone, and to be
    // the stored title that "ZELIG" repeats.
    m_catalogue = std::make_unique<Catalogue>(QList<QVariantMap> { { { "titulo", "Zelig" } } });
    m_files = std::make_unique<QTemporaryDir>();
}

void TestCsvCollection::readsEachStyle_data()
{
    // Three separators in four encodings or line endings give twelve files, and readsEachStyle()
    // expects the same two films from all of them.
    QTest::addColumn<QByteArray>("bytes");
    const QString sep[] = { ",", ";", "\t" };
    const char *sepName[] = { "comma", "semicolon", "tab" };
    for (int s = 0; s < 3; ++s) {
        // The headings vary on purpose: accents, a leading space, capitals. The quoted title holds
        // a comma and doubled quotes, the notes hold both CRLF and LF, and a blank line stands
        // between the films.
        QString text = QStringLiteral("Título%1 Prestada a%1VISTA%1Notas%1Carátula\r\n"
                                      "\"Amélie, la de \"\"Montmartre\"\"\"%1Ana%1sí%1\"una\r\ndos\nlíneas\"%1x\r\n"
                                      "\r\n"
                                      "Ñu%1%1no%1%1\r\n")
                           .arg(sep[s]);
        QTest::addRow("%s utf-8", sepName[s]) << text.toUtf8();
        QTest::addRow("%s utf-8 bom", sepName[s]) << "\xEF\xBB\xBF" + text.toUtf8();
        // All the characters used exist in Latin-1, so nothing is lost. The lone accented bytes
        // are not valid UTF-8, which is what makes the reader take the file as 8-bit.
        QTest::addRow("%s 8-bit", sepName[s]) << text.toLatin1();
        // replace() changes text itself, so this row has to come last. It matches just the two
        // breaks around the blank line; the others stay CRLF, and the file mixes both endings.
        QTest::addRow("%s lf", sepName[s]) << text.replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\n\n")).toUtf8();
    }
}

void TestCsvCollection::readsEachStyle()
{
    QFETCH(QByteArray, bytes);
    Catalogue &c = *m_catalogue;
    importFile(write(QStringLiteral("films.csv"), bytes));
    // The count is 2 because the blank line is neither a film nor a refused row.
    QCOMPARE(
        c.desktop.messages(), (QList<MessageBox> { report(QStringLiteral("Se añadieron 2 películas al catálogo.")) }));
    const QList<QVariantList> rows = films(c);
    QCOMPARE(rows.size(), 3);
    // titulo, Oslendo, Caratula, Vista, Prestamo, Front, back, Observaciones
    const QVariantList amelie = rows[1];
    QCOMPARE(amelie[0].toString(), QStringLiteral("Amélie, la de \"Montmartre\""));
    // The "x" under Carátula and the "sí" under VISTA both count as yes; in the second film an
    // empty field and "no" both give 0.
    QCOMPARE(amelie[2].toInt(), 1);
    QCOMPARE(amelie[3].toInt(), 1);
    QCOMPARE(amelie[4].toString(), QStringLiteral("Ana"));
    QVERIFY(!amelie[5].isValid() && !amelie[6].isValid());
    // Line breaks inside quotes are kept as written, with no change of CRLF to LF.
    QCOMPARE(amelie[7].toString(), QStringLiteral("una\r\ndos\nlíneas"));
    const QVariantList nu = rows[2];
    QCOMPARE(nu[0].toString(), QStringLiteral("Ñu"));
    QCOMPARE(nu[2].toInt(), 0);
    QCOMPARE(nu[3].toInt(), 0);
    QCOMPARE(nu[4].toString(), QString());
    // The grid is in title order, unlike films(), which is in key order and starts with Zelig.
    QCOMPARE(c.gridTitles(), (QStringList { "Amélie, la de \"Montmartre\"", "Ñu", "Zelig" }));
    QCOMPARE(c.form.panel(1)->text(), QStringLiteral("Total Registros = 3"));
    QCOMPARE(c.form.panel(3)->text(), QString());
}

// Cover names are resolved against the folder of the CSV file, subfolders included, and the stored
// bytes equal the file's bytes, with no re-encoding.
void TestCsvCollection::coversByteForByte()
{
    Catalogue &c = *m_catalogue;
    QDir(m_files->path()).mkpath(QStringLiteral("fotos"));
    const QByteArray front = pictureBytes("PNG", 3);
    const QByteArray back = pictureBytes("JPEG", 4);
    write(QStringLiteral("fotos/a.png"), front);
    write(QStringLiteral("b.jpg"), back);
    importFile(write(QStringLiteral("films.csv"), "title,front,back\nBrazil,fotos/a.png,b.jpg\nAlien,,fotos/a.png\n"));
    const QList<QVariantList> rows = films(c);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1][5].toByteArray(), front);
    QCOMPARE(rows[1][6].toByteArray(), back);
    // An empty cover field stores no value, not an empty picture. The same film shows that one
    // file can serve as a front cover in one row and a back cover in another.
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
    // The picture really exists and is valid, so the row that names it can be refused for its
    // place alone and not as missing.
    write(QStringLiteral("../fuera.png"), pictureBytes("PNG", 1));
    const QByteArray csv = "titulo;prestamo;portada;vista\n"
                           "Buena;;;\n"
        + QByteArray(101, 'a') + ";;;\n" + "Larga;" + QByteArray(51, 'b') + ";;\n"
        + "Sin foto;;no.png;\n"
          "Fuera;;../fuera.png;\n"
          "Otra;;;;de mas\n"
          "Rara;;;quizá\n"
          ";Ana;;\n"
          "Buena 2;;;si\n";
    const QList<QVariantList> before = films(c);
    importFile(write(QStringLiteral("films.csv"), csv), { QMessageBox::StandardButton(answer) });
    // A cover that is not found is reported by its full path, while one outside the folder is
    // reported as the CSV file wrote it.
    const QString missing = QDir(m_files->path()).filePath(QStringLiteral("no.png"));
    QList<MessageBox> expected { question(
        QStringLiteral("Se rechazan 7 filas:\r"
                       "Línea 3: el título pasa de 100 caracteres\r"
                       "Línea 4: «Prestada a» pasa de 50 caracteres\r"
                       "Línea 5: no se encuentra la portada %1\r"
                       "Línea 6: la carátula ../fuera.png no está en la carpeta del fichero\r"
                       "Línea 7: tiene 5 campos y la cabecera 4\r"
                       "Línea 8: «quizá» no es sí ni no\r"
                       "Línea 9: no tiene título\r"
                       "¿Importar las demás?")
            .arg(missing)) };
    // After No there is no closing report, and the two good rows are not stored either.
    if (answer == QMessageBox::No) {
        QCOMPARE(c.desktop.messages(), expected);
        QCOMPARE(films(c), before);
        return;
    }
    expected << report(QStringLiteral("Se añadieron 2 películas al catálogo."));
    QCOMPARE(c.desktop.messages(), expected);
    QCOMPARE(c.gridTitles(), (QStringList { "Buena", "Buena 2", "Zelig" }));
}

void TestCsvCollection::repeatedTitles_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("titles");
    QTest::addRow("no") << int(QMessageBox::No) << QStringList { "Nueva", "Zelig" };
    QTest::addRow("yes") << int(QMessageBox::Yes) << QStringList { "Nueva", "ZELIG", "zélig", "Zelig" };
}

void TestCsvCollection::repeatedTitles()
{
    QFETCH(int, answer);
    QFETCH(QStringList, titles);
    Catalogue &c = *m_catalogue;
    // Equal under the catalogue's text order: letter case ignored; an accent makes another title.
    importFile(
        write(QStringLiteral("films.csv"), "Titulo\nZELIG\nNueva\nzélig\n"), { QMessageBox::StandardButton(answer) });
    // Of the three rows just ZELIG repeats a stored title. Yes adds all three; No leaves that one
    // out and still adds Nueva and zélig.
    const int added = answer == QMessageBox::Yes ? 3 : 2;
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> {
            question(QStringLiteral("1 películas tienen un título que ya está en el catálogo.\r¿Importarlas también?")),
            report(QStringLiteral("Se añadieron %1 películas al catálogo.").arg(added)) }));
    QStringList stored;
    for (const QVariantList &row : films(c))
        stored << row[0].toString();
    // QString's plain sort goes by character code, capitals first, so "ZELIG" comes before "Zelig"
    // and "zélig" comes last. The expected lists are written in that order.
    stored.sort();
    QCOMPARE(stored,
        (answer == QMessageBox::Yes ? QStringList { "Nueva", "ZELIG", "Zelig", "zélig" }
                                    : QStringList { "Nueva", "Zelig", "zélig" }));
}

void TestCsvCollection::repeatedAmongRefused()
{
    Catalogue &c = *m_catalogue;
    // Refused rows before and after the repeated title: what is left out is that title alone.
    importFile(write(QStringLiteral("films.csv"),
                   "titulo;vista\n"
                   ";si\n"
                   "Nueva;si\n"
                   "Rara;quiza\n"
                   "ZELIG;no\n"
                   "Otra;no\n"
                   "Mala;;de mas\n"
                   "Ultima;no\n"),
        { QMessageBox::Yes, QMessageBox::No });
    // The question about refused rows comes before the one about repeated titles. Of seven rows
    // three are refused and one is left out as repeated, so three are added.
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { question(QStringLiteral("Se rechazan 3 filas:\r"
                                                     "Línea 2: no tiene título\r"
                                                     "Línea 4: «quiza» no es sí ni no\r"
                                                     "Línea 7: tiene 3 campos y la cabecera 2\r"
                                                     "¿Importar las demás?")),
            question(QStringLiteral("1 películas tienen un título que ya está en el catálogo.\r¿Importarlas también?")),
            report(QStringLiteral("Se añadieron 3 películas al catálogo.")) }));
    QCOMPARE(c.gridTitles(), (QStringList { "Nueva", "Otra", "Ultima", "Zelig" }));
}

void TestCsvCollection::readsAcrossChunks_data()
{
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
    for (int i = 0; i < 6000; ++i) {
        const QString title = QStringLiteral("Año ñandú %1").arg(i);
        // The run of é grows from 0 to 250 characters and starts again, so records differ in
        // length and their quotes, breaks and two-byte characters drift across the chunk
        // boundaries.
        const QString notes = QStringLiteral("Línea «%1»\r\ncon \"comillas\"; ").arg(i) + QString(i % 251, QChar(0xE9));
        // The quotes are doubled in a copy, because replace() works in place and notes must stay
        // as the catalogue should return it.
        text += title + QStringLiteral(";\"") + QString(notes).replace(QStringLiteral("\""), QStringLiteral("\"\""))
            + QStringLiteral("\";") + (i % 2 ? QStringLiteral("sí") : QStringLiteral("no")) + QStringLiteral("\r\n");
        // Columns that the file lacks get fixed values: a single space in Oslendo, 0 in Caratula,
        // an empty Prestamo and no covers.
        expected << QVariantList { title, " ", 0LL, qlonglong(i % 2), "", QVariant(), QVariant(), notes };
    }
    const QByteArray bytes = utf8 ? text.toUtf8() : text.toLatin1();
    // Guards the test itself: below 786432 bytes, three times 256 KiB, the file would not cover
    // enough chunks to prove anything.
    QVERIFY(bytes.size() > 3 * 256 * 1024);
    importFile(write(QStringLiteral("films.csv"), bytes));
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { report(QStringLiteral("Se añadieron 6000 películas al catálogo.")) }));
    QCOMPARE(films(c), expected);
}

void TestCsvCollection::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // "Nombre del film" is not taken for "Nombre": a heading has to match as a whole. The message
    // lists the headings that were found.
    QTest::addRow("no title column") << QByteArray("Nombre del film;Año;Vista\nAlien;1979;si\n")
                                     << QStringLiteral(
                                            "El fichero no tiene columna de título (Titulo, Title o Nombre).\r"
                                            "Columnas encontradas: Nombre del film, Año, Vista");
    QByteArray random(64 * 1024, '\0');
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator generator(7);
    for (char &byte : random)
        byte = char(generator.generate());
    QTest::addRow("random bytes") << random << QStringLiteral("El fichero no es un fichero CSV de texto:\r%1");
    QTest::addRow("header alone") << QByteArray("titulo\r\n")
                                  << QStringLiteral("No hay ninguna película que importar.\r");
    // With nothing after the mark there are no headings, so the list of columns found ends up
    // empty.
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
    // Some of the texts name the file and some do not; arg() on a text without a placeholder would
    // print a warning.
    QCOMPARE(c.desktop.messages(), (QList<MessageBox> { report(text.contains("%1") ? text.arg(path) : text) }));
    QCOMPARE(films(c), before);
}

void TestCsvCollection::lastCharacterCutShort()
{
    Catalogue &c = *m_catalogue;
    // UTF-8 up to a first byte of a character at the very end: the file is no UTF-8, and is read
    // as 8-bit to its last byte.
    importFile(write(QStringLiteral("films.csv"),
        "Titulo\nEspa\xC3\xB1"
        "a\nCami\xC3"));
    QCOMPARE(
        c.desktop.messages(), (QList<MessageBox> { report(QStringLiteral("Se añadieron 2 películas al catálogo.")) }));
    const QList<QVariantList> rows = films(c);
    QCOMPARE(rows.size(), 3);
    // The fallback applies to the whole file, not just from the broken byte on: the valid pair C3
    // B1, an ñ in UTF-8, is read as the two characters Ã and ±.
    QCOMPARE(rows[1][0].toString(), QStringLiteral("EspaÃ±a"));
    QCOMPARE(rows[2][0].toString(), QStringLiteral("CamiÃ"));
}

void TestCsvCollection::refusedChosenFiles_data()
{
    addOddFileRows(QStringLiteral("1 GB"));
}

void TestCsvCollection::refusedChosenFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    Catalogue &c = *m_catalogue;
    // The raw bytes of the catalogue file are compared, which is stricter than comparing rows:
    // even a write that left the films equal would show.
    const QByteArray before = readAll(c.folder.catalogue());
    const QString path = m_files->filePath(QStringLiteral("films.csv"));
    // The size limit is passed along so that the kind of file that depends on size can be made to
    // fit it.
    makeOddFile(path, kind, import::MaxCsvFileBytes);
    // Told at once: a pipe without a writer, or a device without an end, is never read.
    importFile(path);
    QCOMPARE(c.desktop.messages(), (QList<MessageBox> { report(text.arg(path)) }));
    QCOMPARE(readAll(c.folder.catalogue()), before);
}

void TestCsvCollection::boundedFields()
{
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
    importFile(write(QStringLiteral("films.csv"), csv), { QMessageBox::Yes });
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { question(QStringLiteral("Se rechazan 7 filas:\r"
                                                     "Línea 2: «Título» pasa de 4096 caracteres\r"
                                                     "Línea 3: «Prestada a» pasa de 4096 caracteres\r"
                                                     "Línea 4: «Notas» pasa de 1048576 caracteres\r"
                                                     "Línea 6: «Vista» pasa de 4096 caracteres\r"
                                                     "Línea 7: tiene más de 5 campos y la cabecera 5\r"
                                                     "Línea 8: tiene más de 1024 campos y la cabecera 5\r"
                                                     "Línea 10: el título pasa de 100 caracteres\r"
                                                     "¿Importar las demás?")),
            report(QStringLiteral("Se añadieron 2 películas al catálogo.")) }));
    const QList<QVariantList> rows = films(c);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1][0].toString(), QStringLiteral("Justo"));
    QCOMPARE(rows[1][7].toString(), QString::fromLatin1(notesBound));
    QCOMPARE(rows[2][0].toString(), QStringLiteral("Después"));
}

void TestCsvCollection::streamsHugeLine()
{
    Catalogue &c = *m_catalogue;
    const QList<QVariantList> before = films(c);
    // A title of 500 MB on line 2, read from a file that is made as it is read.
    GeneratedFile file("Titulo;Vista\n", qint64(500) << 20, 'a', ";si\nBien;no\n");
    QVERIFY(file.open(QIODevice::ReadOnly));
    import::CsvFilmSource source(file, m_files->path());
    // The store works through this connection directly, without the window, so no box has to be
    // answered.
    const auto catalogue = Database::open(c.folder.catalogue());
    const import::ImportCheck check = import::checkImport(source, *catalogue);
    QCOMPARE(check.refused.count, 1);
    QCOMPARE(check.refused.first[0].line, 2);
    QCOMPARE(check.refused.first[0].reason, QStringLiteral("«Titulo» pasa de 4096 caracteres"));
    QCOMPARE(check.accepted(), 1);
    // The same source object serves the second pass, which reads the generated file again.
    const import::ImportResult result = import::storeImport(source, *catalogue, check, true, {});
    QCOMPARE(result.added, 1);
    QCOMPARE(result.leftOut.count, 0);
    QList<QVariantList> expected = before;
    expected << QVariantList { "Bien", " ", 0LL, 0LL, "", QVariant(), QVariant(), "" };
    QCOMPARE(films(c), expected);
}

void TestCsvCollection::storedBytesAsked()
{
    Catalogue &c = *m_catalogue;
    // One picture of 60 MB named by 20 rows: each film would store it.
    write(QStringLiteral("grande.png"), paddedPicture(qint64(60) << 20));
    QByteArray csv = "titulo;portada\n";
    for (int i = 0; i < 20; ++i)
        csv += "Película " + QByteArray::number(i) + ";grande.png\n";
    const QByteArray before = readAll(c.folder.catalogue());
    // The size is counted per row, not per file: 20 x 60 MiB is 1258291200 bytes, or 1.17 when
    // divided by 1024 three times, shown as 1,2 GB. After No, no byte of the catalogue has
    // changed.
    importFile(write(QStringLiteral("films.csv"), csv), { QMessageBox::No });
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { question(QStringLiteral("La importación ocupará 1,2 GB en el catálogo. ¿Continuar?")) }));
    QCOMPARE(readAll(c.folder.catalogue()), before);
}

void TestCsvCollection::swappedWhileAsked_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::addRow("rewritten in place") << true;
    QTest::addRow("renamed over") << false;
}

void TestCsvCollection::swappedWhileAsked()
{
    QFETCH(bool, inPlace);
    Catalogue &c = *m_catalogue;
    const QString temporary = m_files->filePath(QStringLiteral("tmp"));
    // The import's temporary files go to a folder of their own, so the test can look afterwards
    // for any left behind.
    const TemporaryFolder folder(temporary);
    const QString path
        = write(QStringLiteral("films.csv"), "titulo;vista\nComprobada 1;si\nRara;quiza\nComprobada 2;no\n");
    const QByteArray other = "titulo\nIntrusa 1\nIntrusa 2\nIntrusa 3\nZelig\n";
    // The file changes while the question about the refused row is open.
    bool swapped = false;
    c.desktop.beforeMessage = [&](const MessageBox &) {
        if (swapped)
            return;
        swapped = true;
        // The two ways differ for a reader that keeps the file open: rewriting changes the content
        // under its handle, while renaming leaves it on the old content and puts another file
        // under the name.
        if (inPlace) {
            writeAll(path, other);
        } else {
            writeAll(path + QStringLiteral(".new"), other);
            // std::rename() replaces an existing target in one step on POSIX systems, whereas
            // QFile::rename() refuses to. A failing QVERIFY in here returns from the lambda alone.
            QVERIFY(std::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                        QFile::encodeName(path).constData())
                == 0);
        }
    };
    importFile(path, { QMessageBox::Yes });
    QVERIFY(swapped);
    // The films stored are the ones that were checked and asked about; none of the four titles
    // written during the question appears.
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> {
            question(QStringLiteral("Se rechazan 1 filas:\rLínea 3: «quiza» no es sí ni no\r¿Importar las demás?")),
            report(QStringLiteral("Se añadieron 2 películas al catálogo.")) }));
    QCOMPARE(c.gridTitles(), (QStringList { "Comprobada 1", "Comprobada 2", "Zelig" }));
    // The private copy went with the import.
    QCOMPARE(fileNames(temporary), QStringList());
}

void TestCsvCollection::coverGrownWhileAsked()
{
    Catalogue &c = *m_catalogue;
    const QString cover = write(QStringLiteral("foto.png"), pictureBytes("PNG", 3));
    bool grown = false;
    // The row "Rara" is in the file so that a question opens between the check and the store,
    // which gives the cover a moment to change.
    c.desktop.beforeMessage = [&](const MessageBox &) {
        if (!grown)
            writeAll(cover, paddedPicture(1 << 20));
        grown = true;
    };
    // What the film would store passes what was counted: the cover is left out.
    importFile(write(QStringLiteral("films.csv"), "titulo;portada;vista\nUna;foto.png;si\nRara;;quiza\n"),
        { QMessageBox::Yes });
    // The cover is dropped but its film stays: Una is added without a picture, and the report
    // names the line and the file.
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> {
            question(QStringLiteral("Se rechazan 1 filas:\rLínea 3: «quiza» no es sí ni no\r¿Importar las demás?")),
            report(QStringLiteral("Se añadieron 1 películas al catálogo.\r"
                                  "Se dejaron fuera 1 carátulas:\r"
                                  "Línea 2: la portada %1 ha cambiado desde la comprobación\r")
                       .arg(cover)) }));
    const QList<QVariantList> rows = films(c);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1], (QVariantList { "Una", " ", 0LL, 1LL, "", QVariant(), QVariant(), "" }));
}

void TestCsvCollection::hostileCovers()
{
    Catalogue &c = *m_catalogue;
    const QByteArray good = pictureBytes("PNG", 2);
    write(QStringLiteral("buena.png"), good);
    const QString pipe = m_files->filePath(QStringLiteral("tuberia"));
    makeOddFile(pipe, QStringLiteral("fifo"), 0);
    makeOddFile(m_files->filePath(QStringLiteral("cero")), QStringLiteral("link to /dev/zero"), 0);
    // An SVG that would draw the user's own picture, and a PNG that claims 50000 x 50000 pixels.
    const QString svg = write(QStringLiteral("dibujo.svg"), svgPicture(m_files->filePath(QStringLiteral("buena.png"))));
    const QString bomb = write(QStringLiteral("bomba.png"), pngBomb(QSize(50000, 50000)));
    // Drawing this one would mean opening a pipe that has no writer, which blocks; the import has
    // to finish without waiting.
    const QString pipeSvg = write(QStringLiteral("tuberia.svg"), svgPicture(pipe));
    const QList<QVariantList> before = films(c);
    importFile(write(QStringLiteral("films.csv"),
                   "titulo;portada;contraportada\n"
                   "Dibujo;dibujo.svg;buena.png\n"
                   "Bomba;buena.png;bomba.png\n"
                   "Tuberia;tuberia;\n"
                   "Cero;cero;\n"
                   "Dibujo de tuberia;;tuberia.svg\n"),
        { QMessageBox::Yes });
    // There are two outcomes. A cover that is not a regular file of the folder refuses the whole
    // row before anything is stored; a regular file that cannot be shown as a picture costs the
    // film that cover alone, so three films are added.
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { question(QStringLiteral("Se rechazan 2 filas:\r"
                                                     "Línea 4: la portada %1 no es un fichero normal\r"
                                                     "Línea 5: la carátula cero no está en la carpeta del fichero\r"
                                                     "¿Importar las demás?")
                                          .arg(pipe)),
            report(QStringLiteral("Se añadieron 3 películas al catálogo.\r"
                                  "Se dejaron fuera 3 carátulas:\r"
                                  "Línea 2: la portada %1 no es una imagen que se pueda mostrar\r"
                                  "Línea 3: la contraportada %2 no es una imagen que se pueda mostrar\r"
                                  "Línea 6: la contraportada %3 no es una imagen que se pueda mostrar\r")
                       .arg(svg, bomb, pipeSvg)) }));
    QList<QVariantList> expected = before;
    // A bad cover does not affect the other one: Dibujo keeps its good back cover and Bomba its
    // good front cover.
    expected << QVariantList { "Dibujo", " ", 0LL, 0LL, "", QVariant(), good, "" }
             << QVariantList { "Bomba", " ", 0LL, 0LL, "", good, QVariant(), "" }
             << QVariantList { "Dibujo de tuberia", " ", 0LL, 0LL, "", QVariant(), QVariant(), "" };
    QCOMPARE(films(c), expected);
}

void TestCsvCollection::exportReadsBackToTheSameCatalogue()
{
    Catalogue &c = *m_catalogue;
    // The title and the notes contain the separator, quotes and a line break, so the export has to
    // quote them for the import to return them unchanged.
    c.folder.addFilm({ { "titulo", "Brazil; \"el\" film" }, { "Prestamo", "Luis" }, { "Vista", true },
        { "Caratula", true }, { "Observaciones", "línea 1\r\nlínea 2; \"tres\"" }, { "Front", pictureBytes("PNG", 5) },
        { "back", pictureBytes("JPEG", 6) } });
    // The explicit length keeps the bytes after the embedded zero, where a QByteArray built from
    // the pointer alone would stop.
    c.folder.addFilm({ { "titulo", "Alien" }, { "Prestamo", "" }, { "Observaciones", "" },
        { "back", QByteArray("no es una imagen\0\xff", 19) } });
    // The two films went straight into the catalogue, so the view is refreshed before exporting
    // what it shows.
    c.form.ui().Todas->trigger();
    c.desktop.clear();

    const QString csv = m_files->filePath(QStringLiteral("salida.csv"));
    c.desktop.answerFile(csv);
    c.desktop.answerMessage(QMessageBox::Yes);
    c.form.ui().Exportar_CSV->trigger();
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> {
            { QStringLiteral("¿Exportar también las carátulas?\rSe guardan como imágenes en la carpeta ")
                    + m_files->filePath(QStringLiteral("salida_caratulas")),
                QStringLiteral("Exportar CSV"), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::No },
            report(QStringLiteral("Se exportaron 3 películas a\r") + csv, QStringLiteral("Exportar CSV")) }));
    const QByteArray bytes = readAll(csv);
    // Rows follow the view, so Alien comes first although its key is 3. Its back cover is written
    // to a file of its own, and the path in the CSV is relative to the CSV's folder.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBFTitulo;Clave;Caratula;Vista;Prestamo;Observaciones;Portada;Contraportada\r\n"
                             "Alien;3;No;No;;;;salida_caratulas/3-2.bin\r\n"));
    QVERIFY(bytes.contains(";2;Sí;Sí;Luis;"));

    // Read back into an empty catalogue, in the order of the view; the cover that is no picture
    // is left out and named.
    Catalogue other;
    other.desktop.answerFile(csv);
    other.form.ui().Importar_CSV->trigger();
    QCOMPARE(other.desktop.messages(),
        (QList<MessageBox> {
            report(QStringLiteral("Se añadieron 3 películas al catálogo.\r"
                                  "Se dejaron fuera 1 carátulas:\r"
                                  "Línea 2: la contraportada %1 no es una imagen que se pueda mostrar\r")
                       .arg(m_files->filePath(QStringLiteral("salida_caratulas/3-2.bin")))) }));
    // The import gives keys in the order of the file, which is the order of the view. The original
    // rows are therefore put in grid order before the comparison; titles are unique here, so each
    // one brings a single row.
    QList<QVariantList> original;
    for (const QString &title : c.gridTitles())
        for (const QVariantList &row : films(c))
            if (row[0].toString() == title)
                original << row;
    // Makes sure that row 0 is Alien before its back cover, the one the import leaves out, is
    // cleared.
    QCOMPARE(original[0][0].toString(), QStringLiteral("Alien"));
    original[0][6] = QVariant();
    QList<QVariantList> readBack = films(other);
    // Both sides are brought to the same form, because a CSV file cannot tell a missing text from
    // an empty one. Everything else, cover bytes included, has to match exactly.
    for (QList<QVariantList> *rows : { &original, &readBack })
        for (QVariantList &row : *rows) {
            for (int column : { 4, 7 }) // a text without value reads back as the empty text
                row[column] = row[column].toString();
            row[1] = QVariant(); // Oslendo is not carried
        }
    QCOMPARE(readBack, original);
}

QTEST_MAIN(TestCsvCollection)
#include "TestCsvCollection.moc"
