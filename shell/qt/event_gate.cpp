#include "shell/qt/event_gate.h"

namespace tivirim::qt {

void EventGate::call(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

void EventGate::raise(const Handler& handler)
{
    if (ended_ || dialogOpen() || !handler)
        return;
    Handler run = handler;  // the handler may replace itself while it runs
    ++handlerDepth_;
    run();
    --handlerDepth_;
    // A player's move that a dialog held back reaches the logic now, after
    // the handler that opened the dialog, never inside it.
    if (handlerDepth_ == 0 && !ended_)
        call(hooks_.handlersDone);
}

EventGate::DialogScope::DialogScope(EventGate& gate) : gate_(gate)
{
    if (gate_.dialogDepth_++ == 0)
        call(gate_.hooks_.dialogOpened);
}

EventGate::DialogScope::~DialogScope()
{
    if (--gate_.dialogDepth_ == 0)
        call(gate_.hooks_.dialogClosed);
}

}  // namespace tivirim::qt
