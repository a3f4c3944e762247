#include "vorna/catalogue/Form1.h"

#include "common/Desktop.h"
#include "common/Inet.h"
#include "common/UpdateLocation.h"
#include "vorna/update/UpdateCheck.h"

#include <QLabel>

namespace vorna {

namespace {

// The window's transfer control, made on first use and kept for the window's life.
Inet &transferControl(Form1 &form)
{
    auto *inet = form.findChild<Inet *>(QStringLiteral("Inet1"), Qt::FindDirectChildrenOnly);
    if (!inet) {
        inet = new Inet(&form);
        inet->setObjectName(QStringLiteral("Inet1"));
    }
    return *inet;
}

} // namespace

void Form1::Actualiza_Internet_Click()
{
    runCommand([this] {
        const UpdateLocation location = UpdateLocation::read(desktop().programFolder());
        UpdateCheck check(desktop(), transferControl(*this), [this](const QString &text) { panel(3)->setText(text); });
        check.Comprueba_Version(location.url(QStringLiteral("update.upd")));
    });
}

} // namespace vorna
