#include "Actualizacion/Form1.h"
#include "common/QtDesktop.h"
#include "common/SpanishTranslation.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    vorna::installSpanishTranslation(application);
    vorna::QtDesktop desktop;
    vorna::updater::Form1 form(desktop);
    desktop.setParentWindow(&form);
    if (!form.Form_Load())
        return 1;
    form.show();
    return application.exec();
}
