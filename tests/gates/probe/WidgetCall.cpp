// A widget shown from below the window: the call every gate must refuse.
#include <QWidget>

void vornaGateWidgetProbe()
{
    (new QWidget)->show();
}
