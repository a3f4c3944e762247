/*
 * Triggers the listed file commands in a program folder, without and with a Documents folder, and
 * checks the title and starting folder of the dialog that each one opens. The data rows say which
 * commands deal in the user's own files; only those must move to Documents.
 */
#include "tests/support/Catalogue.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace vorna;
using namespace vorna::test;

// Where each file command's dialog starts: the dialogs of the user's own files (imports, exports,
// backups) in the Documents folder of an installed layout, everything else in the program folder.
class TestDocumentsFolder : public QObject
{
    Q_OBJECT

private slots:
    void dialogStartsIn_data();
    void dialogStartsIn();
};

void TestDocumentsFolder::dialogStartsIn_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("usersFile");

    QTest::newRow("import CSV") << "Importar_CSV"
                                << "Importar Películas desde CSV..." << true;
    QTest::newRow("export CSV") << "Exportar_CSV"
                                << "Exportar Películas a CSV..." << true;
    QTest::newRow("import Tellico") << "Importar_Tellico"
                                    << "Importar Colección de Tellico..." << true;
    QTest::newRow("backup") << "Copia_Seguridad"
                            << "Guardar Copia de Seguridad..." << true;
    QTest::newRow("restore") << "Restaurar_Copia"
                             << "Seleccionar Copia de Seguridad..." << true;
    // The one row with false: this dialog stays in the program folder even when a Documents folder
    // is set.
    QTest::newRow("exchange file") << "Carga_Intercambio"
                                   << "Seleccionar Archivo de Intercambio..." << false;
}

void TestDocumentsFolder::dialogStartsIn()
{
    QFETCH(QString, item);
    QFETCH(QString, title);
    QFETCH(bool, usersFile);
    // Each pass has a new catalogue, so the dialog of the first is not counted in the second.
    for (const bool installed : { false, true }) {
        Catalogue catalogue;
        QTemporaryDir documents;
        if (installed)
            catalogue.desktop.documents = documents.path();
        // An answer without a file, as on Cancel: the command stops there, and its dialog stays
        // the only thing shown.
        catalogue.desktop.answerFile(std::nullopt);
        catalogue.trigger(item.toLatin1().constData());

        QCOMPARE(catalogue.desktop.shown.size(), 1);
        const FileDialog &dialog = catalogue.desktop.shown[0].file;
        QCOMPARE(dialog.title, title);
        const QString expected = installed && usersFile ? documents.path() : catalogue.folder.path();
        // cleanPath() evens out doubled and trailing separators, so only the folder itself is
        // compared.
        QCOMPARE(QDir::cleanPath(dialog.initDir), QDir::cleanPath(expected));
        QVERIFY(catalogue.desktop.problems().isEmpty());
    }
}

QTEST_MAIN(TestDocumentsFolder)
#include "TestDocumentsFolder.moc"
