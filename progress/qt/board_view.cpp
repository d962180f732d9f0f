/*
 * Shows one board picture in a widget that keeps its own copy. setPicture hands the picture's
 * words to the screen reader and the tool tip, then asks for a new layout and a repaint. Sizing,
 * painting and squareRect all work from that copy and the same frame width, so they agree on where
 * the board lies.
 */
#include "progress/qt/board_view.h"

#include <cmath>

#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace tivirim::progress::qt {

namespace {

// A square's side at the smallest and the usual size, in
// device-independent pixels.
constexpr int smallestSquare = 34;
constexpr int usualSquare = 46;
constexpr int frame = 3;  // room for the focus frame

}  // namespace

BoardView::BoardView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void BoardView::setPicture(const BoardPicture& picture)
{
    picture_ = picture;
    setAccessibleName(picture.title);
    setAccessibleDescription(picture.description);
    setToolTip(picture.description);
    // The legend's row count changes the height needed, so the layout has to ask again; update()
    // alone would only repaint at the old size.
    updateGeometry();
    update();
}

QRectF BoardView::area() const
{
    return QRectF(rect()).adjusted(frame, frame, -frame, -frame);
}

QRectF BoardView::squareRect(Cell cell) const
{
    // The qt:: is needed: a plain squareRect would find this member instead of the painter's
    // function.
    return qt::squareRect(boardGeometry(area(), picture_), cell);
}

int BoardView::heightForWidth(int width) const
{
    // The frame comes off both sides before the sum and goes back on after it. Rounding up keeps a
    // lost fraction of a pixel from shrinking the squares.
    return int(std::ceil(boardHeightForWidth(width - 2 * frame, picture_))) + 2 * frame;
}

QSize BoardView::sizeHint() const
{
    // 8.5 squares of 46 make 391, and with the frame 397.
    const int width = int(8.5 * usualSquare) + 2 * frame;
    return QSize(width, heightForWidth(width));
}

QSize BoardView::minimumSizeHint() const
{
    const int width = int(8.5 * smallestSquare) + 2 * frame;
    return QSize(width, heightForWidth(width));
}

void BoardView::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    paintBoard(painter, area(), picture_, font());
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = palette().color(QPalette::Window);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}

}  // namespace tivirim::progress::qt
