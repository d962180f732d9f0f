/*
 * Builds the window's controls from the control table and ties window, controls and input filters
 * to one event gate. The constructor makes them in order of need: the window, its controls, the
 * keyboard play and the input guard, then the hooks the gate calls around dialogs. Callers
 * afterwards reach a control by kind and name, all through one lookup that throws when the name is
 * unknown. Ending shuts the gate before it stops the timers and closes the window, and a second
 * call does nothing.
 */
#include "shell/qt/qt_toolkit.h"

#include <stdexcept>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QWidget>

#include "shell/control_table.h"
#include "shell/qt/accessibility.h"
#include "shell/qt/input_guard.h"
#include "shell/qt/keyboard.h"
#include "shell/qt/qt_controls.h"
#include "shell/qt/qt_picture.h"
#include "shell/qt/widgets.h"

namespace tivirim::qt {

QtForm::QtForm()
{
    QtPicture::registerResource();
    // Unload is raised before end(), because end() lets no further event through.
    window_ = std::make_unique<QtWindow>(gate_, [this] {
        window_->raiseUnload();
        end();
    });
    build();
    exposeToScreenReaders(window_->widget());
    // The guard comes second, so that it sees every key before the keyboard
    // play does (the last filter installed on the application runs first).
    keyboard_ = std::make_unique<KeyboardPlay>(window_->form(),
                                               [this](int keyCode) { window_->raiseKeyDown(keyCode); });
    // boardEdge_ is looked up at each call, so the handler may be set after construction; while it
    // is empty nothing is raised.
    keyboard_->setAtEdge([this] {
        if (boardEdge_)
            gate_.raise(boardEdge_);
    });
    guard_ = std::make_unique<InputGuard>(window_->widget());
    // The hooks use guard_ and the scroll bars when they are called, so both exist before the gate
    // gets them.
    gate_.setWindowHooks({
        [this] {
            endPresses();
            guard_->dialogOpened();
        },
        [this] { guard_->dialogClosed(); },
        [this] {
            for (auto& entry : scrollBars_)
                entry.second->settle();
        },
    });
}

// A dialog opening ends every press on the window: no button stays down to
// click later, and no scroll bar goes on being dragged or repeating.
void QtForm::endPresses()
{
    // The search takes in nested children too. Letting a button up with setDown(false) raises no
    // click.
    for (QAbstractButton* button : window_->widget()->findChildren<QAbstractButton*>())
        if (button->isDown())
            button->setDown(false);
    for (auto& entry : scrollBars_)
        entry.second->endPress();
}

QtForm::~QtForm()
{
    // Both filters work on the window's widgets, so they go before them, in the reverse order of
    // their making. The gate is declared first in the class and so outlives everything that refers
    // to it.
    guard_.reset();
    keyboard_.reset();
    // The widgets go first, with their connections to the adapters.
    window_->destroyWidget();
}

QWidget* QtForm::widget() const
{
    return window_->widget();
}

void QtForm::build()
{
    QWidget* parent = window_->widget();
    // One exclusive group for the whole window: choosing any option button clears the one chosen
    // before.
    auto* options = new QButtonGroup(parent);
    options->setExclusive(true);
    // In table order: later controls stack above earlier ones.
    for (const ControlSpec& entry : controlTable()) {
        // Each kind has its own map, so a name must be unique only within its kind: emplace would
        // keep the first adapter and drop a second.
        switch (entry.kind) {
        case ControlKind::CommandButton:
            buttons_.emplace(entry.name, std::make_unique<QtCommandButton>(gate_, parent, entry));
            break;
        case ControlKind::Label:
            labels_.emplace(entry.name, std::make_unique<QtLabel>(parent, entry));
            break;
        case ControlKind::TextBox:
            textBoxes_.emplace(entry.name, std::make_unique<QtTextBox>(gate_, parent, entry));
            break;
        case ControlKind::ScrollBar:
            scrollBars_.emplace(entry.name, std::make_unique<QtScrollBar>(gate_, parent, entry));
            break;
        case ControlKind::CheckBox:
            checkBoxes_.emplace(entry.name, std::make_unique<QtCheckBox>(gate_, parent, entry));
            break;
        case ControlKind::OptionButton:
            options_.emplace(entry.name, std::make_unique<QtOptionButton>(gate_, parent, options, entry));
            break;
        case ControlKind::Timer:
            timers_.emplace(entry.name, std::make_unique<QtTimer>(gate_, parent, entry));
            break;
        case ControlKind::Image:
            images_.emplace(entry.name, std::make_unique<QtImage>(parent, entry));
            break;
        }
    }
}

void QtForm::dialogClosedBefore()
{
    guard_->dialogClosed();
}

void QtForm::raiseLoad()
{
    window_->raiseLoad();
}

void QtForm::end()
{
    if (gate_.ended())
        return;
    // The gate is marked ended before the widget closes, so if closing leads back here through the
    // window's callback, the check above returns at once.
    gate_.end();
    for (auto& entry : timers_)
        entry.second->stop();
    window_->widget()->close();
    QCoreApplication::exit(0);
}

// The maps compare with std::less<>, so a string_view is looked up without making a string. Asking
// for a button's name among the labels throws std::out_of_range too.
template <class T>
T& QtForm::find(ByName<T>& controls, std::string_view name, const char* kind)
{
    auto it = controls.find(name);
    if (it == controls.end())
        throw std::out_of_range("no " + std::string(kind) + " named " + std::string(name));
    return *it->second;
}

Window& QtForm::window()
{
    return *window_;
}

CommandButton& QtForm::commandButton(std::string_view name)
{
    return find(buttons_, name, "command button");
}

Label& QtForm::label(std::string_view name)
{
    return find(labels_, name, "label");
}

TextBox& QtForm::textBox(std::string_view name)
{
    return find(textBoxes_, name, "text box");
}

ScrollBar& QtForm::scrollBar(std::string_view name)
{
    return find(scrollBars_, name, "scroll bar");
}

CheckBox& QtForm::checkBox(std::string_view name)
{
    return find(checkBoxes_, name, "check box");
}

OptionButton& QtForm::optionButton(std::string_view name)
{
    return find(options_, name, "option button");
}

Timer& QtForm::timer(std::string_view name)
{
    return find(timers_, name, "timer");
}

Image& QtForm::image(std::string_view name)
{
    return find(images_, name, "image");
}

}  // namespace tivirim::qt
