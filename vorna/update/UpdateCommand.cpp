#include "vorna/update/UpdateCommand.h"

#include "vorna/catalogue/controls/CommandContext.h"

#include "common/desktop/Desktop.h"
#include "common/desktop/PackagedUpdate.h"
#include "common/update/Inet.h"
#include "common/update/UpdateLocation.h"
#include "vorna/update/UpdateCheck.h"

#include <QEvent>
#include <QLabel>
#include <QMainWindow>

namespace vorna {

namespace {

// While the check runs, closing the window cancels its transfer at once; the window's own close
// handling then runs as it always does.
class CloseCancelsTransfer : public QObject
{
public:
    CloseCancelsTransfer(QWidget &window, Inet &inet)
        : m_window(window)
        , m_inet(inet)
    {
        m_window.installEventFilter(this);
    }
    ~CloseCancelsTransfer() override { m_window.removeEventFilter(this); }

    bool closed() const { return m_closed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::Close) {
            m_closed = true;
            m_inet.Cancel();
        }
        return false;
    }

private:
    QWidget &m_window;
    Inet &m_inet;
    bool m_closed = false;
};

} // namespace

UpdateCommand::UpdateCommand(CommandContext &context)
    : m_context(context)
{ }

UpdateCommand::~UpdateCommand() = default;

Inet &UpdateCommand::transferControl()
{
    if (!m_inet) {
        // One of the window's controls, made on first use.
        m_inet = std::make_unique<Inet>(&m_context.window);
        m_inet->setObjectName(QStringLiteral("Inet1"));
    }
    return *m_inet;
}

void UpdateCommand::Actualiza_Internet_Click()
{
    if (leaveUpdatesToPackageManager(m_context.desktop))
        return;
    // The check may hand over to the updater and end the program: what was typed is stored first.
    if (!m_context.storeBeforeClosing())
        return;
    const UpdateLocation location = UpdateLocation::read(m_context.desktop.programFolder());
    Inet &inet = transferControl();
    const CloseCancelsTransfer closing(m_context.window, inet);
    UpdateCheck check(m_context.desktop, inet, [this](const QString &text) { m_context.panel(3)->setText(text); });
    check.Comprueba_Version(location.url(QStringLiteral("update.upd")));
    // Closed during the check, which the close has cancelled: the program ends as Salir ends it.
    if (closing.closed())
        m_context.endProgram();
}

} // namespace vorna
