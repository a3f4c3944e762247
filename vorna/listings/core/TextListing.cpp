#include "vorna/listings/core/TextListing.h"

#include "common/core/PartialFile.h"
#include "common/core/RuntimeError.h"
#include "vorna/catalogue/engine/CursorWalk.h"
#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/Recordset.h"

#include <QLocale>

namespace vorna {

namespace {

// The films walked back from the last one to start the newest-films section.
constexpr int NewestFilms = 6;

} // namespace

void writeTextListing(Data &cursor, const QString &path, const QDate &today, const std::function<void()> &letEventsRun)
{
    // Another command may refresh the same binding while events run; the walk then stops rather
    // than read a record set that is gone.
    CursorWalk walk(
        cursor, QStringLiteral("El listado"), QStringLiteral("El fichero anterior no se ha tocado."), letEventsRun);
    auto eventsRun = [&] { walk.eventsRun(); };

    // Every title is read with the keys for the walk over all of them; the six newest are read
    // one at a time.
    Recordset *films = &walk.open(TitleOrder, { QStringLiteral("titulo") });
    // The listing is built whole before the file is written.
    QByteArray file;
    auto line = [&file](const QString &text) { file += text.toLocal8Bit() + "\r\n"; };

    line(QStringLiteral("Listado de Peliculas al dia ") + QLocale::system().toString(today, QLocale::ShortFormat));
    line({});
    int count = 0;
    if (films->RecordCount() > 0)
        films->MoveFirst();
    const Field title = films->Fields(QStringLiteral("titulo"));
    while (!films->Eof()) {
        eventsRun();
        line(title.Value().toString());
        ++count;
        films->MoveNext();
    }
    line({});

    films = &walk.open(QStringLiteral("SELECT * from peliculas ORDER BY Clave"), {});
    if (films->RecordCount() > 0) {
        films->MoveLast();
        // With fewer films the walk back stops at the first one.
        for (int step = 1; step < NewestFilms && films->AbsolutePosition() > 0; ++step)
            films->MovePrevious();
    }
    line(QStringLiteral("Novedades ----------------------- "));
    while (!films->Eof()) {
        eventsRun();
        line(QStringLiteral("      ") + films->Fields(QStringLiteral("titulo")).Value().toString());
        films->MoveNext();
    }
    line(QStringLiteral("---------------------------------"));
    line(QStringLiteral("Total Peliculas = %1").arg(count));

    replaceFile(path, file, err::PermissionDenied);
}

} // namespace vorna
