// A board picture in the window. It takes the keyboard focus by Tab so that
// a screen reader reads its title and its description.
#pragma once

#include <QRectF>
#include <QWidget>

#include "progress/qt/board_painter.h"

namespace tivirim::progress::qt {

class BoardView : public QWidget {
    Q_OBJECT
public:
    explicit BoardView(QWidget* parent = nullptr);

    void setPicture(const BoardPicture& picture);
    const BoardPicture& picture() const { return picture_; }
    // Where a square is drawn, in the widget's own coordinates.
    QRectF squareRect(Cell cell) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF area() const;

    BoardPicture picture_;
};

}  // namespace tivirim::progress::qt
