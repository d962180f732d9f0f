// Keyboard play on the window: the Tab order, the board and the two option
// buttons as one stop each with the arrow keys inside, Return on a focused
// button, and the focus mark while the focus came from the keyboard.
#pragma once

#include <functional>
#include <vector>

#include <QObject>

class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace tivirim::qt {

class FocusMark;
class FormWidget;

// Tab and Shift+Tab go round the stops in a fixed order, skipping those
// hidden: the game buttons as they stand on the screen, the answer buttons,
// the check box, the option buttons, the scroll bars, the board, the boxes
// «Поле» and «Очки», the exit button, the boxes «Путь» and «Время», and
// from there to the first game button again. So the exit button is never
// one Tab or Shift+Tab from a game button, an answer button or the board. The
// board is entered on the square shown bottom-left and the arrow keys move
// from a square to its neighbour on the screen. The focused control shows
// a mark from a Tab or an arrow key until the next mouse press; Return and
// Enter press a focused command button only while its mark shows. A
// function key pressed on any control is passed on with its key code (112
// for F1), once however long it is held. An arrow that finds no square
// further on at the board's edge is told, once while the key is held.
class KeyboardPlay : public QObject {
public:
    KeyboardPlay(FormWidget* form, std::function<void(int keyCode)> functionKey);
    ~KeyboardPlay() override;

    // The focus moved to the next stop (or the one before); false when the
    // window has no stop to take it.
    bool moveFocus(bool next);

    // Whether the focus mark shows, and on which widget.
    bool markShown() const;

    // What an arrow at the board's edge does.
    void setAtEdge(std::function<void()> atEdge) { atEdge_ = std::move(atEdge); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Stop = std::vector<QWidget*>;

    int stopOf(const QWidget* widget) const;
    QWidget* entry(const Stop& stop) const;
    bool isSquare(const QWidget* widget) const;
    bool moveOnBoard(QWidget* from, int key, bool held);
    bool keyPress(QWidget* widget, QKeyEvent* event);
    void fromKeyboard(bool yes);
    void updateMark();

    FormWidget* form_;
    std::vector<Stop> stops_;
    int boardStop_ = -1;
    FocusMark* mark_;
    std::function<void(int keyCode)> functionKey_;
    std::function<void()> atEdge_;
    bool fromKeyboard_ = false;
    // The edge has been told for the arrow that is held.
    bool edgeTold_ = false;
};

}  // namespace tivirim::qt
