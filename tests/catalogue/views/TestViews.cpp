/*
 * Runs the film window's view commands and searches against a small catalogue and checks which
 * titles the grid then lists, and in which order. init() fills a fresh program folder with eight
 * films, builds the form on a scripted desktop and runs the start-up, so every test begins with an
 * open catalogue. Text for the search box must be queued on the desktop before the action is
 * triggered, since the command asks for it while it runs. Results are read back from the grid's
 * model, the panel with the total and the current recordset.
 */
#include "tests/support/GridTitles.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ScriptedDesktop.h"
#include "ui_Form1.h"
#include "vorna/catalogue/window/Form1.h"

#include <QtTest>

using namespace vorna;
using vorna::test::ProgramFolderFixture;
using vorna::test::ScriptedDesktop;

class TestViews : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // what an earlier one changed.
    void init();
    void views_data();
    void views();
    void cancelOrEmptySearchChangesNothing_data();
    void cancelOrEmptySearchChangesNothing();
    void todasAfterASearch();
    void detailEditsAreStoredBeforeTheViewChanges();
    void repeatedTitles();

private:
    QStringList gridTitles() const;

    std::unique_ptr<ProgramFolderFixture> m_folder;
    std::unique_ptr<ScriptedDesktop> m_desktop;
    std::unique_ptr<Form1> m_form;
};

void TestViews::init()
{
    m_folder = std::make_unique<ProgramFolderFixture>();
    // The films mix characters that a search pattern could take for a wildcard or a quote with
    // marks chosen so that no two views list the same films. The loan appears as null, empty text,
    // a single blank and a name, and is left out for "[REC]" and "Nubes".
    const QList<QVariantMap> films {
        { { "titulo", "Los d'Artagnan" }, { "Prestamo", QVariant() }, { "Observaciones", "capa y espada" } },
        { { "titulo", "M*A*S*H" }, { "Prestamo", "" }, { "Vista", true } },
        { { "titulo", "100% Lobo" }, { "Prestamo", " " }, { "Caratula", true }, { "Observaciones", QVariant() } },
        { { "titulo", "el_ángel" }, { "Prestamo", "Ana" }, { "Observaciones", "ÁNGEL caído [2ª parte]" } },
        { { "titulo", "EL ÁNGEL EXTERMINADOR" }, { "Vista", true }, { "Observaciones", "Buñuel" } },
        { { "titulo", "[REC]" }, { "Observaciones", "terror #1?" } },
        { { "titulo", "Ñu" }, { "Prestamo", "Luis" }, { "Vista", true }, { "Caratula", true } },
        { { "titulo", "Nubes" }, { "Observaciones", "c:\\cine\\nubes" } },
    };
    for (const QVariantMap &film : films)
        m_folder->addFilm(film);
    m_desktop = std::make_unique<ScriptedDesktop>(m_folder->path());
    m_form = std::make_unique<Form1>(*m_desktop);
    // Called directly, this runs the start-up without showing a window. A failed check in init()
    // makes Qt Test skip the test function, so none goes on with a form that did not start.
    m_form->Form_Paint();
    QVERIFY(m_form->startupDone());
}

QStringList TestViews::gridTitles() const
{
    // The test:: prefix is needed: inside the class the bare name would find this member instead
    // of the free function.
    return test::gridTitles(*m_form->ui().DBGrid1->model());
}

void TestViews::views_data()
{
    // The object name of a QAction in the form, by which views() looks it up.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("typed"); // the search text, for the two searches
    QTest::addColumn<QStringList>("expected");

    // Punctuation sorts as its code: after digits, before letters.
    const QStringList all { "100% Lobo", "[REC]", "EL ÁNGEL EXTERMINADOR", "el_ángel", "Los d'Artagnan", "M*A*S*H",
        "Nubes", "Ñu" };
    // Letter case does not count in the order: after "el", the blank of "EL ÁNGEL" (code 32) comes
    // before the underscore of "el_ángel" (95). Ñ is a letter of its own after N; if it counted as
    // N, "Ñu" would stand before the longer "Nubes".
    QTest::newRow("Todas") << "Todas"
                           << "" << all;
    QTest::newRow("Prestadas: blank counts, empty and missing not")
        << "Prestadas"
        << "" << QStringList { "100% Lobo", "el_ángel", "Ñu" };
    QTest::newRow("Sin Caratula") << "Sin_Caratula"
                                  << ""
                                  << QStringList { "[REC]", "EL ÁNGEL EXTERMINADOR", "el_ángel", "Los d'Artagnan",
                                         "M*A*S*H", "Nubes" };
    QTest::newRow("Vistas Si") << "Si"
                               << "" << QStringList { "EL ÁNGEL EXTERMINADOR", "M*A*S*H", "Ñu" };
    // Films added without a value for Vista count as not seen: these five and the three of the row
    // above make up all eight.
    QTest::newRow("Vistas No") << "No"
                               << "" << QStringList { "100% Lobo", "[REC]", "el_ángel", "Los d'Artagnan", "Nubes" };
    QTest::newRow("title: apostrophe") << "titulo"
                                       << "d'" << QStringList { "Los d'Artagnan" };
    QTest::newRow("title: star only where there is one") << "titulo"
                                                         << "*" << QStringList { "M*A*S*H" };
    // In SQL's LIKE, % matches any text and _ any one character, so taken as wildcards this search
    // and the next would list all eight titles.
    QTest::newRow("title: percent") << "titulo"
                                    << "%" << QStringList { "100% Lobo" };
    QTest::newRow("title: underscore") << "titulo"
                                       << "_" << QStringList { "el_ángel" };
    // Taken as a set of characters, [rec] would also match "Nubes" by its e.
    QTest::newRow("title: brackets") << "titulo"
                                     << "[rec]" << QStringList { "[REC]" };
    QTest::newRow("title: closing bracket") << "titulo"
                                            << "]" << QStringList { "[REC]" };
    // Case has to be ignored beyond ASCII too: SQLite's built-in LIKE does not match Á with á.
    QTest::newRow("title: capitals find small letters")
        << "titulo"
        << "ÁNGEL" << QStringList { "EL ÁNGEL EXTERMINADOR", "el_ángel" };
    QTest::newRow("title: small letters find capitals") << "titulo"
                                                        << "ñu" << QStringList { "Ñu" };
    // Trimmed to "l", the text would also find "100% Lobo", "Los d'Artagnan" and "el_ángel".
    QTest::newRow("title: blanks are kept") << "titulo"
                                            << "l " << QStringList { "EL ÁNGEL EXTERMINADOR" };
    QTest::newRow("title: nothing found") << "titulo"
                                          << "zzz" << QStringList {};
    QTest::newRow("notes: hash and question") << "Ficha"
                                              << "#1?" << QStringList { "[REC]" };
    // "EL ÁNGEL EXTERMINADOR" has the word in its title but not in its notes, so the row also
    // shows that titles are not searched here.
    QTest::newRow("notes: accent in both cases") << "Ficha"
                                                 << "ángel" << QStringList { "el_ángel" };
    QTest::newRow("notes: brackets") << "Ficha"
                                     << "[2ª" << QStringList { "el_ángel" };
    QTest::newRow("notes: backslash") << "Ficha"
                                      << "\\cine\\" << QStringList { "Nubes" };
    // "el_ángel" is found by the plain a in "caído" and "parte". The films with null notes or none
    // given must stay out.
    QTest::newRow("notes: without value never found") << "Ficha"
                                                      << "a" << QStringList { "el_ángel", "Los d'Artagnan" };
}

void TestViews::views()
{
    QFETCH(QString, action);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);

    const bool search = action == QLatin1String("titulo") || action == QLatin1String("Ficha");
    // Only the two searches ask for a text, so only they get an answer.
    if (search)
        m_desktop->answerInput(typed);
    m_form->findChild<QAction *>(action)->trigger();

    QCOMPARE(gridTitles(), expected);
    // The total follows the view down to nothing: the "zzz" row expects "Total Registros = 0".
    QCOMPARE(m_form->context().panel(1)->text(), QStringLiteral("Total Registros = %1").arg(expected.size()));
    QVERIFY(m_desktop->problems().isEmpty());
    if (search) {
        QCOMPARE(m_desktop->shown.size(), 1);
        const vorna::test::Shown &box = m_desktop->shown[0];
        QCOMPARE(box.prompt,
            action == QLatin1String("titulo") ? QStringLiteral("El titulo contiene...")
                                              : QStringLiteral("En la ficha aparece..."));
        QCOMPARE(box.title, QStringLiteral("BUSCAR"));
        QCOMPARE(box.defaultText, QString());
    } else {
        QVERIFY(m_desktop->shown.isEmpty());
    }
    // The first film of the view is the current one, and the detail controls show it.
    Recordset *recordset = m_form->Data1.Recordset();
    // -1 means that there is no current film, and Text2 must then be blank instead of keeping the
    // notes of an earlier one.
    QCOMPARE(recordset->AbsolutePosition(), expected.isEmpty() ? -1 : 0);
    if (expected.isEmpty())
        QCOMPARE(m_form->ui().Text2->toPlainText(), QString());
}

void TestViews::cancelOrEmptySearchChangesNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("title") << "titulo";
    QTest::newRow("notes") << "Ficha";
}

void TestViews::cancelOrEmptySearchChangesNothing()
{
    QFETCH(QString, action);
    // Starting from a view of three films makes a wrong fallback visible: showing everything would
    // list eight.
    m_form->ui().Prestadas->trigger();
    const Recordset *before = m_form->Data1.Recordset();
    m_desktop->answerInput(QString()); // Cancel, or OK with nothing typed: the box returns ""
    m_form->findChild<QAction *>(action)->trigger();
    // Comparing pointers asks for more than equal contents: the recordset must not even have been
    // replaced by a new one with the same films.
    QCOMPARE(m_form->Data1.Recordset(), before);
    QCOMPARE(gridTitles(), (QStringList { "100% Lobo", "el_ángel", "Ñu" }));
    QCOMPARE(m_form->context().panel(1)->text(), QStringLiteral("Total Registros = 3"));
}

void TestViews::todasAfterASearch()
{
    m_desktop->answerInput("ángel");
    m_form->ui().titulo->trigger();
    QCOMPARE(m_form->context().panel(1)->text(), QStringLiteral("Total Registros = 2"));
    m_form->ui().Todas->trigger();
    QCOMPARE(gridTitles().size(), 8);
    QCOMPARE(gridTitles().first(), QStringLiteral("100% Lobo"));
    QCOMPARE(m_form->context().panel(1)->text(), QStringLiteral("Total Registros = 8"));
}

void TestViews::detailEditsAreStoredBeforeTheViewChanges()
{
    m_form->ui().Todas->trigger();
    // "100% Lobo" is first in title order and so the current film. Its loan is a single blank, and
    // typing after it gives " Pepe". Nothing confirms the edit, so the next command has to store
    // it.
    QTest::keyClicks(m_form->ui().Text1, "Pepe");
    m_form->ui().Prestadas->trigger();
    // The film would be listed for its blank alone, so this does not prove the store; the column
    // read from the catalogue does.
    QVERIFY(gridTitles().contains("100% Lobo"));
    QCOMPARE(m_folder->column("SELECT Prestamo FROM Peliculas WHERE titulo = '100% Lobo'"), QVariantList { " Pepe" });
}

void TestViews::repeatedTitles()
{
    // Equal by their keys: any letter case, surrounding blanks, a vowel's accent. "ñ" against "n",
    // or no title at all, repeat nothing.
    for (const QVariant &title :
        { QVariant("casablanca"), QVariant("CASABLANCA"), QVariant("Casablanca "), QVariant("el ángel exterminador"),
            QVariant("ñu"), QVariant("Nu"), QVariant(), QVariant(), QVariant(""), QVariant(" ") })
        m_folder->addFilm({ { "titulo", title } });
    m_form->ui().Repetidas->trigger();

    // Lower-casing makes the result independent of which spelling of a title comes first. Blanks
    // are kept, so "Casablanca " must be the last of its three.
    QStringList folded;
    for (const QString &title : gridTitles())
        folded << title.toLower();
    // Three spellings of one title and two each of two others make seven rows. "Nu", the two
    // nulls, the empty title and the blank one are absent.
    QCOMPARE(folded,
        (QStringList {
            "casablanca", "casablanca", "casablanca ", "el ángel exterminador", "el ángel exterminador", "ñu", "ñu" }));
    QCOMPARE(m_form->context().panel(1)->text(), QStringLiteral("Total Registros = 7"));
    QCOMPARE(m_form->Data1.Recordset()->AbsolutePosition(), 0);
    QVERIFY(m_desktop->shown.isEmpty());

    // Its place in the menu: after "Ampliar Caratula", behind a separator; later items follow it.
    const QList<QAction *> items = m_form->ui().Ver->actions();
    // Checked first because the items are then read by index, up to 6.
    QVERIFY(items.size() >= 7);
    QCOMPARE(items[4]->menu(), m_form->ui().Nada);
    QVERIFY(items[5]->isSeparator());
    QCOMPARE(items[6], m_form->ui().Repetidas);
    QCOMPARE(items[6]->text(), QStringLiteral("Repetidas"));
}

QTEST_MAIN(TestViews)
#include "TestViews.moc"
