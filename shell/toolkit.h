// The toolkit adapter: everything the game logic needs from a windowing
// toolkit, as one small interface per kind of control plus the services.
// The logic includes this header only; the Qt window and the in-memory test
// toolkit both implement it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tivirim {

using Handler = std::function<void()>;

// A loaded picture. The logic only passes it on to a control; a null
// pointer stands for "no picture".
class Picture {
public:
    virtual ~Picture() = default;
};
using PicturePtr = std::shared_ptr<const Picture>;

class Window {
public:
    virtual ~Window() = default;
    virtual void setCaption(const std::string& caption) = 0;
    virtual std::string caption() const = 0;
    // Raised once, before the window is first shown.
    virtual void setLoadHandler(Handler handler) = 0;
    // Raised for a function key pressed on any control of the window, with
    // its key code: 112 for F1 to 123 for F12, in any keyboard layout.
    virtual void setKeyDownHandler(std::function<void(int keyCode)> handler) = 0;
    // Raised when the player closes the window, before it goes; not when
    // the program ends it.
    virtual void setUnloadHandler(Handler handler) = 0;
};

class CommandButton {
public:
    virtual ~CommandButton() = default;
    virtual void setVisible(bool visible) = 0;
    virtual bool visible() const = 0;
    virtual void setCaption(const std::string& caption) = 0;
    virtual std::string caption() const = 0;
    virtual void setPicture(PicturePtr picture) = 0;
    virtual bool hasPicture() const = 0;
    virtual void setClickHandler(Handler handler) = 0;
    // What a screen reader says for the button, in place of its caption.
    virtual void setSpokenName(const std::string& name) = 0;
};

class Label {
public:
    virtual ~Label() = default;
    virtual void setCaption(const std::string& caption) = 0;
    virtual std::string caption() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool visible() const = 0;
};

// Setting the text raises Change inside the call, and only when the new
// text differs from the old one. Typing raises Change as well.
class TextBox {
public:
    virtual ~TextBox() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
    virtual void setChangeHandler(Handler handler) = 0;
};

// Min, Max, SmallChange and LargeChange are fixed when the window is built.
// Change is raised once each time the value settles.
class ScrollBar {
public:
    virtual ~ScrollBar() = default;
    virtual std::int16_t value() const = 0;
    virtual void setChangeHandler(Handler handler) = 0;
};

// Value 0 is clear, 1 is ticked. Click is raised after the player's click
// has already changed the value.
class CheckBox {
public:
    virtual ~CheckBox() = default;
    virtual std::int16_t value() const = 0;
    virtual void setClickHandler(Handler handler) = 0;
};

// The option buttons of the window form one group: selecting one clears
// the others.
class OptionButton {
public:
    virtual ~OptionButton() = default;
    virtual bool value() const = 0;
    virtual void setValue(bool selected) = 0;
    virtual void setClickHandler(Handler handler) = 0;
};

// The interval is fixed when the window is built. No tick reaches the
// handler while a message box or an input box is open.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;
    virtual void setTimerHandler(Handler handler) = 0;
};

// Left in twips from the client area's left edge.
class Image {
public:
    virtual ~Image() = default;
    virtual float left() const = 0;
    virtual void setLeft(float left) = 0;
};

// Every control of the window, found by its name. An unknown name or a
// name of another kind is a programming error and throws.
class Controls {
public:
    virtual ~Controls() = default;
    virtual Window& window() = 0;
    virtual CommandButton& commandButton(std::string_view name) = 0;
    virtual Label& label(std::string_view name) = 0;
    virtual TextBox& textBox(std::string_view name) = 0;
    virtual ScrollBar& scrollBar(std::string_view name) = 0;
    virtual CheckBox& checkBox(std::string_view name) = 0;
    virtual OptionButton& optionButton(std::string_view name) = 0;
    virtual Timer& timer(std::string_view name) = 0;
    virtual Image& image(std::string_view name) = 0;
};

// Modal dialogs; each returns when the player has closed it.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Style 48: the exclamation icon and one OK button.
    virtual void messageBox(const std::string& text, std::int16_t style,
                            const std::string& title) = 0;
    // The typed text in composed form (NFC), or an empty text when the box
    // was cancelled. The box opens holding initialText, which the player may
    // keep, change or clear.
    virtual std::string inputBox(const std::string& prompt,
                                 const std::string& title,
                                 const std::string& initialText = {}) = 0;
};

class PictureLoader {
public:
    virtual ~PictureLoader() = default;
    // A file name relative to the working directory. An empty name, a
    // missing file or one that is not a readable picture gives no picture.
    virtual PicturePtr loadPicture(const std::string& fileName) = 0;
};

// The local clock. Each call is a reading of its own.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::string minutesText() = 0;  // "nn": "00".."59"
    virtual std::string secondsText() = 0;  // "ss": "00".."59"
};

// Says a text to a player who uses a screen reader, without moving the
// focus: it is heard as news about the control that has the focus, and
// forgotten when the focus moves on. A text said twice is heard twice.
class Announcer {
public:
    virtual ~Announcer() = default;
    virtual void announce(const std::string& text) = 0;
};

// The play journal of the working directory: lines appended by every copy
// of the program that plays there, kept from one run to the next. A line is
// whole in the journal or not there at all; a journal that can't be written
// loses its lines without a word, and never holds up the game.
class Journal {
public:
    virtual ~Journal() = default;
    // A new game's id: random, so that copies sharing a folder never share one.
    virtual std::string newGameId() = 0;
    // The local time now with its UTC offset, as the journal writes it.
    virtual std::string localTime() = 0;
    // A count of milliseconds that only goes forward, for the answers' times.
    virtual std::int64_t milliseconds() = 0;
    // Appends one line, its line break included.
    virtual void append(const std::string& line) = 0;
};

class Program {
public:
    virtual ~Program() = default;
    // Closes the window and ends the program; no further event is handled.
    virtual void end() = 0;
};

// How replacing record files ended.
enum class SaveResult {
    Saved,     // the new texts stand: the first file is replaced, and the rest are or will be
    DiskFull,  // the disk (or the player's quota) had no room: nothing replaced
    Refused,   // a file or its folder may not be written: nothing replaced
};

// The new text of one file.
struct FileText {
    std::string fileName;
    std::string text;
};

// A lock held by one copy of the program at a time, released when it is
// destroyed, or when the copy ends in any way.
class FileLock {
public:
    virtual ~FileLock() = default;
};

// How long a copy waits for a lock that another copy holds: a moment, as
// before a reading, or as long as another copy's save may take, as before
// saving a record.
enum class LockWait { Moment, Long };

// A lock asked for: held, or not held because another copy holds it, or
// not held because it cannot be had here (something that is no regular file
// in its place, a folder and a file that may not be written).
struct LockResult {
    std::unique_ptr<FileLock> held;
    bool busy = false;
};

// Text files in the working directory, in the Windows-1251 code page on
// disk and UTF-8 in the logic. A file name that is a link is never read or
// written through.
class TextFiles {
public:
    virtual ~TextFiles() = default;
    // The text of the file's first megabyte, or nothing when it is no
    // regular file or cannot be opened or read. A byte with no character in
    // the code page reads as U+FFFD; a leading UTF-8 byte-order mark is not
    // read.
    virtual std::optional<std::string> readText(const std::string& fileName) = 0;
    // Something by that name is there: a file, a folder, a link.
    virtual bool exists(const std::string& fileName) = 0;
    // Replaces the files, in their order, once every new text is ready on
    // disk in full; or replaces none of them. Characters outside the code
    // page are written as "?". Called with the lock held.
    virtual SaveResult replaceTexts(const std::vector<FileText>& files) = 0;
    // Finishes or undoes what a replacement of these files, in this order,
    // left when its copy was killed. Called with the lock held.
    virtual void finishReplacing(const std::vector<std::string>& fileNames) = 0;
    // The lock of that name, shared by every copy of the program that works
    // in the folder, also from other machines; in a folder that takes no new
    // files, the lock of lockedFile itself. A copy that ends, in any way,
    // lets it go at once.
    virtual LockResult lock(const std::string& lockName, const std::string& lockedFile, LockWait wait) = 0;
};

// The services that the logic is given beside the controls.
struct Services {
    Dialogs& dialogs;
    PictureLoader& pictures;
    Clock& clock;
    Program& program;
    TextFiles& files;
    Announcer& announcer;
    Journal& journal;
};

}  // namespace tivirim
