/*
 * Drives the Tellico import through the catalogue's form as a user would: a test writes an archive
 * or bare XML into a temporary folder, queues the file choice and the answers to the questions,
 * then triggers the menu action. What it checks afterwards is the list of message boxes recorded
 * and the content of the catalogue file, read back as rows or as raw bytes. The helpers at the top
 * build the XML and the expected boxes. Queued answers have to be in place before the action is
 * triggered, because the import asks its questions while the trigger runs. The tests share only
 * the fixture that init() renews, so none depends on another having run.
 */
#include "tests/exchange/collection/TellicoEveryField.h"
#include "tests/support/BoxComparison.h"
#include "tests/support/Catalogue.h"
#include "tests/support/CoverPictures.h"
#include "tests/support/ExchangeRows.h"
#include "tests/support/FolderFiles.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/ZipFile.h"
#include "ui_Form1.h"
#include "vorna/exchange/collection/core/FilmImport.h"
#include "vorna/exchange/collection/core/TellicoArchive.h"

#include <QLabel>
#include <QRandomGenerator>
#include <QtTest>

using namespace vorna;
using namespace vorna::test;

namespace {

const QString Title = QStringLiteral("Importar Tellico");

// The fifth member is left at its default, while question() sets it to No. Tests that end in a
// report queue no answer for it.
MessageBox report(const QString &text)
{
    return { text, Title, QMessageBox::Information, QMessageBox::Ok };
}

// Holds an external identifier and no declarations in brackets, which is the form the import has
// to accept. The "entity declarations" row passes its own doctype instead.
const QByteArray Doctype = "<!DOCTYPE tellico PUBLIC \"-//Robby Stephenson/DTD Tellico V11.0//EN\" "
                           "\"http://periapsis.org/tellico/dtd/v11/tellico.dtd\">\n";

// A collection document in Tellico's layout: entries, then images, then borrowers and loans.
QByteArray collectionXml(const QByteArray &type, const QByteArray &images, const QByteArray &doctype = Doctype)
{
    // The three entries differ in purpose. Entry 1 has a plot, a genre, comments, the seen mark
    // and a loan that points back to it by entryRef. Entry 2 has escaped and accented text and no
    // plot. Entry 3 names fuera.png, which no caller supplies, so its film arrives without a
    // cover. The caller passes whole <image> elements in images, and type as text, "3" for films
    // and "2" for books.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype
        + "<tellico xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">\n"
          " <collection title=\"Mis películas\" type=\""
        + type
        + "\">\n"
          "  <fields><field name=\"_default\"/></fields>\n"
          "  <entry id=\"1\">\n"
          "   <title>Alien</title>\n"
          "   <genres><genre>Ciencia ficción</genre></genres>\n"
          "   <plot>Nostromo\nsegunda línea</plot>\n"
          "   <comments>no se toma</comments>\n"
          "   <seen>true</seen>\n"
          "   <cover>alien.png</cover>\n"
          "  </entry>\n"
          "  <entry id=\"2\">\n"
          "   <title>Ñu &amp; «Brazil»</title>\n"
          "   <comments>Sólo comentarios</comments>\n"
          "   <cover>brazil.jpeg</cover>\n"
          "  </entry>\n"
          "  <entry id=\"3\">\n"
          "   <title>Sin foto</title>\n"
          "   <cover>fuera.png</cover>\n"
          "  </entry>\n"
          "  <images>\n"
        + images
        + "  </images>\n"
          "  <borrowers>\n"
          "   <borrower name=\"Ana\" uid=\"a1\">\n"
          "    <loan uid=\"l1\" entryRef=\"1\" loanDate=\"2024-05-01\"/>\n"
          "   </borrower>\n"
          "  </borrowers>\n"
          " </collection>\n"
          "</tellico>\n";
}

// The id has to equal the text of the entry's <cover>, as that is what joins the two. Width and
// height are fixed text and say nothing about the real picture.
QByteArray embedded(const QByteArray &id, const QByteArray &format, const QByteArray &bytes)
{
    return "   <image format=\"" + format + "\" id=\"" + id + "\" width=\"3\" height=\"3\">" + bytes.toBase64()
        + "</image>\n";
}

// The films of a catalogue without their keys, in key order.
QList<QVariantList> films(const Catalogue &c)
{
    return exchangeRows(c.folder.catalogue());
}

// A video collection with one entry a line from line 4, each given as what goes inside <entry>.
QByteArray entriesXml(const QList<QByteArray> &entries, const QByteArray &images = {})
{
    // Three header lines come before the first entry, so an entry whose own text holds a line
    // break moves the ones after it down.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<tellico xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">\n"
                     " <collection type=\"3\">\n";
    // Ids count from 1: the second item of the list becomes entry 2, the number that the "nested
    // deep in a title" row expects in its message.
    for (int i = 0; i < entries.size(); ++i)
        xml += "  <entry id=\"" + QByteArray::number(i + 1) + "\">" + entries[i] + "</entry>\n";
    // The pictures follow the entries, so an embedded cover is met only after the entry that names
    // it.
    return xml + "  <images>" + images + "</images>\n </collection>\n</tellico>\n";
}

QMessageBox::StandardButtons yesNo()
{
    return QMessageBox::Yes | QMessageBox::No;
}

// No is expected as the default button, so a change of default in the import fails the comparison
// even if the text stays the same.
MessageBox question(const QString &text)
{
    return { text, Title, QMessageBox::Question, yesNo(), QMessageBox::No };
}

// The question about one title of 101 "a".
QString longTitleQuestion()
{
    // A title of 101 is one character over the limit, the smallest case that asks. The box quotes
    // the first 100 characters and an ellipsis, and its lines are parted by \r, not \n.
    return QStringLiteral("1 películas tienen un título de más de 100 caracteres:\r«%1…»\r"
                          "Se acortarán para que quepan, con el título entero en la primera línea de la Ficha.\r"
                          "¿Importar así?")
        .arg(QString(100, 'a'));
}

} // namespace

// Qt Test runs the private slots as tests, calls init() before each of them and before each data
// row, and takes the rows of a test from the slot with the same name plus _data. importFile() is
// private but not a slot, so it is not run as a test.
class TestTellicoCollection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readsEachLayout_data();
    void readsEachLayout();
    void keepsEveryField();
    void namesTheFirstTwenty();
    void refusedFiles_data();
    void refusedFiles();
    void refusedEntryAndRepeatedTitle();
    void refusedChosenFiles_data();
    void refusedChosenFiles();
    void amplifyingArchive_data();
    void amplifyingArchive();
    void manyEmptyEntries();
    void hostileCovers();
    void swappedWhileAsked();
    void readsWhatTellicoSaves_data();
    void readsWhatTellicoSaves();
    void oneLineTitles();

private:
    // Answers are used in the order the questions come up, so the list has to follow the order of
    // the import's own checks. The file at path has to exist already unless its absence is what is
    // being tested.
    void importFile(const QString &path, const QList<QMessageBox::StandardButton> &answers = {})
    {
        m_catalogue->desktop.answerFile(path);
        for (QMessageBox::StandardButton answer : answers)
            m_catalogue->desktop.answerMessage(answer);
        m_catalogue->form.ui().Importar_Tellico->trigger();
    }

    std::unique_ptr<Catalogue> m_catalogue;
    // Deleted from disk with everything in it when init() replaces it or the test object goes
    // away.
    std::unique_ptr<QTemporaryDir> m_files;
};

// The single film, Zelig, takes key 1 and the first row. That is why tests expect one row more
// than the films imported, index rows from 1, or filter on the title or the key. The new catalogue
// is built before the old one is destroyed, since the assignment happens after make_unique
// returns.
void TestTellicoCollection::init()
{
    m_catalogue = std::make_unique<Catalogue>(QList<QVariantMap> { { { "titulo", "Zelig" } } });
    m_files = std::make_unique<QTemporaryDir>();
}

void TestTellicoCollection::readsEachLayout_data()
{
    // Column names are looked up as text by QFETCH, so they have to match the variable names in
    // readsEachLayout().
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("zipped");
    QTest::addRow("tc, zipped and embedded image") << QStringLiteral("pelis.tc") << true;
    QTest::addRow("bare tellico.xml") << QStringLiteral("tellico.xml") << false;
}

void TestTellicoCollection::readsEachLayout()
{
    QFETCH(QString, name);
    QFETCH(bool, zipped);
    Catalogue &c = *m_catalogue;
    // The two covers differ in format and in the second argument, so a cover attached to the wrong
    // film fails the comparison.
    const QByteArray alien = pictureBytes("PNG", 3);
    const QByteArray brazil = pictureBytes("JPEG", 4);
    const QString path = m_files->filePath(name);
    if (zipped) {
        // One cover is a file under images/ and the other is embedded in the XML, so a single
        // archive covers both places a picture can come from. The bare file below can only embed
        // them.
        const QByteArray xml = collectionXml("3", embedded("brazil.jpeg", "JPEG", brazil));
        writeZip(path, { { "tellico.xml", xml }, { "images/alien.png", alien } });
    } else {
        writeAll(
            path, collectionXml("3", embedded("alien.png", "PNG", alien) + embedded("brazil.jpeg", "JPEG", brazil)));
    }
    c.desktop.answerFile(path);
    c.form.ui().Importar_Tellico->trigger();

    // The missing cover costs the film nothing but its picture: three films are added and one
    // cover is reported. The fields moved to the notes are few enough here to be named in full,
    // unlike the shortened wording in keepsEveryField().
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { report(QStringLiteral("Se añadieron 3 películas al catálogo.\r"
                                                   "El género, los comentarios y la fecha del préstamo van en la "
                                                   "Ficha.\r"
                                                   "Se dejaron fuera 1 carátulas:\r"
                                                   "«Sin foto»: la portada fuera.png no está en el fichero\r")) }));
    // titulo, Oslendo, Caratula, Vista, Prestamo, Front, back, Observaciones
    const QList<QVariantList> rows = films(c);
    // Zelig and the three imported films. Checked first because the loop below indexes up to
    // rows[3].
    QCOMPARE(rows.size(), 4);
    // The notes take the plot first and without a label, then the one-line fields, the comments
    // under their heading, and the loan date last. Parts are separated by a blank line, and
    // loanDate 2024-05-01 becomes 01/05/2024. A film with nothing to add gets empty notes.
    const QList<QVariantList> expected {
        { "Alien", " ", 0, 1, "Ana", alien, QVariant(),
            QStringLiteral("Nostromo\nsegunda línea\n\nGénero: Ciencia ficción\n\nComentarios:\nno se toma\n\n"
                           "Prestada el: 01/05/2024") },
        { "Ñu & «Brazil»", " ", 0, 0, "", brazil, QVariant(), "Comentarios:\nSólo comentarios" },
        { "Sin foto", " ", 0, 0, "", QVariant(), QVariant(), "" },
    };
    // Row 0 is Zelig, hence i + 1. Cells are converted before comparing, so the plain ints and
    // literals of the expected table need not have the database's types. The isValid() check
    // separates a film with no cover from one with an empty cover, which toByteArray() alone would
    // show as equal.
    for (int i = 0; i < expected.size(); ++i) {
        const QVariantList &row = rows[i + 1];
        QCOMPARE(row[0].toString(), expected[i][0].toString());
        QCOMPARE(row[1].toString(), expected[i][1].toString());
        QCOMPARE(row[2].toInt(), expected[i][2].toInt());
        QCOMPARE(row[3].toInt(), expected[i][3].toInt());
        QCOMPARE(row[4].toString(), expected[i][4].toString());
        QCOMPARE(row[5].isValid(), expected[i][5].isValid());
        QCOMPARE(row[5].toByteArray(), expected[i][5].toByteArray());
        QVERIFY(!row[6].isValid());
        QCOMPARE(row[7].toString(), expected[i][7].toString());
    }
    // The grid is in title order and not in key order: Zelig has the lowest key and comes last.
    QCOMPARE(c.gridTitles(), (QStringList { "Alien", "Ñu & «Brazil»", "Sin foto", "Zelig" }));
    QCOMPARE(c.form.context().panel(1)->text(), QStringLiteral("Total Registros = 4"));
    QCOMPARE(c.form.context().panel(3)->text(), QString());
}

void TestTellicoCollection::keepsEveryField()
{
    // One archive that fills the notes from a wide set of fields, plus four more films for a
    // sparse entry, a missing cover, an overlong title and an absent title.
    Catalogue &c = *m_catalogue;
    const QString longTitle
        = QStringLiteral("¿Teléfono rojo? Volamos hacia Moscú, o cómo aprendí a dejar de preocuparme y "
                         "amar la bomba: edición especial restaurada con escenas inéditas y extras.");
    // Guards the sample itself: at 150 characters it is over the limit of 100, so the question is
    // asked and 50 characters are lost from the title column.
    QCOMPARE(longTitle.size(), 150);
    const QByteArray front = pictureBytes("PNG", 3);
    const QByteArray back = pictureBytes("JPEG", 4);
    const QString path = m_files->filePath(QStringLiteral("pelis.tc"));
    // The front picture travels as a file in the archive and the back one inside the XML, so the
    // test can tell both columns apart.
    writeZip(path, { { "tellico.xml", everyFieldXml(longTitle.toUtf8(), back) }, { "images/alien.png", front } });
    importFile(path, { QMessageBox::Yes });

    // The field count is of distinct labels over the whole import, not of values. The Alien notes
    // below show 35 labels: 30 one-line fields, two headed blocks (edition notes and comments) and
    // three closing dates. Two are named, which leaves 33. The plot has no label and is not
    // counted, and the year of Blade Runner is the same label again.
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> {
            question(QStringLiteral("1 películas tienen un título de más de 100 caracteres:\r«") + longTitle.left(100)
                + QStringLiteral("…»\rSe acortarán para que quepan, con el título entero en la primera línea de la "
                                 "Ficha.\r¿Importar así?")),
            report(QStringLiteral("Se añadieron 5 películas al catálogo.\r"
                                  "El año, el director y otros 33 campos van en la Ficha.\r"
                                  "Se dejaron fuera 1 carátulas:\r"
                                  "«Sin foto»: la portada fuera.png no está en el fichero\r")) }));

    // The order is fixed: plot, one-line fields, multi-line fields under their own heading, then
    // the loan and Tellico's own dates. Several values are joined with "; " and a second column
    // goes in parentheses, as in "Sigourney Weaver (Ripley)".
    const QString alienNotes
        = QStringLiteral("La nave Nostromo recibe una señal.\n"
                         "Nadie oye tus gritos & nadie \"vuelve\" — ni —.\n"
                         "\n"
                         "Tercera línea: a < b &c\n"
                         "\n"
                         "Año: 1979\n"
                         "Director: Ridley Scott\n"
                         "Género: Ciencia ficción; Terror\n"
                         "Reparto: Sigourney Weaver (Ripley); Tom Skerritt (Dallas); Yaphet Kotto\n"
                         "Duración: 117 min\n"
                         "Formato: DVD\n"
                         "Nacionalidad: EE. UU.; Reino Unido\n"
                         "Idioma: Español; Inglés\n"
                         "Valoración: 5\n"
                         "Calificación: R (USA)\n"
                         "Región: Region 2\n"
                         "Sistema de vídeo: PAL\n"
                         "Producción: Gordon Carroll; David Giler\n"
                         "Guion: Dan O'Bannon\n"
                         "Música: Jerry Goldsmith\n"
                         "Estudio: 20th Century Fox\n"
                         "Subtítulos: Español\n"
                         "Pistas de audio: Dolby Digital 5.1\n"
                         "Formato de imagen: 2.35:1\n"
                         "Panorámica: Sí\n"
                         "Color: Color\n"
                         "Montaje del director: Sí\n"
                         "Fecha de compra: 01/05/2004\n"
                         "Regalo: Sí\n"
                         "Precio: 12,95 €\n"
                         "Palabras clave: espacio; clásico\n"
                         "Ubicación: Estante 3\n"
                         "En 4K: Sí\n"
                         "Otra foto: rodaje.png\n"
                         "Etiquetas: favorita; Halloween\n"
                         "\n"
                         "Notas de la edición:\n"
                         "Disco 1: película\n"
                         "Disco 2: extras\n"
                         "\n"
                         "Comentarios:\n"
                         "Edición de coleccionista.\n"
                         "Caja metálica.\n"
                         "\n"
                         "Prestada el: 01/05/2024\n"
                         "Alta en Tellico: 01/05/2004\n"
                         "Modificada en Tellico: 02/01/2024");
    // The bytes stored, the notes as UTF-8 with the notes box's LF line breaks.
    const QList<QVariantList> stored = rowsOf(c.folder.catalogue(),
        QStringLiteral("SELECT titulo, Vista, Prestamo, CAST(Observaciones AS BLOB), Front, back FROM Peliculas "
                       "WHERE titulo <> 'Zelig' ORDER BY Clave"));
    // In key order, which is the order of the entries. The notes are compared as raw bytes, so a
    // CR added to a line break or a different encoding would fail here.
    const QList<QVariantList> expected {
        { QStringLiteral("Alien, el octavo pasajero"), 0LL, QStringLiteral("Ana"), alienNotes.toUtf8(), front, back },
        { QStringLiteral("Blade Runner"), 0LL, QStringLiteral("Prestada"), QByteArray("A\xC3\xB1o: 1982"), QVariant(),
            QVariant() },
        { QStringLiteral("Sin foto"), 0LL, QString(), QByteArray(), QVariant(), QVariant() },
        // Shortened to fit, whole in the notes; and untitled, as the empty text.
        { longTitle.left(100), 0LL, QString(), longTitle.toUtf8(), QVariant(), QVariant() },
        { QString(""), 0LL, QString(), QByteArray("Sin t\xC3\xADtulo.\n\nA\xC3\xB1o: 1927"), QVariant(), QVariant() },
    };
    QCOMPARE(stored, expected);
    // The empty title sorts first, and the one that begins with "¿" sorts after Zelig.
    QCOMPARE(c.gridTitles(),
        (QStringList { "", "Alien, el octavo pasajero", "Blade Runner", "Sin foto", "Zelig", longTitle.left(100) }));
}

void TestTellicoCollection::namesTheFirstTwenty()
{
    // With 23 films that each lack their cover, the report has to stop naming them at 20 and sum
    // up the rest as "y 3 más", while the total above still says 23.
    Catalogue &c = *m_catalogue;
    QList<QByteArray> entries;
    QString listed;
    for (int i = 1; i <= 23; ++i) {
        const QByteArray number = QByteArray::number(i);
        entries << "<title>Película " + number + "</title><cover>falta-" + number + ".png</cover>";
        // A single arg() replaces both %1 marks, so film 7 gives «Película 7» and falta-7.png.
        if (i <= 20)
            listed += QStringLiteral("«Película %1»: la portada falta-%1.png no está en el fichero\r").arg(i);
    }
    const QString path = m_files->filePath(QStringLiteral("tellico.xml"));
    writeAll(path, entriesXml(entries));
    importFile(path);
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> {
            report(QStringLiteral("Se añadieron 23 películas al catálogo.\rSe dejaron fuera 23 carátulas:\r") + listed
                + QStringLiteral("y 3 más\r")) }));
    // The 24 rows are the 23 imported films and Zelig. count(Front) skips NULL, so 0 shows that no
    // film received even an empty picture.
    QCOMPARE(rowsOf(c.folder.catalogue(), QStringLiteral("SELECT count(*), count(Front) FROM Peliculas")),
        (QList<QVariantList> { { 24LL, 0LL } }));
}

void TestTellicoCollection::refusedFiles_data()
{
    // A row gives either archive entries or bare bytes. In text, %1 stands for the path of the
    // file, which is known only once the test runs.
    QTest::addColumn<QString>("name");
    QTest::addColumn<Entries>("entries"); // empty: the file is bare
    QTest::addColumn<QByteArray>("bare");
    QTest::addColumn<QString>("text");
    // An acceptable film collection. Rows that use it differ from an importable file only in what
    // they add or in its entry name, so the refusal can have no other cause.
    const QByteArray video = collectionXml("3", QByteArray());

    // (64 << 20) + 1 is 67,108,865 bytes, one more than an entry may hold. Zeros compress to very
    // little, so the size on disk gives no hint and the limit has to be applied to the
    // decompressed data.
    QTest::addRow("zip bomb") << QStringLiteral(
        "bomba.tc") << Entries { { "tellico.xml", video }, { "images/alien.png", QByteArray((64 << 20) + 1, '\0') } }
                              << QByteArray()
                              << QStringLiteral("La colección descomprimida pasa de lo que se admite (64 MB por "
                                                "entrada, 256 MB en total); no se importa:\r%1");
    QTest::addRow("entry path with ..")
        << QStringLiteral("fuera.tc") << Entries { { "tellico.xml", video }, { "images/../../fuera.png", "x" } }
        << QByteArray()
        << QStringLiteral(
               "El fichero tiene una entrada con un nombre no admitido (images/../../fuera.png); no se importa:\r%1");
    // The last part of the name is tellico.xml, yet the entry must be refused for its path and not
    // taken as the collection.
    QTest::addRow("absolute entry path")
        << QStringLiteral("raiz.tc") << Entries { { "/etc/tellico.xml", video } } << QByteArray()
        << QStringLiteral(
               "El fichero tiene una entrada con un nombre no admitido (/etc/tellico.xml); no se importa:\r%1");
    // Gives the same message as the random bytes: a well-formed archive without its XML is no more
    // a collection than noise is.
    QTest::addRow("zip without tellico.xml")
        << QStringLiteral("vacio.tc") << Entries { { "images/a.png", "x" } } << QByteArray()
        << QStringLiteral("El fichero no es una colección de Tellico:\r%1");
    // The fixed seed makes the 64 KB the same on each run, so a failure can be repeated.
    QByteArray random(qsizetype(64) * 1024, '\0');
    QRandomGenerator generator(7);
    for (char &byte : random)
        byte = char(generator.generate());
    QTest::addRow("random bytes") << QStringLiteral("azar.tc") << Entries() << random
                                  << QStringLiteral("El fichero no es una colección de Tellico:\r%1");
    // This message names the type and has no %1, which is why refusedFiles() looks for the mark
    // before filling it in.
    QTest::addRow("book collection")
        << QStringLiteral("libros.tc") << Entries { { "tellico.xml", collectionXml("2", QByteArray()) } }
        << QByteArray()
        << QStringLiteral("La colección de Tellico es de tipo 2 (libros), no de películas; no se importa.");
    // Here b would expand to ten times a, 100 characters, but the document refers to neither. The
    // refusal therefore has to come from the declaration alone.
    QTest::addRow("entity declarations")
        << QStringLiteral("tellico.xml") << Entries()
        << collectionXml("3", QByteArray(),
               "<!DOCTYPE tellico [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n")
        << QStringLiteral("El fichero declara entidades XML, que no se admiten; no se importa:\r%1");
    // Refused at once, as each element is met: the nesting by its entry, the fields by their count.
    QTest::addRow("nested deep in a title")
        << QStringLiteral("anidada.tc")
        << Entries { { "tellico.xml",
               entriesXml({ "<title>Bien</title>",
                   "<title>" + QByteArray("<b>").repeated(100000) + "x" + QByteArray("</b>").repeated(100000)
                       + "</title>" }) } }
        << QByteArray() << QStringLiteral("La entrada 2 anida más de 64 elementos; no se importa:\r%1");
    // The loop includes 1024, so it makes 1025 distinct names, campo0 to campo1024, one more than
    // allowed. Repeating a single name would not test this limit.
    QByteArray manyFields;
    for (int i = 0; i <= 1024; ++i)
        manyFields += "<campo" + QByteArray::number(i) + ">x</campo" + QByteArray::number(i) + ">";
    QTest::addRow("too many fields") << QStringLiteral("campos.tc")
                                     << Entries { { "tellico.xml", entriesXml({ manyFields }) } } << QByteArray()
                                     << QStringLiteral("La colección tiene más de 1024 campos; no se importa:\r%1");
}

// A refusal is for the whole file: exactly one box, no question, and the same catalogue rows as
// before the import.
void TestTellicoCollection::refusedFiles()
{
    QFETCH(QString, name);
    QFETCH(Entries, entries);
    QFETCH(QByteArray, bare);
    QFETCH(QString, text);
    Catalogue &c = *m_catalogue;
    const QList<QVariantList> before = films(c);
    const QString path = m_files->filePath(name);
    // An empty list of entries marks a bare file, so a row cannot ask for an archive with nothing
    // in it.
    if (entries.isEmpty())
        writeAll(path, bare);
    else
        writeZip(path, entries);
    c.desktop.answerFile(path);
    c.form.ui().Importar_Tellico->trigger();
    // Calling arg() on a text without a place mark makes Qt print a warning, so the path is filled
    // in only where the row asks for it.
    QCOMPARE(c.desktop.messages(), (QList<MessageBox> { report(text.contains("%1") ? text.arg(path) : text) }));
    QCOMPARE(films(c), before);
    QVERIFY(!QFileInfo::exists(QDir(m_files->path()).filePath(QStringLiteral("fuera.png"))));
}

void TestTellicoCollection::refusedEntryAndRepeatedTitle()
{
    // Two questions in one import. "ZELIG" counts as already present although the catalogue has
    // "Zelig", so case is ignored. The long title is asked about first and the repeated one
    // second.
    Catalogue &c = *m_catalogue;
    const QList<QVariantList> before = films(c);
    const QString path = m_files->filePath(QStringLiteral("tellico.xml"));
    writeAll(path,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tellico xmlns=\"http://periapsis.org/tellico/\">\n"
        " <collection type=\"3\">\n"
        "  <entry id=\"1\"><title>ZELIG</title></entry>\n"
        "  <entry id=\"2\"><title>"
            + QByteArray(101, 'a')
            + "</title></entry>\n"
              " </collection>\n</tellico>\n");
    // Yes accepts the shortening and No turns down the repeated title. The second answer leaves
    // out only that film: the import goes on and adds the other one.
    c.desktop.answerFile(path);
    c.desktop.answerMessage(QMessageBox::Yes);
    c.desktop.answerMessage(QMessageBox::No);
    c.form.ui().Importar_Tellico->trigger();
    // This local hides the function yesNo() for the rest of the method.
    const QMessageBox::StandardButtons yesNo = QMessageBox::Yes | QMessageBox::No;
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { { longTitleQuestion(), Title, QMessageBox::Question, yesNo, QMessageBox::No },
            { QStringLiteral(
                  "1 películas tienen un título que ya está en el catálogo.\r«ZELIG»\r¿Importarlas también?"),
                Title, QMessageBox::Question, yesNo, QMessageBox::No },
            report(QStringLiteral("Se añadieron 1 películas al catálogo.")) }));
    QList<QVariantList> expected = before;
    // The title column holds 100 characters and the notes all 101, so nothing of the title is
    // lost.
    expected << QVariantList { QString(100, 'a'), " ", 0LL, 0LL, "", QVariant(), QVariant(), QString(101, 'a') };
    QCOMPARE(films(c), expected);
}

void TestTellicoCollection::refusedChosenFiles_data()
{
    // The text is the limit as the message words it. refusedChosenFiles() builds its file from
    // tellico::MaxTotalBytes, so a change to that constant needs this text changed as well.
    addOddFileRows(QStringLiteral("256 MB"));
}

void TestTellicoCollection::refusedChosenFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    Catalogue &c = *m_catalogue;
    // Taken as raw bytes and not as rows, so a write that left the same films behind would still
    // be noticed.
    const QByteArray before = readAll(c.folder.catalogue());
    const QString path = m_files->filePath(QStringLiteral("pelis.tc"));
    makeOddFile(path, kind, tellico::MaxTotalBytes);
    importFile(path);
    QCOMPARE(c.desktop.messages(), (QList<MessageBox> { report(text.arg(path)) }));
    QCOMPARE(readAll(c.folder.catalogue()), before);
}

void TestTellicoCollection::amplifyingArchive_data()
{
    // The totals follow from 60 MB a film: 9 entries give 540 MB, and 20 give 1200 MB, shown as
    // 1,2 GB. The button is stored as an int and cast back when it is queued.
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("total");
    QTest::addRow("1,2 GB, no") << 20 << int(QMessageBox::No) << QStringLiteral("1,2 GB");
    QTest::addRow("540 MB, no") << 9 << int(QMessageBox::No) << QStringLiteral("540 MB");
    QTest::addRow("540 MB, yes") << 9 << int(QMessageBox::Yes) << QStringLiteral("540 MB");
}

void TestTellicoCollection::manyEmptyEntries()
{
    Catalogue &c = *m_catalogue;
    // A few KB of archive, past the films an import adds without asking.
    const QString path = m_files->filePath(QStringLiteral("vacias.tc"));
    // The list is built with its size only, so each entry is an empty byte array and becomes a
    // film with no title and no fields. One more than MaxImportFilms is the smallest number that
    // asks.
    writeZip(path, { { "tellico.xml", entriesXml(QList<QByteArray>(import::MaxImportFilms + 1)) } });
    // The shift binds tighter than the comparison, so this reads as less than 1 MB. It shows that
    // the archive's own size could not have prompted the question.
    QVERIFY(QFileInfo(path).size() < 1 << 20);
    const QByteArray before = readAll(c.folder.catalogue());
    importFile(path, { QMessageBox::No });
    // The figure 100001 is written out, so it has to follow any change to MaxImportFilms. The size
    // is 6 MB although the entries are empty, so a film counts for something even without content.
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> {
            question(QStringLiteral("La importación añadirá 100001 películas (6 MB) al catálogo. ¿Continuar?")) }));
    QCOMPARE(readAll(c.folder.catalogue()), before);
}

// The archive holds the picture once, but the catalogue stores a copy for each film that names it.
// The question therefore has to rest on what would be added, not on the size of the archive or of
// its decompressed content.
void TestTellicoCollection::amplifyingArchive()
{
    QFETCH(int, entries);
    QFETCH(int, answer);
    QFETCH(QString, total);
    Catalogue &c = *m_catalogue;
    // A small archive of one picture of 60 MB that every entry names as its cover.
    const qint64 pictureBytes = qint64(60) << 20;
    QList<QByteArray> xmlEntries;
    for (int i = 0; i < entries; ++i)
        xmlEntries << "<title>Copia " + QByteArray::number(i) + "</title><cover>grande.png</cover>";
    const QString path = m_files->filePath(QStringLiteral("amplifica.tc"));
    // At 60 MB the picture stays under the 64 MB allowed for one entry, so the archive is not
    // refused outright and the import gets as far as asking.
    writeZip(path, { { "tellico.xml", entriesXml(xmlEntries) }, { "images/grande.png", paddedPicture(pictureBytes) } });
    QVERIFY(QFileInfo(path).size() < 1 << 20);
    const QByteArray before = readAll(c.folder.catalogue());
    importFile(path, { QMessageBox::StandardButton(answer) });
    QList<MessageBox> expected { question(
        QStringLiteral("La importación añadirá %1 películas (%2) al catálogo. ¿Continuar?").arg(entries).arg(total)) };
    // After No there is no report, and the catalogue file has to be the same byte for byte.
    if (answer == QMessageBox::No) {
        QCOMPARE(c.desktop.messages(), expected);
        QCOMPARE(readAll(c.folder.catalogue()), before);
        return;
    }
    expected << report(QStringLiteral("Se añadieron %1 películas al catálogo.").arg(entries));
    QCOMPARE(c.desktop.messages(), expected);
    // The lengths and the comparison with the first copy are worked out inside SQLite, which
    // spares the test from loading nine pictures of 60 MB. A film without a cover would give NULL
    // and not 1, and so fail below.
    const QList<QVariantList> stored = rowsOf(c.folder.catalogue(),
        QStringLiteral("SELECT titulo, length(Front), Front = (SELECT Front FROM Peliculas WHERE titulo = 'Copia 0') "
                       "FROM Peliculas WHERE titulo <> 'Zelig' ORDER BY Clave"));
    QCOMPARE(stored.size(), entries);
    for (int i = 0; i < entries; ++i)
        QCOMPARE(stored[i], (QVariantList { QStringLiteral("Copia %1").arg(i), pictureBytes, 1LL }));
}

// Covers that must not be opened or decoded blindly, with a good one among them. Reading a FIFO
// that has no writer blocks, and /dev/zero has no end, so an import that followed either path
// would hang and not just fail.
void TestTellicoCollection::hostileCovers()
{
    Catalogue &c = *m_catalogue;
    const QByteArray good = pictureBytes("PNG", 2);
    const QString pipe = m_files->filePath(QStringLiteral("tuberia"));
    makeOddFile(pipe, QStringLiteral("fifo"), 0);
    // The last drawing is embedded and the first is a file in the archive, so the rule against SVG
    // is checked for both sources.
    const QByteArray xml = entriesXml(
        {
            "<title>Dibujo</title><cover>dibujo.svg</cover>", // line 4
            "<title>Bomba</title><cover>bomba.png</cover>", // 5
            "<title>Buena</title><cover>buena.png</cover>", // 6
            "<title>Dibujo dentro</title><cover>dentro.svg</cover>", // 7
        },
        embedded("dentro.svg", "SVG", svgPicture(pipe)));
    const QString path = m_files->filePath(QStringLiteral("hostil.tc"));
    // 50000 by 50000 is 2,500 million pixels, about 10 GB at four bytes each, so the picture has
    // to be turned down before it is decoded.
    writeZip(path,
        { { "tellico.xml", xml }, { "images/dibujo.svg", svgPicture(QStringLiteral("file:///dev/zero")) },
            { "images/bomba.png", pngBomb(QSize(50000, 50000)) }, { "images/buena.png", good } });
    const QList<QVariantList> before = films(c);
    importFile(path);
    // The films are all added and only the three covers are left out. They are listed in the order
    // of the entries, and the good cover between them shows that a refused one does not stop those
    // after it.
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { report(
            QStringLiteral("Se añadieron 4 películas al catálogo.\r"
                           "Se dejaron fuera 3 carátulas:\r"
                           "«Dibujo»: la portada dibujo.svg no es una imagen que se pueda mostrar\r"
                           "«Bomba»: la portada bomba.png no es una imagen que se pueda mostrar\r"
                           "«Dibujo dentro»: la portada dentro.svg no es una imagen que se pueda mostrar\r")) }));
    // Only Buena has a front picture, with its bytes unchanged; the others keep NULL there.
    QList<QVariantList> expected = before;
    for (const char *title : { "Dibujo", "Bomba", "Buena", "Dibujo dentro" })
        expected << QVariantList { title, " ", 0LL, 0LL, "", QByteArray(title) == "Buena" ? QVariant(good) : QVariant(),
            QVariant(), "" };
    QCOMPARE(films(c), expected);
}

void TestTellicoCollection::swappedWhileAsked()
{
    Catalogue &c = *m_catalogue;
    // A picture with bytes that do not compress after it, so that the archive is not read whole
    // on opening.
    QByteArray checked = pictureBytes("PNG", 5);
    // The seed is fixed, so the archive is the same on each run. The bytes go after the end of the
    // PNG data and are part of what must reach the catalogue.
    QRandomGenerator generator(3);
    for (int i = 0; i < 256 * 1024; ++i)
        checked += char(generator.generate());
    const QString path = m_files->filePath(QStringLiteral("pelis.tc"));
    // The title of 101 characters is there to make the import ask, since the swap needs a box to
    // be open halfway through.
    writeZip(path,
        { { "tellico.xml",
              entriesXml({ "<title>Comprobada 1</title><cover>foto.png</cover>",
                  "<title>" + QByteArray(101, 'a') + "</title>", "<title>Comprobada 2</title>" }) },
            { "images/foto.png", checked } });
    // Also a valid collection, with a picture under the same name. An import that went back to the
    // path after the question would bring in an "Intrusa" film, or this JPEG in place of the
    // checked picture.
    const QString other = m_files->filePath(QStringLiteral("otra.tc"));
    writeZip(other,
        { { "tellico.xml",
              entriesXml({ "<title>Intrusa 1</title><cover>foto.png</cover>", "<title>Intrusa 2</title>" }) },
            { "images/foto.png", pictureBytes("JPEG", 6) } });
    // The archive is rewritten in place while the question about the refused entry is open.
    bool swapped = false;
    // Runs before each box is answered. The flag limits the swap to the first one, the question;
    // the report at the end must not trigger it again.
    c.desktop.beforeMessage = [&](const MessageBox &) {
        if (!swapped)
            writeAll(path, readAll(other));
        swapped = true;
    };
    importFile(path, { QMessageBox::Yes });
    // Without this check the test would also pass if no box had appeared and the file had never
    // been replaced.
    QVERIFY(swapped);
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> {
            question(longTitleQuestion()), report(QStringLiteral("Se añadieron 3 películas al catálogo.")) }));
    QList<QVariantList> rows = films(c);
    QCOMPARE(rows.size(), 4);
    // The cover has to equal the whole of checked, trailing bytes included, so it can have come
    // only from the first archive.
    QCOMPARE(rows[1], (QVariantList { "Comprobada 1", " ", 0LL, 0LL, "", checked, QVariant(), "" }));
    QCOMPARE(rows[2][0].toString(), QString(100, 'a'));
    QCOMPARE(rows[3][0].toString(), QStringLiteral("Comprobada 2"));
}

void TestTellicoCollection::readsWhatTellicoSaves_data()
{
    // fixtures/README.md: a collection made, lent and saved by Tellico, zipped with its cover, and
    // exported as XML with the cover inside.
    QTest::addColumn<QString>("name");
    QTest::addRow("saved") << QStringLiteral("tellico-loaned.tc");
    QTest::addRow("exported") << QStringLiteral("tellico-loaned.xml");
}

void TestTellicoCollection::readsWhatTellicoSaves()
{
    // Both fixtures have to give the same report and the same rows, so one set of expectations
    // serves the archive and the export.
    QFETCH(QString, name);
    Catalogue &c = *m_catalogue;
    importFile(QStringLiteral(VORNA_FIXTURES "/") + name);
    // The notes below use nine labels: year, director, genre, release date, purchase date, loan
    // date, loan note, and the dates of entry and change. Two are named, which leaves seven. With
    // no cover left out, the text ends without a final \r.
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { report(QStringLiteral("Se añadieron 3 películas al catálogo.\r"
                                                   "El año, el director y otros 7 campos van en la Ficha.")) }));
    // Dates are dates, from Tellico's parts or its text; Tellico's own record of each entry and the
    // loan end the notes.
    const QByteArray xml = readAll(QStringLiteral(VORNA_FIXTURES "/tellico-loaned.xml"));
    // The blank in "<image " keeps the search from stopping at <images>. The cover is always taken
    // from the exported XML, so for the saved archive this also checks that its picture file has
    // the same bytes.
    const qsizetype start = xml.indexOf('>', xml.indexOf("<image ")) + 1;
    const QByteArray cover = QByteArray::fromBase64(xml.mid(start, xml.indexOf("</image>") - start));
    // Confirms that the cut landed on a real picture, so that an empty or wrong piece of the XML
    // is not used as the expected cover.
    QVERIFY(cover.startsWith("\x89PNG"));
    const QList<QVariantList> expected {
        { "Alien", "Ana López",
            "Año: 1979\nDirector: Ridley Scott\nGénero: Ciencia ficción; Terror\nFecha de estreno: 25/05/1979\n\n"
            "Prestada el: 05/01/2027\nNota del préstamo: Devolver antes de verano\n"
            "Alta en Tellico: 05/01/2027\nModificada en Tellico: 05/01/2027",
            cover },
        { "El espíritu de la colmena", "",
            "Castilla, 1940. Ana ve Frankenstein en el cine del pueblo.\n\n"
            "Su hermana Isabel le dice que el monstruo es un espíritu.\n\n"
            "Año: 1973\nDirector: Víctor Erice\nGénero: Drama\n\n"
            "Alta en Tellico: 05/01/2027\nModificada en Tellico: 05/01/2027",
            QVariant() },
        { "Amélie", "",
            "Año: 2001\nDirector: Jean-Pierre Jeunet\nGénero: Comedia\nFecha de compra: 12/03/2002\n\n"
            "Alta en Tellico: 05/01/2027\nModificada en Tellico: 05/01/2027",
            QVariant() },
    };
    // Clave > 1 leaves out Zelig, the film that init() puts in first.
    QCOMPARE(rowsOf(c.folder.catalogue(),
                 QStringLiteral("SELECT titulo, Prestamo, Observaciones, Front FROM Peliculas WHERE Clave > 1 "
                                "ORDER BY Clave")),
        expected);
}

void TestTellicoCollection::oneLineTitles()
{
    Catalogue &c = *m_catalogue;
    // A title's line breaks and tabs become blanks; any other control character refuses its film.
    const QString path = m_files->filePath(QStringLiteral("lineas.xml"));
    // In the third title, C2 85 is U+0085 in UTF-8. XML 1.0 allows that character, so the parser
    // lets it through and the import has to refuse it by its own check. A line break inside an
    // element also survives parsing, unlike one in an attribute, so it reaches the import as it
    // is.
    writeAll(path,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + Doctype
            + "<tellico xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">\n"
              " <collection title=\"Mis películas\" type=\"3\">\n"
              "  <entry id=\"1\"><title>Dos\nlíneas</title></entry>\n"
              "  <entry id=\"2\"><title>Con\ttabulador</title></entry>\n"
              "  <entry id=\"3\"><title>Campana\xC2\x85</title></entry>\n"
              "  <entry id=\"4\"><title>Normal</title></entry>\n"
              " </collection>\n"
              "</tellico>\n");
    // Yes goes on without the refused film and does not bring it in.
    importFile(path, { QMessageBox::Yes });
    // Three of the four films are added, and the two titles counted are the ones with the line
    // break and the tab. The refused character has no visible form, so the message gives its code.
    QCOMPARE(c.desktop.messages(),
        (QList<MessageBox> { question(QStringLiteral("Se rechazan 1 filas:\r"
                                                     "«Campana»: el título tiene el carácter de control U+0085\r"
                                                     "¿Importar las demás?")),
            report(QStringLiteral("Se añadieron 3 películas al catálogo.\r"
                                  "En 2 títulos, cada salto de línea o tabulador pasa a ser un espacio.")) }));
    QCOMPARE(c.gridTitles(), (QStringList { "Con tabulador", "Dos líneas", "Normal", "Zelig" }));
}

// QTEST_MAIN supplies main() with an application object, which the form needs. The .moc file has
// to be included here because the class with Q_OBJECT is defined in this source and not in a
// header.
QTEST_MAIN(TestTellicoCollection)
#include "TestTellicoCollection.moc"
