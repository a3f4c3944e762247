#include "vorna/covers/Form2.h"

#include "ui_Form2.h"

#include "common/core/ChosenFile.h"
#include "vorna/catalogue/controls/ScreenFit.h"
#include "vorna/catalogue/engine/FailureStyle.h"
#include "vorna/covers/CoverPicture.h"
#include "vorna/covers/core/Basico.h"
#include "vorna/covers/core/CoverSide.h"
#include "vorna/covers/decoder/CoverDecoder.h"

#include <QPixmap>
#include <QWindow>

namespace vorna {

namespace {

constexpr int TwipsPerPixel = 15;

} // namespace

Form2::Form2(QWidget *parent)
    : QDialog(parent,
        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_ui(std::make_unique<Ui::Form2>())
    , m_file(Basico::fichero_caratula)
{
    m_ui->setupUi(this);
    setFixedSize(size());
}

Form2::~Form2() = default;

QSize Form2::outerSize(int side)
{
    const int width = covers::isFront(side) ? 7575 : 9575;
    return QSize(width, 7920) / TwipsPerPixel;
}

void Form2::setUpFor(int side)
{
    setWindowTitle(covers::sideWord(side));
    // Smaller in proportion where the design size does not fit the screen.
    m_outer = fittedOuterSize(outerSize(side), parentWidget() ? parentWidget()->screen() : screen());
    fitOuterSize();
}

QSize Form2::frameExtent() const
{
    // The window system's own margins: the widget's frame geometry may not know them yet.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    return QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

void Form2::fitOuterSize()
{
    if (!m_outer.isValid())
        return;
    const QSize client = m_outer - frameExtent();
    if (size() != client)
        setFixedSize(client);
}

void Form2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fitOuterSize();
    moveIntoScreen(*this);
}

void Form2::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    fitOuterSize();
}

bool Form2::event(QEvent *event)
{
    // A window manager tells the frame's size once the window is up, at the latest when it
    // activates it; a frame that then sticks out of the screen is moved into it.
    if (event->type() == QEvent::WindowActivate) {
        fitOuterSize();
        if (!m_placed)
            moveIntoScreen(*this);
        m_placed = true;
    }
    return QDialog::event(event);
}

void Form2::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    Form_Paint();
}

void Form2::Form_Paint()
{
    m_ui->Image1->setGeometry(QRect(QPoint(0, 0), size() + frameExtent()));
    ChosenFile file(m_file, covers::MaxCoverFileBytes);
    QByteArray bytes;
    if (file.isOpen())
        failure::skipStep([&] { bytes = file.readAll(); });
    // Setting the same picture again would only ask for another paint.
    if (m_shown && *m_shown == bytes)
        return;
    m_shown = bytes;
    // Decoded at the size shown: a large cover decoded whole could exceed the image size limit.
    const QImage picture = covers::decodeCover(bytes, m_ui->Image1->size() * devicePixelRatioF());
    m_ui->Image1->setPixmap(QPixmap::fromImage(picture));
}

} // namespace vorna
