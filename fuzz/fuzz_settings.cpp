// The settings file reader on any bytes: a field or the input-past-end error, and a path written
// by the program reads back whole.
#include "common/core/RuntimeError.h"
#include "vorna/catalogue/engine/SettingsFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        vorna::settings_file::firstField(bytes);
    } catch (const vorna::RuntimeError &error) {
        if (error.number() != vorna::err::InputPastEnd)
            std::abort();
    }
    // What the program writes: the path between quotes, then CR LF.
    QByteArray path = bytes;
    path.replace('"', "");
    const QString value = QString::fromLocal8Bit(path);
    const QByteArray written = '"' + value.toLocal8Bit() + "\"\r\n";
    if (vorna::settings_file::firstField(written) != QString::fromLocal8Bit(value.toLocal8Bit()))
        std::abort();
    return 0;
}
