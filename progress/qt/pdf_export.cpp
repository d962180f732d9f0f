/*
 * Lays a player's page out from top to bottom on PDF sheets and saves it through a QSaveFile.
 * Sheet keeps the writing position y_: a drawing method asks need for room, which may start a new
 * sheet and reset y_, then draws at y_ and moves it down. savePlayerPdf opens the file, sets up
 * writer and painter, sends the pieces through one Sheet and commits last, so that an early return
 * leaves the target as it was.
 */
#include "progress/qt/pdf_export.h"

#include <algorithm>
#include <memory>

#include <QApplication>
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
    // Holds references, so writer and painter must outlive the sheet. The painter must already
    // have begun on the writer, because the size of the drawing area is read from it once, here.
    Sheet(QPdfWriter& writer, QPainter& painter) : writer_(writer), painter_(painter)
    {
        width_ = painter.viewport().width();
        height_ = painter.viewport().height();
        family_ = QApplication::font();
    }

    double width() const { return width_; }
    // A hundredth of the sheet's width, the measure for fonts and gaps. A4 less two margins of 15
    // mm is 180 mm wide, so a unit is 1.8 mm, or about 21 dots at 300 per inch.
    double unit() const { return width_ / 100.0; }

    QFont font(double units, bool bold = false) const
    {
        QFont font = family_;
        // Sized in pixels of the page, not points, to keep in step with unit(); setPixelSize takes
        // nothing below 1.
        font.setPixelSize(std::max(1, int(units * unit())));
        font.setBold(bold);
        return font;
    }

    // Room for height more, on a new sheet when this one is full.
    void need(double height)
    {
        // At the top of a sheet no new one is begun, or a piece taller than the sheet would leave
        // an empty page before it. Callers must read y_ only after this call, since it may have
        // gone back to 0.
        if (y_ > 0 && y_ + height > height_) {
            writer_.newPage();
            y_ = 0;
        }
    }

    void text(const QString& words, double units, bool bold = false, QColor colour = QColor(0x21, 0x21, 0x21))
    {
        const QFont f = font(units, bold);
        const QRectF room(0, 0, width_, height_);
        // Measured against the writer, so that the lines wrap at its resolution as they will when
        // drawn; metrics for the screen would give another height.
        const QRectF bounds = QFontMetricsF(f, &writer_).boundingRect(room, Qt::TextWordWrap, words);
        need(bounds.height());
        painter_.setFont(f);
        painter_.setPen(colour);
        painter_.drawText(QRectF(0, y_, width_, bounds.height()), Qt::TextWordWrap, words);
        y_ += bounds.height();
    }

    // Moves down without asking for room; the next piece's need notices when the sheet is full.
    void gap(double units) { y_ += units * unit(); }

    // Boards side by side, as wide as the sheet together.
    void boards(const std::vector<BoardPicture>& pictures)
    {
        const double between = 3 * unit();
        // Two boards share 100 units less one gap of 3, so each is 48.5 units wide. There must be
        // at least one picture, as the count is the divisor.
        const double each = (width_ - between * double(pictures.size() - 1)) / double(pictures.size());
        double tallest = 0;
        for (const BoardPicture& picture : pictures)
            tallest = std::max(tallest, boardHeightForWidth(each, picture));
        // Room is asked once for the tallest board, which keeps the row together on one sheet.
        need(tallest);
        for (std::size_t i = 0; i < pictures.size(); ++i)
            paintBoard(painter_, QRectF(double(i) * (each + between), y_, each, tallest), pictures[i], family_);
        y_ += tallest;
    }

    void table(const QStringList& headers, const std::vector<QStringList>& rows)
    {
        // Parts of the sheet's width, adding up to 1, in the column order of scoreHeaders.
        static constexpr double shares[] = {0.32, 0.14, 0.14, 0.2, 0.2};
        const QFont plain = font(2.0);
        const QFont bold = font(2.0, true);
        const double rowHeight = 3.4 * unit();
        auto line = [&](const QStringList& cells, const QFont& f) {
            // Asked for row by row, so a long table may break between two rows; the headers are
            // not repeated on the next sheet.
            need(rowHeight);
            painter_.setFont(f);
            painter_.setPen(QColor(0x21, 0x21, 0x21));
            double x = 0;
            for (int c = 0; c < cells.size() && c < 5; ++c) {
                const double w = shares[c] * width_;
                // Half a unit is kept free on both sides of a cell, so that neighbouring columns
                // don't touch.
                painter_.drawText(QRectF(x + unit() * 0.5, y_, w - unit(), rowHeight),
                                  (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, cells[c]);
                x += w;
            }
            y_ += rowHeight;
            painter_.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), std::max(1.0, unit() * 0.1)));
            painter_.drawLine(QPointF(0, y_), QPointF(width_, y_));
        };
        line(headers, bold);
        for (const QStringList& row : rows)
            line(row, plain);
    }

    // Drawn at a window's size, then scaled to the sheet's width.
    static constexpr QSizeF chartSize{760, 300};
    // The width times 300 / 760, about 39.5 units, which keeps the chart's proportions when it is
    // scaled.
    double chartHeight() const { return width_ * chartSize.height() / chartSize.width(); }

    // Takes the chart over: addItem gives it to the local scene, which deletes it on return. Pass
    // a newly made chart, not one that a view still shows.
    void chart(QChart* chart)
    {
        const QSizeF size = chartSize;
        const double height = chartHeight();
        need(height);
        QGraphicsScene scene;
        scene.addItem(chart);
        // Sized before rendering, so that axes and labels are laid out for 760 by 300 and then
        // grow with the picture.
        chart->resize(size);
        scene.setSceneRect(QRectF(QPointF(0, 0), size));
        scene.render(&painter_, QRectF(0, y_, width_, height), QRectF(QPointF(0, 0), size));
        y_ += height;
    }

private:
    QPdfWriter& writer_;
    QPainter& painter_;
    QFont family_;
    double width_ = 0;
    double height_ = 0;
    double y_ = 0;
};

}  // namespace

bool savePlayerPdf(const QString& path, const PlayerPage& page, const QString& report, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QString name = QString::fromStdString(page.name);
    {
        // Writer and painter live in this inner block so that both are gone before the file is
        // committed. The painter is declared after the writer and so is destroyed before the
        // device it paints on.
        QPdfWriter writer(&file);
        writer.setResolution(resolution);
        // Resolution and layout are set before the painter begins, as Sheet takes its measurements
        // from them.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                         QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("Тивирим — успехи: %1").arg(name));
        writer.setCreator(QStringLiteral("Тивирим — успехи"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("Не удалось начать PDF.");
            return false;
        }
        Sheet sheet(writer, painter);
        sheet.text(name.isEmpty() ? QStringLiteral("Игрок") : name, 4.5, true);
        sheet.text(QStringLiteral("Тивирим — успехи, %1").arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))),
                   1.9, false, QColor(0x61, 0x61, 0x61));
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
        // The board as it stands on the left and the turned one on the right, as in the window.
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
        // A sentence in place of a table that would have headers and no rows.
        if (rows.empty())
            sheet.text(QStringLiteral("Игр пока нет."), 2.0);
        else
            sheet.table(scoreHeaders(), rows);
        // The days together, on a sheet of their own when they don't fit.
        sheet.gap(3);
        sheet.need(5 * sheet.unit() + 2 * sheet.chartHeight());
        sheet.text(QStringLiteral("По дням"), 2.8, true);
        sheet.gap(1);
        sheet.chart(scoresChart(page));
        sheet.gap(2);
        sheet.chart(playTimeChart(page));
        // Ending the painter finishes the PDF, so it has to succeed before the file may be
        // committed.
        if (!painter.end()) {
            if (error)
                *error = QStringLiteral("Не удалось дописать PDF.");
            return false;
        }
    }
    // Also fails when an earlier write to the file did, so a full disk met while drawing is
    // reported here.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace tivirim::progress::qt
