// A picture drawn from a library without GUI: the call its gate must refuse.
#include <QImage>

void vornaGateDrawingProbe()
{
    QImage(1, 1, QImage::Format_RGB32).fill(Qt::black);
}
