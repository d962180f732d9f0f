// The window's own widgets: the form with its background picture, the flat
// graphical button, and the horizontal scroll bar with its keys.
#pragma once

#include <functional>
#include <future>

#include <QColor>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include "shell/control_table.h"

namespace tivirim::qt {

// The client area: its back colour, and the background picture read on a
// thread of its own while the controls are built, waited for at the first
// paint. On a screen of a higher pixel ratio the background comes from its
// image at twice the size, and is read again when the window moves to a
// screen of another ratio. Closing it ends the program. Tab and Shift+Tab
// move the focus in the order set for it.
class FormWidget : public QWidget {
public:
    FormWidget(Rgb back, QSize size, const QString& background, std::function<void()> closed);

    // Moves the focus forwards or back; false when nothing took it.
    void setFocusOrder(std::function<bool(bool next)> order) { focusOrder_ = std::move(order); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    std::function<bool(bool next)> focusOrder_;
    Rgb back_;
    QString backgroundPath_;
    std::future<QImage> reading_;
    QImage background_;
    qreal backgroundRatio_;
    std::function<void()> closed_;
};

// A graphical command button: its back colour drawn flat, a thin frame,
// the picture in the middle and the caption over it.
class FlatButton : public QPushButton {
public:
    FlatButton(const QString& caption, Rgb colour, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

// A horizontal scroll bar whose keys move it the way the player expects:
// left, up and page up towards Min, right, down and page down towards Max.
class ScrollBarWidget : public QScrollBar {
public:
    explicit ScrollBarWidget(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

    // Lets go of the bar as a release of the mouse button would: a drag of
    // the thumb ends, and so does the repeat of a held arrow or trough.
    void endPress();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tivirim::qt
