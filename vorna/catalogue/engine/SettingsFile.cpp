#include "vorna/catalogue/engine/SettingsFile.h"

#include "common/core/ChosenFile.h"
#include "common/core/PartialFile.h"
#include "common/core/RuntimeError.h"

namespace vorna::settings_file {

QString readFirstField(const QString &path)
{
    return firstField(readChosenFile(path, ChosenFile::NoCap));
}

QString firstField(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t'))
        ++i;
    if (i >= bytes.size())
        throw RuntimeError::of(err::InputPastEnd);
    if (bytes[i] == '"') {
        const qsizetype close = bytes.indexOf('"', i + 1);
        return QString::fromLocal8Bit(bytes.mid(i + 1, close < 0 ? -1 : close - i - 1));
    }
    qsizetype end = i;
    while (end < bytes.size() && bytes[end] != ',' && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    return QString::fromLocal8Bit(bytes.mid(i, end - i)).trimmed();
}

void checkCanHold(const QString &skinPath)
{
    if (skinPath.contains(QLatin1Char('"')) || QString::fromLocal8Bit(skinPath.toLocal8Bit()) != skinPath)
        throw RuntimeError(err::PathFileAccess,
            QStringLiteral("No se puede recordar el skin \"%1\": su ruta tiene comillas dobles o "
                           "caracteres que PELICULAS.INI no puede guardar. Elija un skin de otra "
                           "carpeta.")
                .arg(skinPath));
}

void write(const QString &path, const QString &skinPath)
{
    checkCanHold(skinPath);
    replaceFile(path, '"' + skinPath.toLocal8Bit() + "\"\r\n", err::PermissionDenied);
}

} // namespace vorna::settings_file
