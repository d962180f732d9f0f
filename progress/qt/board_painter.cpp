/*
 * Lays out and draws a board picture at the largest size its area allows. boardGeometry finds one
 * square's side and places the title, board and legend by it; paintBoard then draws into those
 * rectangles from back to front, so that fills lie under lines and lines under numbers. The number
 * of legend entries decides the height, which is why boardGeometry and boardHeightForWidth both
 * take it from heightInSquares. A new band in the picture has to be added there as well as in the
 * geometry.
 */
#include "progress/qt/board_painter.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainterPath>

namespace tivirim::progress::qt {

namespace {

// The sizes of the picture, in squares.
constexpr double titleHeight = 0.6;
constexpr double rankWidth = 0.4;
constexpr double rightMargin = 0.1;
constexpr double fileHeight = 0.42;
constexpr double legendGap = 0.12;
constexpr double legendRow = 0.46;
constexpr int legendColumns = 3;
// 8.5 squares in all; the title and the legend span the same width as the board with its ranks and
// margin.
constexpr double width = rankWidth + 8 + rightMargin;

int legendRows(const BoardPicture& picture)
{
    // Rounds up to whole rows: seven entries give (7 + 2) / 3 = 3, and an empty legend gives 0.
    return int(picture.legend.size() + legendColumns - 1) / legendColumns;
}

double heightInSquares(const BoardPicture& picture)
{
    return titleHeight + 8 + fileHeight + legendGap + legendRows(picture) * legendRow;
}

QFont sized(const QFont& family, double pixels, bool bold = false)
{
    QFont font = family;
    // A pixel size must be above 0, which rounding would break on a very small board.
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    font.setBold(bold);
    return font;
}

const QColor ink(0x21, 0x21, 0x21);
const QColor softInk(0x42, 0x42, 0x42);

// The number of a square, under the coordinate in its corner. A share
// comes with its count on a line under it, smaller, the same on every
// square of the board: «67 %» over «· 3».
constexpr double valueSize = 0.27;
constexpr double shareSize = 0.25;
constexpr double countSize = 0.22;
constexpr double valueRoom = 0.9;  // of the square's width

const QString countGap = QStringLiteral(" · ");

void paintValue(QPainter& painter, const QRectF& rect, const SquarePicture& square, const QFont& family)
{
    const double s = rect.width();
    painter.setPen(ink);
    // Without a count the number stands alone, a little larger, its box lowered to keep clear of
    // the coordinate in the corner.
    if (square.count.isEmpty()) {
        painter.setFont(sized(family, valueSize * s, true));
        painter.drawText(rect.adjusted(0, 0.1 * s, 0, 0), Qt::AlignCenter, square.value);
        return;
    }
    const QString under = QStringLiteral("· ") + square.count;
    // A count of thousands shrinks both lines to fit the square.
    double scale = 1.0;
    const double shareWidth = QFontMetricsF(sized(family, shareSize * s, true)).horizontalAdvance(square.value);
    const double countWidth = QFontMetricsF(sized(family, countSize * s)).horizontalAdvance(under);
    const double widest = std::max(shareWidth, countWidth);
    if (widest > valueRoom * s)
        scale = valueRoom * s / widest;
    painter.setFont(sized(family, shareSize * s * scale, true));
    // The two boxes overlap slightly (0.30 to 0.66, then from 0.62), but the share is centred in
    // its box and the count starts at the top of its own.
    painter.drawText(QRectF(rect.left(), rect.top() + 0.3 * s, s, 0.36 * s), Qt::AlignCenter, square.value);
    painter.setPen(softInk);
    painter.setFont(sized(family, countSize * s * scale));
    painter.drawText(QRectF(rect.left(), rect.top() + 0.62 * s, s, 0.3 * s), Qt::AlignHCenter | Qt::AlignTop, under);
}

}  // namespace

QString squareText(const SquarePicture& square)
{
    return square.count.isEmpty() ? square.value : square.value + countGap + square.count;
}

BoardGeometry boardGeometry(const QRectF& area, const BoardPicture& picture)
{
    BoardGeometry g;
    // The tighter of the two directions decides the side. An area of negative size gives 0, on
    // which paintBoard draws nothing.
    const double s = std::max(0.0, std::min(area.width() / width, area.height() / heightInSquares(picture)));
    g.square = s;
    const double left = area.left() + (area.width() - width * s) / 2;
    const double top = area.top();
    g.title = QRectF(left, top, width * s, titleHeight * s);
    g.board = QRectF(left + rankWidth * s, top + titleHeight * s, 8 * s, 8 * s);
    g.legend = QRectF(left, g.board.bottom() + (fileHeight + legendGap) * s, width * s,
                      legendRows(picture) * legendRow * s);
    return g;
}

double boardHeightForWidth(double areaWidth, const BoardPicture& picture)
{
    // At this height both limits in boardGeometry agree and the picture fills the width: 850 wide
    // with a legend of seven gives a side of 100 and a height of 1052.
    return areaWidth / width * heightInSquares(picture);
}

QRectF squareRect(const BoardGeometry& g, Cell cell)
{
    const int column = cell % 8;
    const int row = cell / 8;
    // Row 0 is at the bottom while y grows downward, hence 7 - row: cell 0 lands bottom left and
    // cell 63 top right.
    return QRectF(g.board.left() + column * g.square, g.board.top() + (7 - row) * g.square, g.square, g.square);
}

void paintBoard(QPainter& painter, const QRectF& area, const BoardPicture& picture, const QFont& family)
{
    const BoardGeometry g = boardGeometry(area, picture);
    const double s = g.square;
    // Returns before save(), so that each save() is matched by the restore() at the end.
    if (s <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    // The title, cut short with an ellipsis when the board is narrow.
    const QFont titleFont = sized(family, 0.29 * s, true);
    painter.setFont(titleFont);
    painter.setPen(ink);
    const QString title = QFontMetricsF(titleFont).elidedText(picture.title, Qt::ElideRight, g.title.width());
    painter.drawText(g.title.adjusted(0, 0, 0, -0.1 * s), Qt::AlignLeft | Qt::AlignVCenter, title);

    // The squares, flat, with thin white lines between them.
    painter.setPen(Qt::NoPen);
    for (Cell cell = 0; cell < 64; ++cell)
        painter.fillRect(squareRect(g, cell), picture.squares[std::size_t(cell)].fill);
    // Drawn after all the fills, which would otherwise cover half of each line. The lower limit of
    // 1 keeps the lines from thinning away on a small board.
    painter.setPen(QPen(Qt::white, std::max(1.0, 0.03 * s)));
    for (int i = 1; i < 8; ++i) {
        painter.drawLine(QPointF(g.board.left() + i * s, g.board.top()), QPointF(g.board.left() + i * s, g.board.bottom()));
        painter.drawLine(QPointF(g.board.left(), g.board.top() + i * s), QPointF(g.board.right(), g.board.top() + i * s));
    }
    // The frame comes after the white lines and covers their ends.
    painter.setPen(QPen(QColor(0x75, 0x75, 0x75), std::max(1.0, 0.025 * s)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(g.board);

    // The tour's line through the squares' middles, under the numbers.
    if (picture.path.size() > 1) {
        QPainterPath line;
        line.moveTo(squareRect(g, picture.path.front()).center());
        for (std::size_t i = 1; i < picture.path.size(); ++i)
            line.lineTo(squareRect(g, picture.path[i]).center());
        // Partly transparent, so that the squares' colours show through the line.
        painter.setPen(QPen(QColor(0x1e, 0x5a, 0xa0, 0xb0), std::max(1.0, 0.06 * s), Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
        painter.drawPath(line);
        painter.setPen(Qt::NoPen);
        // An oval in the square's own colour breaks the line behind the number, which is drawn
        // later. The two sizes are radii, so it measures 0.54 by 0.44 of a square.
        for (Cell cell : picture.path) {
            painter.setBrush(picture.squares[std::size_t(cell)].fill);
            painter.drawEllipse(squareRect(g, cell).center(), 0.27 * s, 0.22 * s);
        }
        painter.setBrush(Qt::NoBrush);
    }

    // Each square's coordinate in its corner and its number in its middle.
    const QFont coordinateFont = sized(family, 0.21 * s);
    for (Cell cell = 0; cell < 64; ++cell) {
        const SquarePicture& square = picture.squares[std::size_t(cell)];
        const QRectF rect = squareRect(g, cell);
        // Pen and font are set again for each square because paintValue changes both.
        painter.setPen(softInk);
        painter.setFont(coordinateFont);
        painter.drawText(rect.adjusted(0.07 * s, 0.04 * s, 0, 0), Qt::AlignLeft | Qt::AlignTop, square.coordinate);
        if (!square.value.isEmpty())
            paintValue(painter, rect, square, family);
    }

    // The files under the board and the ranks beside it.
    painter.setFont(sized(family, 0.26 * s));
    painter.setPen(softInk);
    // i counts files from the left and ranks from the bottom, as squareRect places the cells.
    for (int i = 0; i < 8; ++i) {
        painter.drawText(QRectF(g.board.left() + i * s, g.board.bottom(), s, fileHeight * s), Qt::AlignCenter,
                         picture.files[std::size_t(i)]);
        painter.drawText(QRectF(g.board.left() - rankWidth * s, g.board.top() + (7 - i) * s, rankWidth * s, s),
                         Qt::AlignCenter, picture.ranks[std::size_t(i)]);
    }

    // The legend: a swatch and its words, three to a row.
    const QFont legendFont = sized(family, 0.25 * s);
    painter.setFont(legendFont);
    const QFontMetricsF metrics(legendFont);
    const double columnWidth = g.legend.width() / legendColumns;
    for (std::size_t i = 0; i < picture.legend.size(); ++i) {
        const LegendEntry& entry = picture.legend[i];
        // Entries fill the rows from left to right: entry 4, counted from 0, stands in the second
        // column of the second row.
        const double x = g.legend.left() + rankWidth * s * 0.5 + double(i % legendColumns) * columnWidth;
        const double y = g.legend.top() + double(i / legendColumns) * legendRow * s;
        // Worked out even for an entry without a colour, since the words are placed from its right
        // edge and so line up with the others.
        const QRectF swatch(x, y + 0.08 * s, 0.3 * s, 0.3 * s);
        // An entry with no colour explains the squares' words, not a colour.
        if (entry.colour.isValid()) {
            painter.setPen(QPen(QColor(0x75, 0x75, 0x75), std::max(1.0, 0.02 * s)));
            painter.setBrush(entry.colour);
            painter.drawRect(swatch);
        }
        painter.setPen(softInk);
        // The last entry, alone on its row, takes the row's width.
        const bool alone = i + 1 == picture.legend.size() && i % legendColumns == 0;
        // The half square taken off makes up for the swatch and the gap after it, 0.42 together.
        // Words longer than the room are cut with an ellipsis.
        const double room = alone ? g.legend.width() - 0.5 * s : columnWidth - 0.5 * s;
        const QRectF words(swatch.right() + 0.12 * s, y, room, legendRow * s);
        painter.drawText(words, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(entry.text, Qt::ElideRight, words.width()));
    }
    painter.restore();
}

}  // namespace tivirim::progress::qt
