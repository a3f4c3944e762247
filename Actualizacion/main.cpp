#include "Actualizacion/Form1.h"
#include "InstallDirs.h"
#include "common/core/InstallLayout.h"
#include "common/core/InterruptedInstall.h"
#include "common/desktop/PackagedUpdate.h"
#include "common/desktop/QtDesktop.h"
#include "common/desktop/SpanishTranslation.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // An update's install that was cut short is finished or undone before anything else.
    vorna::finishInterruptedInstall(vorna::executableFolder());
    QApplication application(argc, argv);
    vorna::installSpanishTranslation(application);
    vorna::QtDesktop desktop;
    // Installed, the package manager updates the program: the updater starts nothing.
    desktop.setLayout(
        vorna::InstallLayout::detect(QCoreApplication::applicationDirPath(), QStringLiteral(VORNA_SHARE_FROM_LIBEXEC)));
    if (vorna::leaveUpdatesToPackageManager(desktop))
        return 0;
    vorna::updater::Form1 form(desktop);
    desktop.setParentWindow(&form);
    if (!form.Form_Load())
        return 1;
    form.show();
    return application.exec();
}
