/*
 * Lets a cover box take a local file or picture data, by drop or by paste, through an event filter
 * on its label. offersCover decides whether the data is wanted, then either the file path or the
 * picture goes to the take callback. A drop calls it from the event loop afterwards, a paste at
 * once.
 */
#include "vorna/covers/CoverBoxDrop.h"

#include "vorna/catalogue/controls/DroppedFile.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>

namespace vorna::covers {

namespace {

// Once offersCover has agreed, an empty result means that no file was named, so the callers turn
// to the picture data.
QString coverFile(const QMimeData &data)
{
    const QString file = droppedLocalFile(data);
    return droppedFileKind(file) == DroppedKind::Other ? file : QString();
}

} // namespace

CoverBoxDrop::CoverBoxDrop(QLabel &box, Take take)
    : QObject(&box)
    , m_box(box)
    , m_take(std::move(take))
{
    box.setAcceptDrops(true);
    box.installEventFilter(this);
}

bool CoverBoxDrop::offersCover(const QMimeData &data)
{
    // A file the window loads is left to the window.
    const QString file = droppedLocalFile(data);
    // A named file decides alone: one of a kind the window loads is refused even if the data also
    // carries a picture.
    if (!file.isEmpty())
        return droppedFileKind(file) == DroppedKind::Other;
    return offersPicture(data);
}

bool CoverBoxDrop::eventFilter(QObject *watched, QEvent *event)
{
    // isEnabled is also false while a parent widget is disabled.
    if (watched != &m_box || !m_box.isEnabled())
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!drag->mimeData() || !offersCover(*drag->mimeData()))
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!drop->mimeData() || !offersCover(*drop->mimeData()))
            return false;
        const QString file = coverFile(*drop->mimeData());
        // Read before queuing, since the mime data need not outlive the drop; the lambda keeps
        // copies.
        const OfferedPicture picture = file.isEmpty() ? takePicture(*drop->mimeData()) : OfferedPicture();
        drop->acceptProposedAction();
        QMetaObject::invokeMethod(
            this, [this, file, picture] { m_take(file, picture); }, Qt::QueuedConnection);
        return true;
    }
    case QEvent::ShortcutOverride:
        // The box's paste comes before a shortcut of the window on the same keys.
        if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
            return false;
        // Accepting the override makes Qt deliver the keys as the KeyPress handled below.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
            return false;
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        if (data && offersCover(*data)) {
            const QString file = coverFile(*data);
            OfferedPicture picture = file.isEmpty() ? takePicture(*data) : OfferedPicture();
            // CoverCommands::dropCover reports a refused picture only when this is set.
            picture.pasted = true;
            m_take(file, picture);
        }
        // The paste keys are consumed even when the clipboard holds nothing usable.
        return true;
    }
    default:
        return false;
    }
}

} // namespace vorna::covers
