/*
 * Tells the user that the package manager does the updating, and lets the caller stop there. The
 * desktop is asked first, so other installations see no box and get false.
 */
#include "common/desktop/PackagedUpdate.h"

#include "common/desktop/Desktop.h"

namespace vorna {

bool leaveUpdatesToPackageManager(Desktop &desktop)
{
    if (!desktop.updatesByPackageManager())
        return false;
    desktop.message({ QStringLiteral("Esta instalación se actualiza con el gestor de paquetes del sistema.\r\r"
                                     "Para obtener una versión nueva de Vorna, actualice el paquete vorna "
                                     "con el gestor de paquetes (por ejemplo, con \"sudo apt upgrade\")."),
        QStringLiteral("Atención:"), QMessageBox::Information, QMessageBox::Ok });
    return true;
}

} // namespace vorna
