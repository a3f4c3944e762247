#include "vorna/exchange/core/ExchangeWriter.h"

#include "common/core/PartialFile.h"
#include "common/core/ProgramFolder.h"
#include "common/core/RuntimeError.h"
#include "vorna/catalogue/engine/CursorWalk.h"
#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/Recordset.h"
#include "vorna/exchange/core/ExchangeName.h"
#include "vorna/exchange/core/ExchangeRow.h"

#include <QFileInfo>

namespace vorna::exchange {

QString writeExchangeFile(Data &Data3, Recordset &source, const QString &folder)
{
    const QString templatePath = inFolder(folder, TemplateFileName);
    const ExchangeFilm film = currentFilm(source);
    if (film.titulo.isNull())
        throw RuntimeError::of(err::InvalidUseOfNull);
    QString target = exchangeFilePath(folder, film.titulo.toString());
    // A write-protected file is not replaced, as copying over it would not.
    if (const QFileInfo existing(target); existing.exists() && !existing.isWritable())
        throw RuntimeError::of(err::PermissionDenied, target);

    PartialFile partial(folder, target);
    partial.copyFrom(templatePath);
    try {
        Data3.setDatabaseName(partial.path());
        Data3.setRecordSource(FilmsTable);
        Data3.Refresh();
        Recordset &row = *Data3.Recordset();
        // A file that is discarded whole on failure and synced once before it is put in place
        // needs no journal on disk; the template's own journal mode stays as it is.
        row.database().exec("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF");
        row.AddNew();
        assignExchangeRow(row, film);
        row.Update();
    } catch (...) {
        // The partial file is closed before it is removed.
        detachExchange(Data3);
        throw;
    }
    detachExchange(Data3);
    partial.commit(target);
    return target;
}

int writeAllExchangeFiles(Data &cursor, Data &Data3, const QString &folder, const std::function<void()> &letEventsRun,
    const std::function<void(int written, int total)> &progress)
{
    CursorWalk walk(cursor, QStringLiteral("La conversión"), QString(), letEventsRun);
    Recordset &films = walk.open(TitleOrder, {});
    int total = 0;
    if (films.RecordCount() > 0) {
        films.MoveLast();
        total = films.RecordCount();
        films.MoveFirst();
    }
    int written = 0;
    while (!films.Eof()) {
        walk.eventsRun();
        writeExchangeFile(Data3, films, folder);
        ++written;
        progress(written, total);
        films.MoveNext();
    }
    return written;
}

} // namespace vorna::exchange
