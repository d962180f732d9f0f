// The Qt window of the game: one fixed-size QWidget built from the control
// table, with the adapter of each control found by its name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "shell/qt/event_gate.h"
#include "shell/toolkit.h"

class QWidget;

namespace tivirim::qt {

class InputGuard;
class KeyboardPlay;
class QtWindow;
class QtCommandButton;
class QtLabel;
class QtTextBox;
class QtScrollBar;
class QtCheckBox;
class QtOptionButton;
class QtTimer;
class QtImage;

// The window and all its controls. Each widget and timer is named after
// its table entry (QObject::objectName).
class QtForm : public Controls {
public:
    QtForm();
    ~QtForm() override;
    QtForm(const QtForm&) = delete;
    QtForm& operator=(const QtForm&) = delete;

    // The top-level widget.
    QWidget* widget() const;

    // Raises the window's Load handler; only the first call does.
    void raiseLoad();

    // Hides the window, stops its timers, lets no further event through and
    // ends the application's event loop.
    void end();
    bool ended() const { return gate_.ended(); }

    EventGate& gate() { return gate_; }

    // A dialog before the window (at start-up) has just closed: for a
    // moment the window takes no press, as after one of its own dialogs,
    // so that a double click or a key pressed twice that answered it never
    // acts on the window.
    void dialogClosedBefore();

    // Raised when an arrow key on the board finds no square further on.
    void setBoardEdgeHandler(Handler handler) { boardEdge_ = std::move(handler); }

    Window& window() override;
    CommandButton& commandButton(std::string_view name) override;
    Label& label(std::string_view name) override;
    TextBox& textBox(std::string_view name) override;
    ScrollBar& scrollBar(std::string_view name) override;
    CheckBox& checkBox(std::string_view name) override;
    OptionButton& optionButton(std::string_view name) override;
    Timer& timer(std::string_view name) override;
    Image& image(std::string_view name) override;

private:
    template <class T>
    using ByName = std::map<std::string, std::unique_ptr<T>, std::less<>>;
    template <class T>
    static T& find(ByName<T>& controls, std::string_view name, const char* kind);

    void build();
    void endPresses();

    EventGate gate_;
    Handler boardEdge_;
    std::unique_ptr<QtWindow> window_;
    std::unique_ptr<KeyboardPlay> keyboard_;
    std::unique_ptr<InputGuard> guard_;
    ByName<QtCommandButton> buttons_;
    ByName<QtLabel> labels_;
    ByName<QtTextBox> textBoxes_;
    ByName<QtScrollBar> scrollBars_;
    ByName<QtCheckBox> checkBoxes_;
    ByName<QtOptionButton> options_;
    ByName<QtTimer> timers_;
    ByName<QtImage> images_;
};

}  // namespace tivirim::qt
