// A widget shown from below the window: the call every gate must refuse.
#include <QWidget>

void vornaGateProbe()
{
    (new QWidget)->show();
}
