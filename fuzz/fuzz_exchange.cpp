// The exchange loader on any file bytes: the film, or the unrecognised-format or no-current-record
// error; the file is left as it was, nothing is written beside it and the engine's heap cap is
// lifted again.
#include "FuzzFile.h"
#include "common/core/RuntimeError.h"
#include "vorna/exchange/core/ExchangeReader.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = vorna::fuzz::writeFuzzFile("received.int", bytes);
    // The private copy is made beside it, as beside a catalogue.
    static const QString catalogue = QFileInfo(path).absoluteDir().filePath(QStringLiteral("peliculas.mdb"));
    try {
        const vorna::exchange::ExchangeFilm film = vorna::exchange::readExchangeFile(path, catalogue);
        for (const QVariant &text : { film.titulo, film.Observaciones })
            if (text.isValid() && text.typeId() != QMetaType::QString)
                std::abort();
        for (const QVariant &cover : { film.Front, film.back })
            if (cover.isValid() && cover.typeId() != QMetaType::QByteArray)
                std::abort();
    } catch (const vorna::RuntimeError &error) {
        if (error.number() != vorna::err::NotADatabase && error.number() != vorna::err::NoCurrentRecord)
            std::abort();
    }
    if (sqlite3_hard_heap_limit64(-1) != 0)
        std::abort();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes)
        std::abort();
    for (const char *beside : { "-journal", "-wal", "-shm" })
        if (QFile::exists(path + QLatin1String(beside)))
            std::abort();
    return 0;
}
