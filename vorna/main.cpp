#include "InstallDirs.h"
#include "common/core/CommandLine.h"
#include "common/core/InstallLayout.h"
#include "common/core/InterruptedInstall.h"
#include "common/core/RuntimeError.h"
#include "common/core/TerminationSignals.h"
#include "common/core/UserDataFolder.h"
#include "common/desktop/QtDesktop.h"
#include "common/desktop/SpanishTranslation.h"
#include "common/icon/ProgramIcon.h"
#include "vorna/catalogue/window/Form1.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // An update's install that was cut short is finished or undone before anything else.
    vorna::finishInterruptedInstall(vorna::executableFolder());
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const auto answer = vorna::answerCommandLine(arguments)) {
        std::fputs(answer->text.toLocal8Bit().constData(), answer->toStandardError ? stderr : stdout);
        return answer->exitCode;
    }

    QApplication application(argc, argv);
    vorna::installSpanishTranslation(application);
    vorna::QtDesktop desktop;
    const auto layout
        = vorna::InstallLayout::detect(QCoreApplication::applicationDirPath(), QStringLiteral(VORNA_SHARE_FROM_BIN));
    if (layout.installed()) {
        try {
            vorna::prepareUserDataFolder(layout.programFolder, layout.shareFolder);
        } catch (const vorna::RuntimeError &error) {
            desktop.message({ error.description(), vorna::CommandContext::applicationTitle(), QMessageBox::Critical,
                QMessageBox::Ok });
            return 1;
        }
    }
    desktop.setLayout(layout);
    vorna::Form1 form(desktop);
    form.setWindowIcon(vorna::programIcon());
    desktop.setParentWindow(&form);
    // A logout or shutdown stores what was typed and ends as Salir does.
    const vorna::TerminationSignals termination;
    QObject::connect(&termination, &vorna::TerminationSignals::received, &form, &vorna::Form1::endSession);
    form.show();
    return application.exec();
}
