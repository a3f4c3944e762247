// What keeping the changes to undo adds: a stored edit and a 100,000-film CSV import with the
// history on, beside the same work with it off, in the same run. Medians of five runs.
#include "bench/BenchSupport.h"
#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/KeyIndex.h"
#include "vorna/catalogue/engine/UndoHistory.h"
#include "vorna/exchange/collection/core/CsvImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

#include <unistd.h>

using namespace vorna;
using namespace vorna::bench;

namespace {

constexpr int Runs = 5;
constexpr int Edits = 200;
constexpr int ImportFilms = 100000;

// A fresh empty catalogue in a folder of its own (so that each has its own trash file).
QString freshCatalogue(const QString &parent, const QString &name)
{
    QDir(parent).mkpath(name);
    QString path = QDir(parent).filePath(name + QStringLiteral("/peliculas.mdb"));
    QFile::remove(path);
    QFile::remove(UndoHistory::trashFile(path));
    QFile::copy(QDir(builtProgramFolder()).filePath(QStringLiteral("peliculas.mdb")), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    keepKeyIndex(path);
    return path;
}

void writeCsvFile(const QString &path, int films)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("Titulo;Prestamo;Vista;Observaciones\r\n");
    for (int i = 0; i < films; ++i)
        file.write(QStringLiteral("Película número %1;Ana;sí;Notas de la película %1\r\n").arg(i).toUtf8());
}

// A catalogue view on the file, with the history on or off.
struct View
{
    Data data;
    UndoHistory history { data };
    View(const QString &catalogue, bool undo)
    {
        data.setRecordSource(QStringLiteral("Peliculas"));
        data.setDatabaseName(catalogue);
        if (undo)
            data.setJournal(&history);
        data.Refresh();
        if (undo) {
            history.start();
            if (!history.isOn())
                std::abort();
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    printHeader();

    // Stored edits: one borrower stored in each of Edits films, each edit in its own transaction
    // as the window stores a row that is left.
    for (const bool withCovers : { false, true }) {
        QString catalogue;
        std::unique_ptr<View> view;
        auto editSetup = [&](bool undo) {
            return [&, undo] {
                catalogue = freshCatalogue(dir.path(), QStringLiteral("edit%1").arg(getpid()));
                view.reset();
                auto seed = std::make_unique<View>(catalogue, false);
                Recordset &rows = *seed->data.Recordset();
                for (int i = 0; i < Edits; ++i) {
                    rows.AddNew();
                    rows.Fields(QStringLiteral("titulo")).setValue(QStringLiteral("Película %1").arg(i));
                    rows.Update();
                }
                seed.reset();
                view = std::make_unique<View>(catalogue, undo);
            };
        };
        const QByteArray cover(withCovers ? 50 * 1024 : 0, 'x');
        auto edit = [&] {
            Recordset &rows = *view->data.Recordset();
            for (int i = 0; i < Edits; ++i) {
                rows.setAbsolutePosition(i);
                rows.Edit();
                rows.Fields(QStringLiteral("Prestamo")).setValue(QStringLiteral("Ana %1").arg(i));
                if (withCovers)
                    rows.Fields(QStringLiteral("Front")).AppendChunk(cover);
                rows.Update();
            }
        };
        const Measure on = measure(edit, editSetup(true), Runs);
        const Measure off = measure(edit, editSetup(false), Runs);
        printRow(QStringLiteral("%1 stored edits%2 with their undo kept (baseline: the same edits, history off)")
                     .arg(Edits)
                     .arg(withCovers ? QStringLiteral(" of a 50 KB cover") : QString()),
            on, off, QStringLiteral("-"));
    }

    // The import: its undo is one row naming the range of new keys, whatever the films.
    const QString csv = dir.filePath(QStringLiteral("in.csv"));
    writeCsvFile(csv, ImportFilms);
    QString catalogue;
    std::unique_ptr<View> view;
    auto importSetup = [&](bool undo) {
        return [&, undo] {
            catalogue = freshCatalogue(dir.path(), QStringLiteral("import%1").arg(getpid()));
            view = std::make_unique<View>(catalogue, undo);
        };
    };
    bool recording = false;
    auto importFilms = [&] {
        import::CsvFilmSource source(csv);
        auto db = Database::open(catalogue);
        const import::ImportCheck check = import::checkImport(source, *db);
        const import::ImportResult result = import::storeImport(source, *db, check, true, {});
        if (recording)
            view->history.addedRange(result.firstKey, result.lastKey);
    };
    recording = true;
    const Measure on = measure(importFilms, importSetup(true), Runs);
    recording = false;
    const Measure off = measure(importFilms, importSetup(false), Runs);
    printRow(QStringLiteral("%1 films: CSV import with its undo kept (baseline: the same import, history off)")
                 .arg(ImportFilms),
        on, off, QStringLiteral("ratio <= 1.05"), QStringLiteral("ratio <= 1.05"));

    // Undoing the import moves its films into the trash file, and redoing it moves them back.
    auto imported = [&] {
        importSetup(true)();
        recording = true;
        importFilms();
    };
    const Measure undone = measure([&] { view->history.undo(); }, imported, Runs);
    const Measure redone = measure([&] { view->history.redo(); },
        [&] {
            imported();
            view->history.undo();
        },
        Runs);
    printRow(QStringLiteral("%1 films: undo of the CSV import (baseline: the import, history off)").arg(ImportFilms),
        undone, off, QStringLiteral("-"));
    printRow(QStringLiteral("%1 films: redo of the CSV import (baseline: the import, history off)").arg(ImportFilms),
        redone, off, QStringLiteral("-"));
    return 0;
}
