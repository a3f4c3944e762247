/*
 * Reads the first field of a settings file and writes the file anew with a skin's path as its
 * single quoted line. Only the head of the file is read, and checkCanHold refuses a path that
 * would not come back the same.
 */
#include "vorna/catalogue/engine/SettingsFile.h"

#include "common/core/ChosenFile.h"
#include "common/core/PartialFile.h"
#include "common/core/RuntimeError.h"

#include <algorithm>

namespace vorna::settings_file {

QString readFirstField(const QString &path)
{
    ChosenFile file(path, ChosenFile::NoCap);
    file.raiseIfRefused();
    const QByteArray head = file.file().read(FirstFieldBytes);
    // Fewer bytes than the file's size promises is a failed read, not a short field.
    if (head.size() != std::min(file.size(), FirstFieldBytes))
        throw RuntimeError::of(err::DeviceIO, path);
    return firstField(head, file.size() <= FirstFieldBytes);
}

QString firstField(const QByteArray &bytes, bool whole)
{
    // A field that runs past what was read does not end in the file's head.
    auto pastEnd = [&](qsizetype end) {
        // Reaching the end is fine only when the bytes are the whole file.
        if (end >= bytes.size() && !whole)
            throw RuntimeError::of(err::InputPastEnd);
    };
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t'))
        ++i;
    if (i >= bytes.size())
        throw RuntimeError::of(err::InputPastEnd);
    // Between quotes commas and blanks are kept: "a,b" gives a,b, while the bare a,b gives a.
    // Without a closing quote the field runs to the end.
    if (bytes[i] == '"') {
        const qsizetype close = bytes.indexOf('"', i + 1);
        pastEnd(close < 0 ? bytes.size() : close);
        return QString::fromLocal8Bit(bytes.mid(i + 1, close < 0 ? -1 : close - i - 1));
    }
    qsizetype end = i;
    while (end < bytes.size() && bytes[end] != ',' && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    pastEnd(end);
    return QString::fromLocal8Bit(bytes.mid(i, end - i)).trimmed();
}

void checkCanHold(const QString &skinPath)
{
    // A quote would end the field early when read back, and a character outside the local encoding
    // would return changed.
    if (skinPath.contains(QLatin1Char('"')) || QString::fromLocal8Bit(skinPath.toLocal8Bit()) != skinPath)
        throw RuntimeError(err::PathFileAccess,
            QStringLiteral("No se puede recordar el skin \"%1\": su ruta tiene comillas dobles o "
                           "caracteres que PELICULAS.INI no puede guardar. Elija un skin de otra "
                           "carpeta.")
                .arg(skinPath));
}

void write(const QString &path, const QString &skinPath)
{
    // Checked before the file is replaced, so a refused path leaves the old one in place.
    checkCanHold(skinPath);
    replaceFile(path, '"' + skinPath.toLocal8Bit() + "\"\r\n", err::PermissionDenied);
}

} // namespace vorna::settings_file
