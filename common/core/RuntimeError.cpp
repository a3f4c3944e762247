/*
 * Turns error numbers into errors carrying a Spanish text. Callers with a number of their own go
 * through of(), and those holding an errno go through ofSystem(), which picks a number and hands
 * it to of(). The number stays with the error, so isStorageFailure() and handlers can decide by it
 * without reading the text.
 */
#include "common/core/RuntimeError.h"

#include <cerrno>

namespace vorna {

// m_what is built from the member, since the parameter has been moved from by then; this needs
// m_description declared before m_what. The text is kept as a std::string so that the pointer
// what() returns lives as long as the error. The number is set in first, so a percent sign in the
// description isn't taken for a place to fill.
RuntimeError::RuntimeError(int number, QString description)
    : m_number(number)
    , m_description(std::move(description))
    , m_what(QStringLiteral("%1: %2").arg(number).arg(m_description).toStdString())
{ }

// The detail fills the one %1 of the chosen text. The number alone is enough to build an error
// again for another file, as replaceFileInSweptFolder does when it names the target instead of the
// folder.
RuntimeError RuntimeError::of(int number, const QString &detail)
{
    QString text;
    switch (number) {
    case err::OutOfMemory:
        text = QStringLiteral("Memoria insuficiente.");
        break;
    case err::InternalError:
        text = QStringLiteral("Error interno: %1.");
        break;
    case err::FileNotFound:
        text = QStringLiteral("No se ha encontrado el archivo '%1'.");
        break;
    case err::DeviceIO:
        text = QStringLiteral("Error de E/S en el dispositivo con el archivo '%1'.");
        break;
    case err::DiskFull:
        text = QStringLiteral("Disco lleno: no queda espacio para el archivo '%1'.");
        break;
    case err::InputPastEnd:
        text = QStringLiteral("La entrada ha pasado del final del archivo.");
        break;
    case err::PermissionDenied:
        text = QStringLiteral("Permiso denegado: '%1'.");
        break;
    case err::PathFileAccess:
        text = QStringLiteral("Error de acceso a la ruta o al archivo '%1'.");
        break;
    case err::ObjectNotSet:
        text = QStringLiteral("Variable de objeto o bloque With no establecida.");
        break;
    case err::InvalidUseOfNull:
        text = QStringLiteral("Uso no válido de Null.");
        break;
    case err::InvalidFileFormat:
        text = QStringLiteral("Formato de archivo no válido: '%1'.");
        break;
    case err::CancelSelected:
        text = QStringLiteral("Se ha seleccionado Cancelar.");
        break;
    case err::UpdateWithoutEdit:
        text = QStringLiteral("Update o CancelUpdate sin AddNew o Edit.");
        break;
    case err::NoCurrentRecord:
        text = QStringLiteral("No hay ningún registro activo.");
        break;
    case err::DatabaseNotFound:
        text = QStringLiteral("No se encuentra el archivo '%1'.");
        break;
    case err::TableNotFound:
        text = QStringLiteral("No se puede encontrar la tabla o consulta de entrada '%1'.");
        break;
    case err::SyntaxError:
        text = QStringLiteral("Error de sintaxis en la instrucción: %1");
        break;
    case err::FieldTooSmall:
        text = QStringLiteral("El campo '%1' es demasiado pequeño para aceptar la cantidad de datos que "
                              "intentó agregar.");
        break;
    case err::RecordDeleted:
        text = QStringLiteral("El registro se ha eliminado.");
        break;
    case err::UnsupportedOperation:
        text = QStringLiteral("Operación no admitida: %1");
        break;
    case err::RecordLocked:
        text = QStringLiteral("No se pudo actualizar; bloqueado actualmente por otro usuario.");
        break;
    case err::CatalogueReplaced:
        text = QStringLiteral("El catálogo ha sido sustituido por una copia de seguridad; se vuelve a cargar.");
        break;
    case err::ItemNotFound:
        text = QStringLiteral("Elemento no encontrado en esta colección: '%1'.");
        break;
    case err::NotNull:
        text = QStringLiteral("El campo '%1' no puede contener un valor Null.");
        break;
    case err::NotADatabase:
        text = QStringLiteral("Formato de base de datos no reconocido '%1'.");
        break;
    case err::ReadOnlyDatabase:
        text = QStringLiteral("No se puede abrir ni escribir el archivo '%1'; es de sólo lectura.");
        break;
    case err::EngineDiskFull:
        text = QStringLiteral("No hay suficiente espacio en el disco.");
        break;
    case err::ReadOnlyObject:
        text = QStringLiteral("No se puede actualizar. La base de datos o el objeto es de sólo lectura.");
        break;
    case err::EngineDiskError:
        text = QStringLiteral("Error de disco o de red.");
        break;
    case err::TooFewParameters:
        // The first 1 is plain text and only the %1 is replaced: the detail Foo ends the message
        // with "Se esperaba 1: Foo."
        text = QStringLiteral("Pocos parámetros. Se esperaba 1: %1.");
        break;
    case err::ObjectInvalid:
        text = QStringLiteral("%1 se ha interrumpido: otra orden ha cambiado los datos que recorría.");
        break;
    case err::OperationCancelled:
        text = QStringLiteral("Operación cancelada.");
        break;
    case err::Reserved:
        text = QStringLiteral("Error del motor de base de datos: %1.");
        break;
    // A number without a case, such as TransferFailed, still gives a usable error that keeps its
    // number; the detail goes between the parentheses.
    default:
        text = QStringLiteral("Error reservado (%1).");
        break;
    }
    // Texts without a place drop the detail, because arg() on them would only log a warning:
    // NoCurrentRecord reads the same whatever detail is passed.
    return RuntimeError(number, text.contains(QLatin1String("%1")) ? text.arg(detail) : text);
}

// Only storage errors override the caller's choice. With otherwise 75, ENOSPC gives 61 and EIO
// gives 57, while EACCES gives 75. The error comes in as a value, so later calls that change errno
// don't matter.
RuntimeError RuntimeError::ofSystem(int error, const QString &path, int otherwise)
{
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    // A used-up quota counts as a full disk; the guard is for platforms that don't define it.
    case EDQUOT:
#endif
        return of(err::DiskFull, path);
    case EIO:
        return of(err::DeviceIO, path);
    default:
        return of(otherwise, path);
    }
}

bool RuntimeError::isStorageFailure() const
{
    // Both families must be listed: the file numbers 61 and 57, which ofSystem() produces, and the
    // engine's 3026 and 3043. PathFileAccess isn't among them, so a refused path is no storage
    // failure.
    return m_number == err::DiskFull || m_number == err::DeviceIO || m_number == err::EngineDiskFull
        || m_number == err::EngineDiskError;
}

} // namespace vorna
