#include "vorna/listings/TextListing.h"

#include "common/PartialFile.h"
#include "common/RuntimeError.h"
#include "vorna/catalogue/Data.h"

#include <QLocale>
#include <QScopeGuard>

namespace vorna {

namespace {

// The cursor was replaced by another command while the listing walked it.
constexpr int ObjectInvalid = 3420;

// The films walked back from the last one to start the newest-films section.
constexpr int NewestFilms = 6;

} // namespace

void writeTextListing(Data &cursor, const QString &path, const QDate &today, const std::function<void()> &letEventsRun)
{
    // Another command may refresh the same binding while events run; the walk then stops rather
    // than read a record set that is gone.
    bool replaced = false;
    const QMetaObject::Connection watch = QObject::connect(&cursor, &Data::refreshed, [&replaced] { replaced = true; });
    const auto unwatch = qScopeGuard([&watch] { QObject::disconnect(watch); });

    auto open = [&](const QString &statement) {
        cursor.setRecordSource(statement);
        cursor.setReadAhead({QStringLiteral("titulo")});
        cursor.Refresh();
        replaced = false;
        if (!cursor.Recordset())
            throw RuntimeError::of(err::ObjectNotSet);
        return cursor.Recordset();
    };
    auto eventsRun = [&] {
        letEventsRun();
        if (replaced)
            throw RuntimeError(ObjectInvalid,
                QStringLiteral("El listado se ha interrumpido: otra orden ha cambiado los "
                               "datos que recorría. El fichero anterior no se ha tocado."));
    };

    Recordset *films = open(QStringLiteral("SELECT * from peliculas ORDER BY Titulo"));
    // The listing is built whole before the file is written.
    QByteArray file;
    auto line = [&file](const QString &text) { file += text.toLocal8Bit() + "\r\n"; };

    line(QStringLiteral("Listado de Peliculas al dia ") + QLocale::system().toString(today, QLocale::ShortFormat));
    line({});
    int count = 0;
    if (films->RecordCount() > 0)
        films->MoveFirst();
    while (!films->Eof()) {
        eventsRun();
        line(films->Fields(QStringLiteral("titulo")).Value().toString());
        ++count;
        films->MoveNext();
    }
    line({});

    films = open(QStringLiteral("SELECT * from peliculas ORDER BY Clave"));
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
