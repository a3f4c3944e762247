// One program's writes on a shared catalogue: adds films and edits the first one, through the
// catalogue's own engine. Prints the keys it added, one a line, as each is stored.
#include "vorna/catalogue/engine/Data.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 4)
        return 2;
    const QString catalogue = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const int films = std::atoi(argv[3]);
    try {
        vorna::Data data;
        data.setDatabaseName(catalogue);
        data.setRecordSource(QStringLiteral("SELECT * from peliculas ORDER BY Clave"));
        data.Refresh();
        vorna::Recordset &rs = *data.Recordset();
        for (int i = 0; i < films; ++i) {
            rs.AddNew();
            rs.Fields(QStringLiteral("titulo")).setValue(QStringLiteral("%1 %2").arg(name).arg(i));
            rs.Fields(QStringLiteral("Front")).AppendChunk(QByteArray(4096, char(i)));
            rs.Update();
            rs.MoveFirst();
            rs.Edit();
            rs.Fields(QStringLiteral("Observaciones")).setValue(QStringLiteral("%1 %2").arg(name).arg(i));
            rs.Update();
            std::printf("%s %d\n", qPrintable(name), i);
            std::fflush(stdout);
        }
    } catch (const vorna::RuntimeError &error) {
        std::fprintf(stderr, "%d %s\n", error.number(), qPrintable(error.description()));
        return 1;
    }
    return 0;
}
