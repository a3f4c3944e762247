#include "common/QtDesktop.h"
#include "common/SpanishTranslation.h"
#include "vorna/catalogue/Form1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    vorna::installSpanishTranslation(application);
    vorna::QtDesktop desktop;
    vorna::Form1 form(desktop);
    desktop.setParentWindow(&form);
    form.show();
    return application.exec();
}
