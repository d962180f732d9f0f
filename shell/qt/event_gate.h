// The gate every event of the window passes on its way to the logic.
#pragma once

#include <functional>

#include "shell/toolkit.h"

namespace tivirim::qt {

// One event at a time reaches the logic: after the program has ended
// nothing passes, and while a message box or an input box is open no
// handler of the window runs, ticks and Change events included.
class EventGate {
public:
    bool ended() const { return ended_; }
    bool dialogOpen() const { return dialogDepth_ > 0; }
    void end() { ended_ = true; }

    // Runs the handler now unless the program has ended or a dialog is
    // open. When the outermost handler has returned, the window catches up.
    void raise(const Handler& handler);

    // What the window does when the first dialog opens, when the last one
    // has closed, and once no handler is running any more.
    struct WindowHooks {
        std::function<void()> dialogOpened;
        std::function<void()> dialogClosed;
        std::function<void()> handlersDone;
    };
    void setWindowHooks(WindowHooks hooks) { hooks_ = std::move(hooks); }

    // Held while a message box or an input box is open.
    class DialogScope {
    public:
        explicit DialogScope(EventGate& gate);
        ~DialogScope();
        DialogScope(const DialogScope&) = delete;
        DialogScope& operator=(const DialogScope&) = delete;

    private:
        EventGate& gate_;
    };

private:
    static void call(const std::function<void()>& hook);

    bool ended_ = false;
    int dialogDepth_ = 0;
    int handlerDepth_ = 0;
    WindowHooks hooks_;
};

}  // namespace tivirim::qt
