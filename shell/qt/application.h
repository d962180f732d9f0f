// The application as the desktop sees it: its name, its window icon (the
// dog) and the menu entry that docks and task bars match it to; and Qt's
// own words in Russian.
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

// Qt's Russian translations, where they are installed: the words of Qt's
// own (a line's context menu, the buttons of a dialog) are shown and
// spoken in Russian. Without them the game speaks Russian all the same and
// Qt's own words are English. Call once the QApplication is made, before
// any window.
void speakRussian();

}  // namespace tivirim::qt
