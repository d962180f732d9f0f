// Painting a board picture into a rectangle: the title, the squares with
// their coordinates and numbers, the files and ranks, the tour's line and
// the legend. Everything is measured in the square's size, so that the
// window at any scale and the PDF page get the same picture.
#pragma once

#include <QFont>
#include <QPainter>
#include <QRectF>

#include "progress/qt/board_pictures.h"

namespace tivirim::progress::qt {

struct BoardGeometry {
    double square = 0;  // a square's side
    QRectF title;
    QRectF board;       // the 8 × 8 squares
    QRectF legend;
};

// The largest picture that fits the area, at its top and centred across.
BoardGeometry boardGeometry(const QRectF& area, const BoardPicture& picture);
// The height the picture takes at a width.
double boardHeightForWidth(double width, const BoardPicture& picture);
// A square's rectangle, by its place on the screen.
QRectF squareRect(const BoardGeometry& geometry, Cell cell);

// A square's number as it reads: the number, and beside it the answers it
// stands on where it has them («67 % · 3»).
QString squareText(const SquarePicture& square);

// family: the font whose face the texts take; their sizes follow the squares.
void paintBoard(QPainter& painter, const QRectF& area, const BoardPicture& picture, const QFont& family);

}  // namespace tivirim::progress::qt
