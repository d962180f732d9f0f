#include "shell/qt/widgets.h"

#include <QCloseEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "shell/qt/look.h"

namespace tivirim::qt {

FormWidget::FormWidget(Rgb back, QSize size, const QString& background, std::function<void()> closed)
    : back_(back), closed_(std::move(closed))
{
    setFixedSize(size);
    // Only the part the window shows is decoded and kept.
    reading_ = std::async(std::launch::async, [background, size] {
        QImageReader reader(background);
        reader.setClipRect(QRect(QPoint(0, 0), size.boundedTo(reader.size())));
        return reader.read();
    });
}

void FormWidget::paintEvent(QPaintEvent*)
{
    if (reading_.valid())
        background_ = reading_.get();
    QPainter painter(this);
    painter.fillRect(rect(), colourOf(back_));
    painter.drawImage(0, 0, background_);
}

void FormWidget::closeEvent(QCloseEvent* event)
{
    event->accept();
    closed_();
}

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
    const QPointF at = QRectF(rect()).center();
    QMouseEvent release(QEvent::MouseButtonRelease, at, mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    mouseReleaseEvent(&release);
}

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
    event->accept();
}

}  // namespace tivirim::qt
