#pragma once

#include "vorna/covers/OfferedPicture.h"

#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QMimeData;

namespace vorna::covers {

// Takes what is dropped on a cover box, or pasted into it with the keyboard's paste (Ctrl+V)
// while it has the focus: one local file, unless it is one the main window loads itself, or else
// picture data. A drop is handed on once it has ended, so that the program it came from is not
// kept waiting.
class CoverBoxDrop : public QObject
{
    Q_OBJECT

public:
    // Either the file or the picture is given.
    using Take = std::function<void(const QString &file, const OfferedPicture &picture)>;

    CoverBoxDrop(QLabel &box, Take take);

    // Whether the data offers what a box takes.
    static bool offersCover(const QMimeData &data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel &m_box;
    Take m_take;
};

} // namespace vorna::covers
