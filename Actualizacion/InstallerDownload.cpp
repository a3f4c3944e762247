#include "Actualizacion/InstallerDownload.h"

#include "Actualizacion/Minisign.h"
#include "common/DescargaFichero.h"
#include "common/Desktop.h"
#include "common/ProgramFolder.h"
#include "common/UpdateLocation.h"

#include <QFile>

namespace vorna {

InstallerDownload::InstallerDownload() = default;

QString InstallerDownload::installerName()
{
    return executableName(QStringLiteral("update_vorna"));
}

QString InstallerDownload::signatureName()
{
    return installerName() + QStringLiteral(".minisig");
}

QString InstallerDownload::installerPath() const
{
    return inFolder(m_folder.path(), installerName());
}

bool InstallerDownload::fetch(Inet &Inet1, const UpdateLocation &location, const std::function<void()> &reportFailure)
{
    if (!m_folder.isValid()) {
        if (reportFailure)
            reportFailure();
        return false;
    }
    const QString folder = m_folder.path();
    return Descarga_Fichero(Inet1, location.url(installerName()), folder, reportFailure)
        && Descarga_Fichero(Inet1, location.url(signatureName()), folder, reportFailure);
}

bool InstallerDownload::verify(const QString &publicKey, QString *why) const
{
    QFile signature(inFolder(m_folder.path(), signatureName()));
    if (!signature.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("the signature file cannot be read");
        return false;
    }
    return minisign::verifyFile(installerPath(), signature.readAll(), publicKey, why);
}

std::optional<int> InstallerDownload::run(Desktop &desktop, const QString &installFolder) const
{
    if (!QFile::setPermissions(installerPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return std::nullopt;
    return desktop.runProgram(installerPath(), Desktop::Window::Hidden, installFolder);
}

} // namespace vorna
