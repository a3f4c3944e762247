#include "tests/support/Catalogue.h"

#include "common/core/ProgramFolder.h"
#include "tests/support/FormControls.h"
#include "tests/support/GridTitles.h"
#include "tests/support/SqliteFile.h"
#include "vorna/exchange/ExchangeCommands.h"

#include <QAction>
#include <QTableView>

#include <stdexcept>

namespace vorna::test {

Catalogue::Catalogue(const QList<QVariantMap> &films)
    : desktop(folder.path())
    , form(desktop)
{
    // The films go in before Form_Paint, so the window finds them when it starts.
    for (const QVariantMap &film : films)
        folder.addFilm(film);
    form.Form_Paint();
    if (!form.startupDone())
        throw std::runtime_error("the catalogue did not start");
}

void Catalogue::trigger(const char *item)
{
    control<QAction>(form, item)->trigger();
}

QTableView *Catalogue::grid() const
{
    return control<QTableView>(form, "DBGrid1");
}

QStringList Catalogue::gridTitles() const
{
    // The test:: prefix is needed: this method's own name hides the free function.
    return test::gridTitles(*grid()->model());
}

void Catalogue::selectRow(int row)
{
    grid()->setCurrentIndex(grid()->model()->index(row, 0));
}

QList<QVariantList> Catalogue::everything() const
{
    QList<QVariantList> rows = rowsOf(folder.catalogue(), QStringLiteral("SELECT * FROM Peliculas ORDER BY Clave"));
    // SQLite keeps the largest key ever given here, so adding and deleting a film still shows.
    rows << rowsOf(folder.catalogue(), QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'Peliculas'"));
    return rows;
}

bool Catalogue::exchangeIdle() const
{
    return form.exchange().Data3.DatabaseName().isEmpty() && form.exchange().Data3.RecordSource().isEmpty()
        && !form.exchange().Data3.isAttached() && !form.exchange().Data3.Recordset();
}

QString Catalogue::exchangeFile(const QString &title) const
{
    return inFolder(folder.path(), title + QStringLiteral(".int"));
}

} // namespace vorna::test
