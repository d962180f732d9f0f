#include "shell/qt/keyboard.h"

#include <climits>
#include <cstdlib>

#include <QAbstractButton>
#include <QApplication>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "grid/square_table.h"
#include "shell/qt/widgets.h"

namespace tivirim::qt {

namespace {

// The stops in Tab order, which goes round from the last to the first; a
// stop of several names is entered on the one that is checked, or else on
// its first. The board stands between the scroll bars and the text boxes.
// The exit button stands among the text boxes, where a key pressed by
// mistake does no harm: one slip of Tab or Shift+Tab from a game button,
// an answer button or the board never lands on it.
const char* const beforeBoard[][2] = {
    {"cmdStart", nullptr}, {"cmdEiler", nullptr}, {"cmdBlackWhite", nullptr}, {"cmdBlack", nullptr},
    {"cmdWhite", nullptr}, {"chkRotate", nullptr}, {"optVkl", "optVykl"},      {"hsbLavel", nullptr},
    {"hsbDist", nullptr},
};
const char* const afterBoard[] = {"txtPole", "txtResult", "cmdExit", "txtKod", "txtTimer"};

bool usable(const QWidget* widget)
{
    return widget->isVisibleTo(widget->window()) && widget->isEnabled();
}

bool isArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

// A frame over the focused control, drawn by a widget of its own above all
// the others, so that the controls keep their exact colours beneath it. It
// lets every mouse event through, and as a focus frame it is no control a
// screen reader shows.
class FocusMark : public QFocusFrame {
public:
    explicit FocusMark(QWidget* parent) : QFocusFrame(parent)
    {
        setObjectName(QStringLiteral("focusMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Black inside white, to be seen on every colour of the window.
        QPainter painter(this);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
        painter.setPen(QPen(Qt::black, 2));
        painter.drawRect(QRectF(rect()).adjusted(3, 3, -3, -3));
    }
};

KeyboardPlay::KeyboardPlay(FormWidget* form, std::function<void(int keyCode)> functionKey)
    : form_(form), mark_(new FocusMark(form)), functionKey_(std::move(functionKey))
{
    auto named = [form](const char* name) {
        auto* widget = form->findChild<QWidget*>(QString::fromLatin1(name));
        if (widget == nullptr)
            qFatal("the window has no control named %s", name);
        return widget;
    };
    for (const auto& names : beforeBoard) {
        Stop stop{named(names[0])};
        if (names[1] != nullptr)
            stop.push_back(named(names[1]));
        stops_.push_back(stop);
    }
    Stop board;
    for (const Square& square : squareTable())
        board.push_back(named(square.control.c_str()));
    boardStop_ = static_cast<int>(stops_.size());
    stops_.push_back(board);
    for (const char* name : afterBoard)
        stops_.push_back({named(name)});

    // The window opens with the focus on the first game button.
    stops_.front().front()->setFocus(Qt::OtherFocusReason);

    mark_->raise();
    form->setFocusOrder([this](bool next) { return moveFocus(next); });
    connect(qApp, &QApplication::focusChanged, this, [this] { updateMark(); });
    qApp->installEventFilter(this);
}

KeyboardPlay::~KeyboardPlay()
{
    qApp->removeEventFilter(this);
    form_->setFocusOrder(nullptr);
}

int KeyboardPlay::stopOf(const QWidget* widget) const
{
    for (std::size_t i = 0; i < stops_.size(); ++i)
        for (const QWidget* member : stops_[i])
            if (member == widget)
                return static_cast<int>(i);
    return -1;
}

bool KeyboardPlay::isSquare(const QWidget* widget) const
{
    return stopOf(widget) == boardStop_;
}

QWidget* KeyboardPlay::entry(const Stop& stop) const
{
    QWidget* chosen = nullptr;
    if (&stop == &stops_[boardStop_]) {
        // The square shown bottom-left: lowest on the screen, then leftmost.
        for (QWidget* square : stop)
            if (usable(square) &&
                (chosen == nullptr || square->y() > chosen->y() ||
                 (square->y() == chosen->y() && square->x() < chosen->x())))
                chosen = square;
        return chosen;
    }
    for (QWidget* widget : stop) {
        if (!usable(widget))
            continue;
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (button != nullptr && button->isChecked())
            return widget;
        if (chosen == nullptr)
            chosen = widget;
    }
    return chosen;
}

bool KeyboardPlay::moveFocus(bool next)
{
    const int count = static_cast<int>(stops_.size());
    const int from = stopOf(QApplication::focusWidget());
    int at = from < 0 ? (next ? -1 : count) : from;
    for (int tried = 0; tried < count; ++tried) {
        at = (at + (next ? 1 : -1) + count) % count;
        if (QWidget* widget = entry(stops_[at])) {
            // A focus moved on from a control being hidden is no Tab.
            widget->setFocus(!fromKeyboard_ ? Qt::OtherFocusReason
                             : next         ? Qt::TabFocusReason
                                            : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

// The neighbour on the screen in the arrow's direction: the nearest square
// whose middle lies that way, within half a square of the same row or
// column. At the board's edge the focus stays, and the edge is told; a held
// arrow tells it once, at the first repeat that finds no square.
bool KeyboardPlay::moveOnBoard(QWidget* from, int key, bool held)
{
    const QPoint here = from->geometry().center();
    QWidget* best = nullptr;
    int bestDistance = INT_MAX;
    for (QWidget* square : stops_[boardStop_]) {
        if (square == from || !usable(square))
            continue;
        const QPoint d = square->geometry().center() - here;
        int along = 0;
        int across = 0;
        switch (key) {
        case Qt::Key_Left: along = -d.x(); across = d.y(); break;
        case Qt::Key_Right: along = d.x(); across = d.y(); break;
        case Qt::Key_Up: along = -d.y(); across = d.x(); break;
        default: along = d.y(); across = d.x(); break;
        }
        const int half = (key == Qt::Key_Left || key == Qt::Key_Right ? from->height() : from->width()) / 2;
        if (along > 0 && std::abs(across) < half && along < bestDistance) {
            best = square;
            bestDistance = along;
        }
    }
    if (best != nullptr) {
        best->setFocus(Qt::TabFocusReason);
        edgeTold_ = false;
    } else if (!(held && edgeTold_)) {
        edgeTold_ = true;
        if (atEdge_)
            atEdge_();
    }
    return true;
}

bool KeyboardPlay::markShown() const
{
    return mark_->isVisible();
}

void KeyboardPlay::fromKeyboard(bool yes)
{
    if (fromKeyboard_ == yes)
        return;
    fromKeyboard_ = yes;
    updateMark();
}

void KeyboardPlay::updateMark()
{
    QWidget* focused = QApplication::focusWidget();
    const bool shown = fromKeyboard_ && focused != nullptr && stopOf(focused) >= 0 && usable(focused);
    if (shown) {
        mark_->setGeometry(QRect(focused->mapTo(form_, QPoint(0, 0)), focused->size()));
        mark_->raise();
    }
    mark_->setVisible(shown);
}

bool KeyboardPlay::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != form_)
        return false;
    if (type != QEvent::KeyPress) {
        fromKeyboard(false);
        return false;
    }
    return keyPress(widget, static_cast<QKeyEvent*>(event));
}

// True when the key has been dealt with here and goes no further.
bool KeyboardPlay::keyPress(QWidget* widget, QKeyEvent* event)
{
    const int key = event->key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        constexpr int vbKeyF1 = 112;
        if (!event->isAutoRepeat() && functionKey_)
            functionKey_(vbKeyF1 + (key - Qt::Key_F1));
        return true;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        fromKeyboard(true);
        return false;  // the form moves the focus
    }
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (button == nullptr)
        return false;  // scroll bars and text boxes have keys of their own
    if (isArrow(key)) {
        if (qobject_cast<QRadioButton*>(button) != nullptr) {
            fromKeyboard(true);
            return false;  // between the two option buttons
        }
        if (isSquare(button)) {
            fromKeyboard(true);
            return moveOnBoard(button, key, event->isAutoRepeat());
        }
        return true;  // a lone button or the check box: the focus stays
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QPushButton*>(button) != nullptr) {
        // A held Return presses once, and only a button that shows its mark.
        if (!event->isAutoRepeat() && markShown())
            button->click();
        return true;
    }
    return false;
}

}  // namespace tivirim::qt
