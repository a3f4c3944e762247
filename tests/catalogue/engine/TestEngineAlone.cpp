// The engine on Qt Core and SQLite alone: this program links nothing else of the project, and no
// library that draws is loaded while it reads a catalogue.
#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vorna;

class TestEngineAlone : public QObject
{
    Q_OBJECT

private slots:
    void readsACatalogueInTitleOrder();
    void loadsNoDrawingLibrary();
};

void TestEngineAlone::readsACatalogueInTitleOrder()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("catalogo.mdb");
    QVERIFY(QFile(file).open(QIODevice::WriteOnly)); // an empty file is an empty database
    Database::open(file)->exec("CREATE TABLE Peliculas (Clave INTEGER PRIMARY KEY AUTOINCREMENT, titulo TEXT);"
                               "INSERT INTO Peliculas (titulo) VALUES ('zelig'), ('Ñu'), ('Alien');");
    Data data;
    data.setDatabaseName(file);
    data.setRecordSource("SELECT * from peliculas where titulo like '*i*' ORDER BY Titulo");
    data.Refresh();
    Recordset &rs = *data.Recordset();
    QCOMPARE(rs.RecordCount(), 2);
    QCOMPARE(rs.Fields("titulo").Value().toString(), QStringLiteral("Alien"));
    rs.MoveNext();
    QCOMPARE(rs.Fields("titulo").Value().toString(), QStringLiteral("zelig"));
}

void TestEngineAlone::loadsNoDrawingLibrary()
{
    QFile maps("/proc/self/maps");
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    QVERIFY(loaded.contains("libQt6Core"));
    for (const char *library : { "libQt6Gui", "libQt6Widgets" })
        QVERIFY2(!loaded.contains(library), library);
}

QTEST_GUILESS_MAIN(TestEngineAlone)
#include "TestEngineAlone.moc"
