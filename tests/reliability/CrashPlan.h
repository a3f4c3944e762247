#pragma once

// What the crash worker writes and what the crash test expects to find: both sides derive every
// value from an operation's sequence number, so a value found on disk names the operation that
// wrote it.

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

namespace vorna::test::crash {

// The films the worker edits, keys 1 to Films; films it loads come after them.
constexpr int Films = 5;
// The title of every film the worker loads from the exchange file.
inline const QString LoadedTitle = QStringLiteral("Cargada");
inline const QString LoadedNotes = QStringLiteral("notas de la cargada");
// The skins the worker chooses, below the program folder's Skins.
inline const char *const SkinNames[2] = { "ambar.skn", "noche.skn" };

// The two versions the worker installs, by number: the installer of each lies in the worker's
// scratch folder under this name.
inline const char *const VersionMarks[2] = { "version 1", "version 2" };
inline QString installerName(int version)
{
    return QStringLiteral("installer-%1").arg(version);
}

// A film's title and notes after the edit with a sequence number; 0 is the film as first made.
// Titles take two forms only, so that the export writes a bounded set of files.
inline QString title(int key, qint64 seq)
{
    return QStringLiteral("Film %1%2").arg(key).arg(seq % 2 ? QLatin1Char('b') : QLatin1Char('a'));
}
inline QString notes(qint64 seq)
{
    return QStringLiteral("o%1").arg(seq);
}

// The films of the CSV file the worker imports in an operation: each title names the operation
// and the row, so that the films found on disk tell which imports went in and whether whole.
constexpr int ImportedFilms = 300;
inline QString importedTitle(qint64 seq, int row)
{
    return QStringLiteral("Importada %1 %2").arg(seq).arg(row);
}
inline QString importedBorrower(int row)
{
    return row % 3 ? QString() : QStringLiteral("Ana %1").arg(row);
}
inline bool importedSeen(int row)
{
    return row % 2;
}
inline QString importedNotes(qint64 seq, int row)
{
    return QStringLiteral("notas; de la \"%1\"\nfila %2").arg(seq).arg(row);
}
inline QByteArray importCsv(qint64 seq)
{
    auto quoted
        = [](QString text) { return '"' + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")).toUtf8() + '"'; };
    QByteArray csv = "Titulo;Prestamo;Vista;Observaciones\r\n";
    for (int row = 0; row < ImportedFilms; ++row)
        csv += importedTitle(seq, row).toUtf8() + ';' + importedBorrower(row).toUtf8() + ';'
            + (importedSeen(row) ? "si" : "no") + ';' + quoted(importedNotes(seq, row)) + "\r\n";
    return csv;
}

// The cover stored by an operation: a header naming it, then bytes of a varying length.
inline QByteArray cover(qint64 seq)
{
    QByteArray bytes = "cover:" + QByteArray::number(seq) + ';';
    QRandomGenerator generator(quint32(seq * 2654435761u));
    const qsizetype length = 1024 + qsizetype(generator.bounded(192 * 1024));
    const qsizetype header = bytes.size();
    bytes.resize(header + length);
    for (qsizetype i = header; i < bytes.size(); ++i)
        bytes[i] = char(generator.generate());
    return bytes;
}

// The operation that wrote a stored cover, or -1 when the bytes are no complete cover of any.
inline qint64 coverSeq(const QByteArray &bytes)
{
    if (!bytes.startsWith("cover:"))
        return -1;
    const qsizetype end = bytes.indexOf(';');
    bool ok = false;
    const qint64 seq = bytes.mid(6, end - 6).toLongLong(&ok);
    return ok && cover(seq) == bytes ? seq : -1;
}

} // namespace vorna::test::crash
