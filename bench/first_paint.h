// Ends a start-up run at the window's first paint: prints when the window
// was first exposed (mapped on the screen) and when its first paint had
// been done, on the monotonic clock in nanoseconds, and quits.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <time.h>

namespace tivirim::bench {

inline long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class FirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && mapped_ == 0)
            mapped_ = monotonicNs();
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            // After the paint handler itself has run.
            QTimer::singleShot(0, [this] {
                std::printf("%lld %lld\n", mapped_ != 0 ? mapped_ : monotonicNs(), monotonicNs());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    long long mapped_ = 0;
    bool painted_ = false;
};

// Shows the window and quits after its first paint.
inline void showUntilFirstPaint(QWidget& window)
{
    auto* watch = new FirstPaint(&window);
    window.installEventFilter(watch);
    window.show();
    window.windowHandle()->installEventFilter(watch);
}

}  // namespace tivirim::bench
