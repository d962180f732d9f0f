// The application as the desktop sees it: its name, its window icon (the
// dog) and the menu entry that docks and task bars match it to.
#pragma once

#include <thread>

namespace tivirim::qt {

// Reads the system's font configuration and font list on a thread of its
// own while the application object is made, which Qt would otherwise do at
// its first use of a font, on the way to the first window. Made before the
// QApplication; wait() once it is made, before any widget.
class FontSetUp {
public:
    FontSetUp();
    ~FontSetUp() { wait(); }
    FontSetUp(const FontSetUp&) = delete;
    FontSetUp& operator=(const FontSetUp&) = delete;

    void wait()
    {
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::thread thread_;
};

// Call once the QApplication is made, before any window.
void nameTheApplication();

}  // namespace tivirim::qt
