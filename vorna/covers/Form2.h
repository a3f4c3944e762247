#pragma once

#include <QByteArray>
#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class Form2;
}

namespace vorna {

// The enlarged cover: a fixed-size tool window whose one image control shows a picture file,
// the cover temp file unless told otherwise, stretched over the whole window and read again on
// every paint.
class Form2 : public QDialog
{
    Q_OBJECT

public:
    explicit Form2(QWidget *parent = nullptr);
    ~Form2() override;

    // Title and outer size (frame and title bar included) for a cover side.
    void setUpFor(int side);
    static QSize outerSize(int side);
    // The file shown; an empty path shows no picture.
    void setPictureFile(const QString &path) { m_file = path; }

    void Form_Paint();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Keeps the outer size as set while the window system reports its frame.
    void fitOuterSize();
    // What the frame and title bar add to the client area's size.
    QSize frameExtent() const;

    std::unique_ptr<Ui::Form2> m_ui;
    QSize m_outer;
    QString m_file;
    std::optional<QByteArray> m_shown; // the file content that Image1 shows
    bool m_placed = false; // kept on the screen once the window system has placed it
};

} // namespace vorna
