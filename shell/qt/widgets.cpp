/*
 * Draws the form and its buttons by hand and gives the scroll bar its keys. The form starts
 * reading its background on another thread when it is made, and the first paint collects the
 * result; later paints reuse it until the pixel ratio changes. Closing the form and moving the
 * focus are passed on to functions supplied from outside.
 */
#include "shell/qt/widgets.h"

#include <QCloseEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QtMath>

#include "shell/qt/look.h"
#include "shell/qt/qt_picture.h"

namespace tivirim::qt {

namespace {

// The part of the background a window of the size shows (only that part
// is decoded and kept), for a screen of the pixel ratio: the picture itself
// at 1; above, its image at twice the size, brought to the screen's pixels
// where the ratio is not 2. Without that image, the picture itself.
QImage readBackground(const QString& path, QSize size, qreal ratio)
{
    if (ratio > 1) {
        QImageReader reader(QtPicture::sharperPath(path));
        // For a window of 800 by 600 this decodes at most 1600 by 1200 pixels. At a ratio of 1.5
        // they are scaled to 1200 by 900, which the ratio set below shows as 800 by 600 again.
        reader.setClipRect(QRect(QPoint(0, 0), (size * 2).boundedTo(reader.size())));
        QImage image = reader.read();
        if (!image.isNull()) {
            if (ratio != 2)
                image = image.scaled(qCeil(image.width() * ratio / 2), qCeil(image.height() * ratio / 2),
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            image.setDevicePixelRatio(ratio);
            return image;
        }
    }
    QImageReader reader(path);
    reader.setClipRect(QRect(QPoint(0, 0), size.boundedTo(reader.size())));
    return reader.read();
}

}  // namespace

FormWidget::FormWidget(Rgb back, QSize size, const QString& background, std::function<void()> closed)
    : back_(back), backgroundPath_(background), backgroundRatio_(devicePixelRatioF()), closed_(std::move(closed))
{
    setFixedSize(size);
    // The thread gets copies of its arguments and never touches the widget. If the form goes
    // before its first paint, the future's destructor waits for the read to finish.
    reading_ = std::async(std::launch::async, readBackground, background, size, backgroundRatio_);
}

void FormWidget::paintEvent(QPaintEvent*)
{
    // get() leaves the future invalid, so only the first paint can wait here.
    if (reading_.valid())
        background_ = reading_.get();
    // This read runs within the paint itself, so the new picture is there before anything is
    // drawn.
    if (devicePixelRatioF() != backgroundRatio_) {
        backgroundRatio_ = devicePixelRatioF();
        background_ = readBackground(backgroundPath_, size(), backgroundRatio_);
    }
    QPainter painter(this);
    // The back colour stays visible wherever the picture does not reach, or everywhere if it could
    // not be read.
    painter.fillRect(rect(), colourOf(back_));
    painter.drawImage(0, 0, background_);
}

// close() called from code arrives here as well, so closed_ must be set and must bear being called
// while the program is already ending.
void FormWidget::closeEvent(QCloseEvent* event)
{
    event->accept();
    closed_();
}

// Child widgets pass Tab up to their window, so this one override decides for all the controls.
// Until an order is set, Qt's own applies.
bool FormWidget::focusNextPrevChild(bool next)
{
    return focusOrder_ ? focusOrder_(next) : QWidget::focusNextPrevChild(next);
}

FlatButton::FlatButton(const QString& caption, Rgb colour, QWidget* parent)
    : QPushButton(caption, parent), colour_(colourOf(colour))
{
}

void FlatButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colour_);
    const bool down = isDown();
    painter.setPen(down ? QColor(0, 0, 0) : QColor(96, 96, 96));
    // The outline is drawn one pixel beyond the rectangle's width and height, hence the -1: a
    // button 100 wide gets its right edge in column 99. When pressed, a second frame inside makes
    // the border two pixels thick.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (down)
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    if (!icon().isNull())
        icon().paint(&painter, QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, iconSize(), rect()));
    if (!text().isEmpty()) {
        painter.setPen(Qt::black);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text());
    }
}

void ScrollBarWidget::endPress()
{
    // The release names the left button and leaves none held. It goes straight to the handler, so
    // event filters do not see it.
    const QPointF at = QRectF(rect()).center();
    QMouseEvent release(QEvent::MouseButtonRelease, at, mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    mouseReleaseEvent(&release);
}

// triggerAction keeps the value between minimum and maximum, so a key at either end changes
// nothing.
void ScrollBarWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        triggerAction(SliderSingleStepSub);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        triggerAction(SliderSingleStepAdd);
        break;
    case Qt::Key_PageUp:
        triggerAction(SliderPageStepSub);
        break;
    case Qt::Key_PageDown:
        triggerAction(SliderPageStepAdd);
        break;
    case Qt::Key_Home:
        triggerAction(SliderToMinimum);
        break;
    case Qt::Key_End:
        triggerAction(SliderToMaximum);
        break;
    default:
        QScrollBar::keyPressEvent(event);
        return;
    }
    // The keys handled above are accepted even when the value did not move, so they do not travel
    // on to the parent widget.
    event->accept();
}

}  // namespace tivirim::qt
