// One small adapter per kind of control: each gives the logic its toolkit
// interface over one Qt widget, and passes the widget's events through the
// event gate.
#pragma once

#include <memory>
#include <string>

#include "shell/control_table.h"
#include "shell/qt/event_gate.h"
#include "shell/toolkit.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QScrollBar;
class QTimer;
class QWidget;

namespace tivirim::qt {

class FormWidget;
class ScrollBarWidget;

class QtWindow : public Window {
public:
    QtWindow(EventGate& gate, std::function<void()> closed);
    ~QtWindow() override;

    QWidget* widget() const;
    FormWidget* form() const { return widget_.get(); }
    void destroyWidget();

    void setCaption(const std::string& caption) override;
    std::string caption() const override;
    void setLoadHandler(Handler handler) override { load_ = std::move(handler); }
    void setKeyDownHandler(std::function<void(int keyCode)> handler) override { keyDown_ = std::move(handler); }
    void setUnloadHandler(Handler handler) override { unload_ = std::move(handler); }

    // Raises Load; only the first call does.
    void raiseLoad();
    // Raises KeyDown with the key code.
    void raiseKeyDown(int keyCode);
    // Raises Unload: the player closes the window.
    void raiseUnload();

private:
    EventGate& gate_;
    std::unique_ptr<FormWidget> widget_;
    Handler load_;
    std::function<void(int keyCode)> keyDown_;
    Handler unload_;
    bool loaded_ = false;
};

class QtCommandButton : public CommandButton {
public:
    QtCommandButton(EventGate& gate, QWidget* parent, const ControlSpec& entry);

    void setVisible(bool visible) override;
    bool visible() const override;
    void setCaption(const std::string& caption) override;
    std::string caption() const override;
    void setPicture(PicturePtr picture) override;
    bool hasPicture() const override { return picture_ != nullptr; }
    void setClickHandler(Handler handler) override { click_ = std::move(handler); }
    void setSpokenName(const std::string& name) override;

private:
    EventGate& gate_;
    QPushButton* button_;
    bool graphical_;
    PicturePtr picture_;
    Handler click_;
};

class QtLabel : public Label {
public:
    QtLabel(QWidget* parent, const ControlSpec& entry);

    void setCaption(const std::string& caption) override;
    std::string caption() const override;
    void setVisible(bool visible) override;
    bool visible() const override;

private:
    QLabel* label_;
};

// Only the player's edits come from the widget; a text set from the logic
// raises Change in setText.
class QtTextBox : public TextBox {
public:
    QtTextBox(EventGate& gate, QWidget* parent, const ControlSpec& entry);

    std::string text() const override;
    void setText(const std::string& text) override;
    void setChangeHandler(Handler handler) override { change_ = std::move(handler); }

private:
    EventGate& gate_;
    QLineEdit* edit_;
    Handler change_;
};

// While the thumb is dragged the value follows it; Change waits for the
// release.
class QtScrollBar : public ScrollBar {
public:
    QtScrollBar(EventGate& gate, QWidget* parent, const ControlSpec& entry);

    std::int16_t value() const override;
    void setChangeHandler(Handler handler) override { change_ = std::move(handler); }

    // A dialog is opening: the press, drag or repeat of the bar ends.
    void endPress();
    // Raises Change once when the value differs from the one last
    // reported; while the thumb is held or a dialog is open it waits.
    void settle();

private:
    EventGate& gate_;
    ScrollBarWidget* bar_;
    int reported_ = 0;
    Handler change_;
};

// Click comes after the box has changed, and only from the player.
class QtCheckBox : public CheckBox {
public:
    QtCheckBox(EventGate& gate, QWidget* parent, const ControlSpec& entry);

    std::int16_t value() const override;
    void setClickHandler(Handler handler) override { click_ = std::move(handler); }

private:
    EventGate& gate_;
    QCheckBox* box_;
    Handler click_;
};

// Click comes from the player only, not from setValue.
class QtOptionButton : public OptionButton {
public:
    QtOptionButton(EventGate& gate, QWidget* parent, QButtonGroup* group,
                   const ControlSpec& entry);

    bool value() const override;
    void setValue(bool selected) override;
    void setClickHandler(Handler handler) override { click_ = std::move(handler); }

private:
    EventGate& gate_;
    QRadioButton* button_;
    QButtonGroup* group_;
    Handler click_;
};

class QtTimer : public Timer {
public:
    QtTimer(EventGate& gate, QWidget* parent, const ControlSpec& entry);

    void setEnabled(bool enabled) override;
    bool enabled() const override;
    void setTimerHandler(Handler handler) override { tick_ = std::move(handler); }

    void stop();

private:
    EventGate& gate_;
    QTimer* timer_;
    Handler tick_;
};

// Left is kept in twips; the picture moves to the nearest pixel.
class QtImage : public Image {
public:
    QtImage(QWidget* parent, const ControlSpec& entry);

    float left() const override { return left_; }
    void setLeft(float left) override;

private:
    QLabel* label_;
    float left_;
    int top_;
};

}  // namespace tivirim::qt
