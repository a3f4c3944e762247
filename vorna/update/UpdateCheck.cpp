#include "vorna/update/UpdateCheck.h"

#include "common/core/ProgramFolder.h"
#include "common/core/RuntimeError.h"
#include "common/desktop/Desktop.h"
#include "common/update/DescargaFichero.h"
#include "common/update/UpdateFile.h"

namespace vorna {

UpdateCheck::UpdateCheck(Desktop &desktop, Inet &Inet1, StatusPanel setStatus, QString runningVersion)
    : m_desktop(desktop)
    , m_inet(Inet1)
    , m_setStatus(std::move(setStatus))
    , m_runningVersion(std::move(runningVersion))
{ }

// Also the initial value of m_limits; setLimits replaces the whole set, not single fields.
TransferLimits UpdateCheck::updateFileLimits()
{
    TransferLimits limits;
    limits.totalTimeout = updateFileTotalTimeout;
    limits.maximumSize = update_file::maximumSize;
    return limits;
}

void UpdateCheck::Comprueba_Version(const QString &URL)
{
    m_setStatus(QStringLiteral("Conectando"));
    const QString folder = m_desktop.programFolder();
    m_setStatus(QStringLiteral("Descargando UPD"));
    // Only a full or failing disk is reported; any other failure ends the check silently.
    try {
        if (!Descarga_Fichero(m_inet, URL, folder, m_limits))
            return;
    } catch (const RuntimeError &error) {
        if (error.isStorageFailure())
            m_desktop.message(
                { error.description(), QStringLiteral("Atención:"), QMessageBox::Critical, QMessageBox::Ok });
        return;
    }

    m_setStatus(QStringLiteral("Comprobando Versión"));
    const QStringList lines = update_file::readLines(inFolder(folder, QString::fromLatin1(update_file::name)), 2);
    if (lines.size() < 2) {
        m_desktop.message({ QStringLiteral("El fichero de actualización descargado no indica ninguna versión."),
            QStringLiteral("Atención:"), QMessageBox::Information, QMessageBox::Ok });
        return;
    }
    if (lines[1] == m_runningVersion) {
        m_desktop.message({ QStringLiteral("No es necesario actualizar esta versión"), QStringLiteral("Atención:"),
            QMessageBox::Information, QMessageBox::Ok });
        return;
    }

    m_setStatus(QStringLiteral("Descargando Acualización"));
    if (!m_desktop.startProgram(inFolder(folder, executableName(QStringLiteral("update"))), Desktop::Window::Normal)) {
        m_desktop.message({ QStringLiteral("No se ha podido iniciar el programa de actualización."),
            QStringLiteral("Atención:"), QMessageBox::Information, QMessageBox::Ok });
        return;
    }
    m_desktop.endProgram();
}

} // namespace vorna
