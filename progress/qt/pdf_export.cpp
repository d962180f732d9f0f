/*
 * Lays a player's page or a table of rows down on A4 sheets, as a PDF file or as images. Content
 * is written from top to bottom through Sheet, which keeps the current height on the page and
 * turns to a new sheet when a piece does not fit. writePdf and drawSheets run the same content
 * twice, first to learn the number of sheets and then to draw with that number at each foot, so
 * the layout functions must give the same result both times. Lengths are in units of a hundredth
 * of the sheet's width, which lets one layout serve any resolution.
 */
#include "progress/qt/pdf_export.h"

#include <algorithm>
#include <functional>
#include <memory>

#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QDate>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "progress/qt/board_painter.h"
#include "progress/qt/page_numbers.h"
#include "progress/qt/progress_charts.h"

namespace tivirim::progress::qt {

namespace {

constexpr int resolution = 300;  // dots per inch of the page's coordinates

// Writes down the page, moving on to a new sheet when the next piece does
// not fit.
class Sheet {
public:
    // sheets: how many there will be, for the numbers at their feet; 0 on
    // the first pass, which only counts them.
    // nextSheet: turns to a new sheet, the painter on it.
    Sheet(QPainter& painter, QSizeF size, std::function<void()> nextSheet, int sheets)
        : painter_(painter), nextSheet_(std::move(nextSheet)), sheets_(sheets)
    {
        // Must come before height_ is worked out, because unit() is taken from it.
        width_ = size.width();
        family_ = QApplication::font();
        // The foot of each sheet holds its number.
        height_ = size.height() - 4 * unit();
    }

    // The number of the sheet being written, which is the total once all content has been laid
    // down.
    int sheets() const { return sheet_; }

    // The number at the foot of the sheet being written; the last sheet's
    // is written when the PDF ends.
    void foot()
    {
        // Skipping the foot on the counting pass cannot change the count: the foot lies below
        // height_ and does not move y_.
        if (sheets_ == 0)
            return;
        painter_.setFont(font(1.6));
        painter_.setPen(QColor(0x61, 0x61, 0x61));
        // The strip runs from one unit below the content to the sheet's very end, height_ + 4
        // units, which is the room the constructor set aside.
        painter_.drawText(QRectF(0, height_ + unit(), width_, 3 * unit()), Qt::AlignRight | Qt::AlignBottom,
                          QStringLiteral("Лист %1 из %2").arg(sheet_).arg(sheets_));
    }

    // The order matters: the foot belongs to the sheet being left and needs its number, so it is
    // drawn before the turn. y_ is reset before onNewSheet_ runs, since that draws at y_ and calls
    // need() itself; at y_ = 0 need() does not turn again, so the two cannot chase each other.
    void newSheet()
    {
        foot();
        nextSheet_();
        ++sheet_;
        y_ = 0;
        if (onNewSheet_)
            onNewSheet_();
    }

    double width() const { return width_; }
    double unit() const { return width_ / 100.0; }

    // Sizes are in pixels of the device, so text keeps its proportion to the sheet. On a portrait
    // PDF page the 180 mm between the margins are about 2126 dots, a unit is about 21.3, and
    // font(2.0) is 42 pixels high. The floor of 1 is there because Qt refuses a pixel size of
    // zero.
    QFont font(double units, bool bold = false) const
    {
        QFont font = family_;
        font.setPixelSize(std::max(1, int(units * unit())));
        font.setBold(bold);
        return font;
    }

    // Room for height more, on a new sheet when this one is full.
    void need(double height)
    {
        // At the top of a sheet a piece is accepted whatever its height: a new sheet would offer
        // no more room, and turning would only leave an empty one behind.
        if (y_ > 0 && y_ + height > height_)
            newSheet();
    }

    void text(const QString& words, double units, bool bold = false, QColor colour = QColor(0x21, 0x21, 0x21))
    {
        const QFont f = font(units, bold);
        const QRectF room(0, 0, width_, height_);
        // Measured with the painter's own device, so that the height reserved agrees with the
        // wrapping when the words are drawn. The block is kept whole and is not split between
        // sheets.
        const QRectF bounds = QFontMetricsF(f, painter_.device()).boundingRect(room, Qt::TextWordWrap, words);
        need(bounds.height());
        // Font and pen are set after need(), because a turn of the sheet draws the foot with its
        // own font and grey pen.
        painter_.setFont(f);
        painter_.setPen(colour);
        painter_.drawText(QRectF(0, y_, width_, bounds.height()), Qt::TextWordWrap, words);
        y_ += bounds.height();
    }

    // No check for room here. A gap that runs past the bottom makes the next piece turn the sheet,
    // and the gap is then dropped as y_ starts again from 0.
    void gap(double units) { y_ += units * unit(); }

    // Boards side by side, as wide as the sheet together.
    void boards(const std::vector<BoardPicture>& pictures)
    {
        const double between = 3 * unit();
        // Two boards with one gap of 3 units get (100 - 3) / 2 = 48.5 units each.
        const double each = (width_ - between * double(pictures.size() - 1)) / double(pictures.size());
        double tallest = 0;
        for (const BoardPicture& picture : pictures)
            tallest = std::max(tallest, boardHeightForWidth(each, picture));
        // The row moves to a new sheet as one piece, so boards meant to be compared stay side by
        // side.
        need(tallest);
        for (std::size_t i = 0; i < pictures.size(); ++i)
            paintBoard(painter_, QRectF(double(i) * (each + between), y_, each, tallest), pictures[i], family_);
        y_ += tallest;
    }

    // A table of at most five columns with fixed shares of the width; further cells are not drawn.
    // The shares add up to 1, so the last column ends at the sheet's right edge. The header is
    // written once, at the start, and is not repeated after a turn.
    void table(const QStringList& headers, const std::vector<QStringList>& rows)
    {
        static constexpr double shares[] = {0.32, 0.14, 0.14, 0.2, 0.2};
        const QFont plain = font(2.0);
        const QFont bold = font(2.0, true);
        const double rowHeight = 3.4 * unit();
        auto line = [&](const QStringList& cells, const QFont& f) {
            need(rowHeight);
            painter_.setFont(f);
            painter_.setPen(QColor(0x21, 0x21, 0x21));
            double x = 0;
            for (int c = 0; c < cells.size() && c < 5; ++c) {
                const double w = shares[c] * width_;
                // Half a unit is left free on either side, so a right-aligned number does not
                // touch the text of the next column.
                painter_.drawText(QRectF(x + unit() * 0.5, y_, w - unit(), rowHeight),
                                  (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, cells[c]);
                x += w;
            }
            y_ += rowHeight;
            // At least one dot thick, so that the rule does not vanish at a low resolution.
            painter_.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), std::max(1.0, unit() * 0.1)));
            painter_.drawLine(QPointF(0, y_), QPointF(width_, y_));
        };
        line(headers, bold);
        for (const QStringList& row : rows)
            line(row, plain);
    }

    // Drawn at a window's size, then scaled to the sheet's width.
    static constexpr QSizeF chartSize{760, 300};
    // 300 / 760 of the width, about 39.5 units. It has the same proportions as chartSize, so the
    // scaled chart fills its place with no bands beside it.
    double chartHeight() const { return width_ * chartSize.height() / chartSize.width(); }

    // Takes the chart over: the scene owns what is added to it and deletes it on return. The
    // caller must pass a chart made for this one call and not use it afterwards.
    void chart(QChart* chart)
    {
        const QSizeF size = chartSize;
        const double height = chartHeight();
        need(height);
        QGraphicsScene scene;
        scene.addItem(chart);
        chart->resize(size);
        scene.setSceneRect(QRectF(QPointF(0, 0), size));
        scene.render(&painter_, QRectF(0, y_, width_, height), QRectF(QPointF(0, 0), size));
        y_ += height;
    }

    // A table as wide as the sheet, its columns as their texts need, long
    // texts wrapped; its header again at the top of each new sheet.
    void wideTable(const QStringList& headers, const std::vector<QStringList>& rows)
    {
        // The size follows the sheet's width, so the same 1.15 units are about 2.1 mm on a
        // portrait sheet and 3.1 mm on a landscape one.
        const QFont plain = font(1.15);
        const QFont bold = font(1.15, true);
        const QFontMetricsF plainMetrics(plain, painter_.device());
        const QFontMetricsF boldMetrics(bold, painter_.device());
        const double pad = 0.5 * unit();
        const int columns = int(headers.size());
        // Each column's width: its longest text on one line, and at least
        // its longest word; squeezed towards the words when the sheet is
        // too narrow for all.
        std::vector<double> natural(std::size_t(columns), 0);
        std::vector<double> least(std::size_t(columns), 0);
        // Raises a column's two bounds to hold one more text, padding on both sides included.
        // Words are parted at spaces only, so a hyphenated word counts as one.
        const auto measure = [&](int c, const QString& text, const QFontMetricsF& metrics) {
            natural[std::size_t(c)] = std::max(natural[std::size_t(c)], metrics.horizontalAdvance(text) + 2 * pad);
            for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                least[std::size_t(c)] = std::max(least[std::size_t(c)], metrics.horizontalAdvance(word) + 2 * pad);
        };
        // A header wraps before a cell does: it asks only for its words.
        for (const QStringList& row : rows)
            for (int c = 0; c < columns && c < row.size(); ++c)
                measure(c, row[c], plainMetrics);
        // Runs after the cells, as it needs their widths. measure() also raises natural to the
        // whole header's length, and that is then undone: with cells 60 wide and a header 110 wide
        // whose longest word takes 70, the column asks for 70.
        for (int c = 0; c < columns; ++c) {
            const double cellNatural = natural[std::size_t(c)];
            measure(c, headers[c], boldMetrics);
            natural[std::size_t(c)] = std::max(cellNatural, least[std::size_t(c)]);
        }
        // Too wide for the sheet: the widest columns give way first, down to
        // a width they all share (never under their longest word), so that
        // a long note wraps before a date does.
        std::vector<double> widths = natural;
        // The table's width when no column may exceed cap, save to hold its longest word. It never
        // shrinks as cap grows, which is what lets the search below halve its range.
        const auto totalAt = [&](double cap) {
            double total = 0;
            for (int c = 0; c < columns; ++c)
                total += std::min(natural[std::size_t(c)], std::max(least[std::size_t(c)], cap));
            return total;
        };
        // The huge cap stands for no cap at all, so this asks whether the natural widths fit.
        if (totalAt(1e12) > width_) {
            double low = 0;
            double high = width_;
            // Fifty halvings bring the cap far below a dot's precision. With a sheet of 100,
            // natural widths 20, 30 and 90 and short words, the cap settles at 50 and the columns
            // get 20, 30 and 50. If even the longest words are too wide together, low stays 0 and
            // each column gets just its longest word.
            for (int i = 0; i < 50; ++i) {
                const double mid = (low + high) / 2;
                (totalAt(mid) > width_ ? high : low) = mid;
            }
            // Uses low, the side of the search that was found to fit, and not high, which may be a
            // little too wide.
            for (int c = 0; c < columns; ++c)
                widths[std::size_t(c)] = std::min(natural[std::size_t(c)], std::max(least[std::size_t(c)], low));
        }
        double total = 0;
        for (double w : widths)
            total += w;
        // Spare width is shared out equally: columns of 20, 20 and 30 on a sheet of 100 gain 10
        // each.
        if (total < width_)
            for (double& w : widths)
                w += (width_ - total) / double(columns);
        // A row as tall as its tallest wrapped cell.
        const auto rowHeight = [&](const QStringList& cells, const QFontMetricsF& metrics) {
            // Starts from one line's height, so a row of empty cells still has a visible height.
            // The inner width and the wrapping must match those used for drawing in line below, or
            // a cell's text would outgrow its row; 1e6 merely sets no limit on the height.
            double tallest = metrics.height();
            for (int c = 0; c < columns && c < cells.size(); ++c)
                tallest = std::max(tallest, metrics
                                                .boundingRect(QRectF(0, 0, widths[std::size_t(c)] - 2 * pad, 1e6),
                                                              Qt::TextWordWrap, cells[c])
                                                .height());
            return tallest + 2 * pad;
        };
        const auto line = [&](const QStringList& cells, const QFont& f, const QFontMetricsF& metrics, bool shaded) {
            const double h = rowHeight(cells, metrics);
            // Comes before anything is drawn, since it may turn the sheet and write the header
            // there through this same lambda. That changes y_, the font and the pen, so all three
            // are taken or set afterwards; shading goes first, to lie under the text.
            need(h);
            if (shaded)
                painter_.fillRect(QRectF(0, y_, width_, h), QColor(0xf2, 0xf2, 0xf2));
            painter_.setFont(f);
            painter_.setPen(QColor(0x21, 0x21, 0x21));
            double x = 0;
            for (int c = 0; c < columns && c < cells.size(); ++c) {
                const double w = widths[std::size_t(c)];
                painter_.drawText(QRectF(x + pad, y_ + pad, w - 2 * pad, h - 2 * pad),
                                  Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, cells[c]);
                x += w;
            }
            y_ += h;
            painter_.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), std::max(1.0, unit() * 0.08)));
            painter_.drawLine(QPointF(0, y_), QPointF(width_, y_));
        };
        const auto header = [&] { line(headers, bold, boldMetrics, false); };
        // Asks for the header and the first row together, so that the header is not left alone at
        // the foot of a sheet.
        need(rowHeight(headers, boldMetrics) + (rows.empty() ? 0 : rowHeight(rows.front(), plainMetrics)));
        header();
        // Set only once the header has been drawn; set earlier, a turn made by the need() above
        // would write it twice on the new sheet.
        onNewSheet_ = header;
        for (std::size_t r = 0; r < rows.size(); ++r)
            line(rows[r], plain, plainMetrics, r % 2 == 1);
        // The stored header refers to locals of this call, so it must not outlive it. Clearing it
        // also keeps the header off sheets begun by later content.
        onNewSheet_ = nullptr;
    }

private:
    // Not owned, and must outlive the Sheet. It may be ended and begun again on another device
    // between sheets, as drawSheets does.
    QPainter& painter_;
    std::function<void()> nextSheet_;
    int sheets_ = 0;
    // Starts at 1 because the caller has already begun the first sheet; nextSheet_ is called only
    // for those after it.
    int sheet_ = 1;
    std::function<void()> onNewSheet_;
    QFont family_;
    double width_ = 0;
    double height_ = 0;
    // How far down the sheet the next piece begins, in the painter's coordinates.
    double y_ = 0;
};

// Writes a PDF twice: once to count its sheets, then to the file with
// each sheet numbered. write(sheet) lays the content down.
bool writePdf(const QString& path, QPageLayout::Orientation orientation, const QString& title,
              const std::function<void(Sheet&)>& write, QString* error)
{
    // One full pass onto a device. Both passes go through here with the same resolution, page and
    // margins, so the sheets break at the same places and the count from the first holds for the
    // second.
    const auto draw = [&](QIODevice* device, int sheets, int* counted) {
        QPdfWriter writer(device);
        writer.setResolution(resolution);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Тивирим — успехи"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("Не удалось начать PDF.");
            return false;
        }
        Sheet sheet(painter, painter.viewport().size(), [&writer] { writer.newPage(); }, sheets);
        write(sheet);
        // newSheet() writes the foot only of a sheet it leaves, so the last one is written here.
        sheet.foot();
        if (counted)
            *counted = sheet.sheets();
        if (!painter.end()) {
            if (error)
                *error = QStringLiteral("Не удалось дописать PDF.");
            return false;
        }
        return true;
    };
    int sheets = 0;
    {
        // The first pass goes to memory and is thrown away; only the count is kept. A failure here
        // returns before the file at path is opened.
        QBuffer counting;
        counting.open(QIODevice::WriteOnly);
        if (!draw(&counting, 0, &sheets))
            return false;
    }
    // The new content replaces the file at path only on commit(). When the second pass fails, the
    // early return leaves an older PDF there as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!draw(&file, sheets, nullptr))
        return false;
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}


// The same sheets as pictures, for looking at them: white A4 at dpi, the
// margins as in the PDF.
std::vector<QImage> drawSheets(QPageLayout::Orientation orientation, int dpi, const std::function<void(Sheet&)>& write)
{
    const QPageLayout layout(QPageSize(QPageSize::A4), orientation, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    const QRect full = layout.fullRectPixels(dpi);
    const QRect inner = layout.paintRectPixels(dpi);
    const auto draw = [&](int sheets, int* counted) {
        std::vector<QImage> images;
        QPainter painter;
        // Starts a fresh white image and puts the painter on it. The shift past the margins is
        // made each time, since begin() resets the painter's transformation; content can then
        // count from 0, as on a PDF page.
        const auto begin = [&] {
            images.emplace_back(full.size(), QImage::Format_RGB32);
            // Qt keeps an image's resolution in dots per metre, and an inch is 0.0254 m: 96 dpi
            // becomes 3779.
            images.back().setDotsPerMeterX(int(dpi / 0.0254));
            images.back().setDotsPerMeterY(int(dpi / 0.0254));
            images.back().fill(Qt::white);
            painter.begin(&images.back());
            painter.translate(inner.topLeft());
        };
        begin();
        // The painter must be ended before begin() adds an image: the vector may move its images
        // as it grows, and the painter would still be drawing on the old place.
        Sheet sheet(painter, inner.size(), [&] { painter.end(); begin(); }, sheets);
        write(sheet);
        sheet.foot();
        painter.end();
        if (counted)
            *counted = sheet.sheets();
        return images;
    };
    int sheets = 0;
    // Run for its count alone; the images of this pass are dropped.
    draw(0, &sheets);
    return draw(sheets, nullptr);
}

// Declared ahead for the functions below that use them. The definitions stand in a later unnamed
// namespace, which within one source file is the same one.
void layPlayer(Sheet& sheet, const PlayerPage& page, const QString& report, const QString& period);
void layTable(Sheet& sheet, const QString& title, const QStringList& headers, const std::vector<QStringList>& rows,
              const QString& period, const QString& report);

// Six headers still give a portrait sheet, seven a landscape one. Both the PDF and the pictures of
// a table ask here, so they are turned alike.
QPageLayout::Orientation tableOrientation(const QStringList& headers)
{
    // Landscape when the columns are many: a portrait sheet would wrap
    // every header into a word a line.
    return headers.size() > 6 ? QPageLayout::Landscape : QPageLayout::Portrait;
}

}  // namespace

std::vector<QImage> playerSheets(const PlayerPage& page, const QString& report, const QString& period, int dpi)
{
    // Lays the page with the same function as savePlayerPdf, so pictures and PDF have the same
    // content in the same order.
    return drawSheets(QPageLayout::Portrait, dpi, [&](Sheet& sheet) { layPlayer(sheet, page, report, period); });
}

std::vector<QImage> tableSheets(const QString& title, const QStringList& headers, const std::vector<QStringList>& rows,
                                const QString& period, const QString& report, int dpi)
{
    return drawSheets(tableOrientation(headers), dpi,
                      [&](Sheet& sheet) { layTable(sheet, title, headers, rows, period, report); });
}

bool savePlayerPdf(const QString& path, const PlayerPage& page, const QString& report, const QString& period,
                   QString* error)
{
    const QString name = QString::fromStdString(page.name);
    return writePdf(path, QPageLayout::Portrait, QStringLiteral("Тивирим — успехи: %1").arg(name),
                    [&](Sheet& sheet) { layPlayer(sheet, page, report, period); }, error);
}

bool saveTablePdf(const QString& path, const QString& title, const QStringList& headers,
                  const std::vector<QStringList>& rows, const QString& period, const QString& report,
                  QString* error)
{
    // The title serves twice: in the document's properties here and as the heading laid by
    // layTable.
    return writePdf(path, tableOrientation(headers), QStringLiteral("Тивирим — успехи: %1").arg(title),
                    [&](Sheet& sheet) { layTable(sheet, title, headers, rows, period, report); }, error);
}

namespace {

void layPlayer(Sheet& sheet, const PlayerPage& page, const QString& report, const QString& period)
{
    const QString name = QString::fromStdString(page.name);
    {
        sheet.text(name.isEmpty() ? QStringLiteral("Игрок") : name, 4.5, true);
        sheet.text(QStringLiteral("Тивирим — успехи, %1").arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))),
                   1.9, false, QColor(0x61, 0x61, 0x61));
        // An empty period or report leaves no line and no gap behind.
        if (!period.isEmpty())
            sheet.text(period, 2.2, true);
        sheet.gap(1.5);
        for (const QString& line : summaryLines(page))
            sheet.text(line, 2.2);
        if (!report.isEmpty()) {
            sheet.gap(1);
            sheet.text(report, 2.0, false, QColor(0x9a, 0x2a, 0x1c));
        }
        sheet.gap(2.5);
        sheet.text(QStringLiteral("«Нажми на поле»"), 2.8, true);
        sheet.gap(1);
        // Left is the board as it stands, right the turned one; the find times below keep the same
        // order, so each column of the page belongs to one way of holding the board.
        sheet.boards({wrongShareBoard(page.clickAsItStands, false), wrongShareBoard(page.clickTurned, true)});
        sheet.gap(2);
        sheet.boards({findTimeBoard(page.clickAsItStands, false), findTimeBoard(page.clickTurned, true)});
        sheet.gap(3);
        sheet.text(QStringLiteral("«Белое-Чёрное» и «Задача Эйлера»"), 2.8, true);
        sheet.gap(1);
        sheet.boards({colourBoard(page.colour), tourBoard(page.bestTour)});
        sheet.gap(3);
        sheet.text(QStringLiteral("Счёт по играм и уровням"), 2.8, true);
        sheet.gap(1);
        std::vector<QStringList> rows;
        for (const ScoreRow& row : scoreRows(page))
            rows.push_back({row.game, row.level, row.games, row.best, row.average});
        if (rows.empty())
            sheet.text(QStringLiteral("Игр пока нет."), 2.0);
        else
            sheet.table(scoreHeaders(), rows);
        // The days together, on a sheet of their own when they don't fit.
        sheet.gap(3);
        // Asked before the heading is written, so that it moves to the new sheet with the charts
        // and is not left behind at the foot. Two charts take about 79 units and the heading with
        // its gaps is allowed 5, which a portrait sheet of about 144 units can hold.
        sheet.need(5 * sheet.unit() + 2 * sheet.chartHeight());
        sheet.text(QStringLiteral("По дням"), 2.8, true);
        sheet.gap(1);
        // The charts are made anew on each pass, because Sheet::chart deletes the one it was
        // given.
        sheet.chart(scoresChart(page));
        sheet.gap(2);
        sheet.chart(playTimeChart(page));
    }
}

void layTable(Sheet& sheet, const QString& title, const QStringList& headers, const std::vector<QStringList>& rows,
              const QString& period, const QString& report)
{
    sheet.text(title, 3.2, true);
    sheet.text(QStringLiteral("Тивирим — успехи, %1").arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))),
               1.4, false, QColor(0x61, 0x61, 0x61));
    if (!period.isEmpty())
        sheet.text(period, 1.6, true);
    if (!report.isEmpty()) {
        sheet.gap(0.6);
        sheet.text(report, 1.4, false, QColor(0x9a, 0x2a, 0x1c));
    }
    sheet.gap(1.2);
    // Comes last, as it may run over many sheets; the title and period above it stand on the first
    // sheet only, while the header row is repeated.
    sheet.wideTable(headers, rows);
}

}  // namespace

}  // namespace tivirim::progress::qt
