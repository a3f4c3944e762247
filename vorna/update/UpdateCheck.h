#pragma once

#include "common/core/VersionText.h"
#include "common/update/Inet.h"

#include <QString>

#include <functional>

namespace vorna {

class Desktop;

// The catalogue's update check: fetches update.upd into the program folder, compares its version
// with the running one as text, and either says that no update is needed or starts the updater
// and ends the catalogue.
class UpdateCheck
{
public:
    // Shows a progress text in the main window's status bar.
    using StatusPanel = std::function<void(const QString &)>;

    UpdateCheck(Desktop &desktop, Inet &Inet1, StatusPanel setStatus, QString runningVersion = versionText());

    // Runs the check against the URL of update.upd.
    void Comprueba_Version(const QString &URL);

    // The fetch of update.upd takes at most a minute in all, however slowly its bytes come, and
    // a body over update_file::maximumSize fails it (the update.upd already there stays).
    static constexpr int updateFileTotalTimeout = 60 * 1000;
    static TransferLimits updateFileLimits();
    void setLimits(const TransferLimits &limits) { m_limits = limits; }

private:
    Desktop &m_desktop;
    Inet &m_inet;
    StatusPanel m_setStatus;
    QString m_runningVersion;
    TransferLimits m_limits = updateFileLimits();
};

} // namespace vorna
