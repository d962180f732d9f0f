// An in-memory toolkit for the logic tests: every control keeps its state
// in memory, and the test clicks, types, moves scroll bars, ticks timers,
// sets the clock and answers the dialogs.
#pragma once

#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/control_table.h"
#include "shell/toolkit.h"

namespace tivirim::testing {

class FakeWindow : public Window {
public:
    void setCaption(const std::string& c) override { caption_ = c; }
    std::string caption() const override { return caption_; }
    void setLoadHandler(Handler h) override { load = std::move(h); }
    void setKeyDownHandler(std::function<void(int)> h) override { keyDown = std::move(h); }
    void setUnloadHandler(Handler h) override { unload = std::move(h); }
    std::string caption_;
    Handler load;
    Handler unload;
    std::function<void(int)> keyDown;
};

class FakeButton : public CommandButton {
public:
    void setVisible(bool v) override { visible_ = v; }
    bool visible() const override { return visible_; }
    void setCaption(const std::string& c) override { caption_ = c; }
    std::string caption() const override { return caption_; }
    void setPicture(PicturePtr p) override { picture = std::move(p); }
    bool hasPicture() const override { return picture != nullptr; }
    void setClickHandler(Handler h) override { click = std::move(h); }
    void setSpokenName(const std::string& n) override { spokenName = n; }
    bool visible_ = true;
    std::string caption_;
    PicturePtr picture;
    Handler click;
    std::string spokenName;
};

class FakeLabel : public Label {
public:
    void setCaption(const std::string& c) override { caption_ = c; }
    std::string caption() const override { return caption_; }
    void setVisible(bool v) override { visible_ = v; }
    bool visible() const override { return visible_; }
    std::string caption_;
    bool visible_ = true;
};

class FakeTextBox : public TextBox {
public:
    std::string text() const override { return text_; }
    void setText(const std::string& t) override;
    void setChangeHandler(Handler h) override { change = std::move(h); }
    std::string text_;
    Handler change;
    int changes = 0;                    // Change events raised so far
    std::vector<std::string> history;   // every text the box has held
};

class FakeScrollBar : public ScrollBar {
public:
    std::int16_t value() const override { return value_; }
    void setChangeHandler(Handler h) override { change = std::move(h); }
    std::int16_t value_ = 0;
    int min = 0;
    int max = 0;
    Handler change;
};

class FakeCheckBox : public CheckBox {
public:
    std::int16_t value() const override { return value_; }
    void setClickHandler(Handler h) override { click = std::move(h); }
    std::int16_t value_ = 0;
    Handler click;
};

class FakeOption : public OptionButton {
public:
    bool value() const override { return value_; }
    void setValue(bool v) override;
    void setClickHandler(Handler h) override { click = std::move(h); }
    bool value_ = false;
    std::vector<FakeOption*>* group = nullptr;
    Handler click;
};

class FakeTimer : public Timer {
public:
    void setEnabled(bool e) override { enabled_ = e; }
    bool enabled() const override { return enabled_; }
    void setTimerHandler(Handler h) override { tick = std::move(h); }
    bool enabled_ = false;
    int interval = 0;
    Handler tick;
};

class FakeImage : public Image {
public:
    float left() const override { return left_; }
    void setLeft(float l) override { left_ = l; }
    float left_ = 0;
};

// A picture loaded from a file: it remembers the file's name.
class FakePicture : public Picture {
public:
    explicit FakePicture(std::string f) : file(std::move(f)) {}
    std::string file;
};

// The window, its controls and the services, all in memory.
class FakeToolkit : public Controls,
                    public Dialogs,
                    public PictureLoader,
                    public Clock,
                    public Program,
                    public Announcer,
                    public Journal {
public:
    FakeToolkit();

    Services services(TextFiles& files) { return {*this, *this, *this, *this, files, *this, *this}; }

    // Controls
    Window& window() override { return window_; }
    CommandButton& commandButton(std::string_view name) override { return button(name); }
    Label& label(std::string_view name) override { return lbl(name); }
    TextBox& textBox(std::string_view name) override { return text(name); }
    ScrollBar& scrollBar(std::string_view name) override { return scroll(name); }
    CheckBox& checkBox(std::string_view name) override { return check(name); }
    OptionButton& optionButton(std::string_view name) override { return option(name); }
    Timer& timer(std::string_view name) override { return tmr(name); }
    Image& image(std::string_view name) override { return img(name); }

    FakeButton& button(std::string_view name);
    FakeLabel& lbl(std::string_view name);
    FakeTextBox& text(std::string_view name);
    FakeScrollBar& scroll(std::string_view name);
    FakeCheckBox& check(std::string_view name);
    FakeOption& option(std::string_view name);
    FakeTimer& tmr(std::string_view name);
    FakeImage& img(std::string_view name);
    FakeWindow& form() { return window_; }

    // What the player does. Events after end() reach no handler.
    void load();
    void click(std::string_view button);
    void clickSquare(std::string_view squareName);  // by normal name, "e4"
    void type(std::string_view textBox, const std::string& text);
    void scrollTo(std::string_view scrollBar, int value);
    void toggleCheck(std::string_view checkBox);
    void selectOption(std::string_view option);
    // Ticks an enabled timer up to n times; stops when it is switched off.
    int tick(std::string_view timer, int n = 1);
    void pressFunctionKey(int keyCode);
    void closeWindow();  // the window's close box

    // Dialogs
    void messageBox(const std::string& text, std::int16_t style, const std::string& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& initialText = {}) override;
    struct Message {
        std::string text;
        std::int16_t style;
        std::string title;
    };
    std::vector<Message> messages;
    struct Question {
        std::string prompt;
        std::string title;
        std::string initialText;  // what the box held as it opened
    };
    std::vector<Question> questions;
    // The text each box is closed with by OK, the text it opened with kept
    // or typed over; nullopt: cancelled.
    std::deque<std::optional<std::string>> answers;
    // Run while a dialog is open, before it is answered.
    std::function<void()> whileDialogOpen;

    // PictureLoader: the files that exist, by name.
    PicturePtr loadPicture(const std::string& fileName) override;
    std::map<std::string, bool> pictureFiles{{"Night.ico", true}};
    int picturesLoaded = 0;

    // Clock
    std::string minutesText() override;
    std::string secondsText() override;
    void setClock(int minutes, int seconds);
    int minutes = 0;
    int seconds = 0;
    int clockReadings = 0;
    std::function<void()> afterClockReading;

    // Program
    void end() override { ended = true; }
    bool ended = false;

    // Announcer: every text said, in order.
    void announce(const std::string& text) override { announcements.push_back(text); }
    std::vector<std::string> announcements;

    // Journal: every line appended, in order; ids gameIdOf(1), gameIdOf(2),
    // ...; the time and the milliseconds are the test's to set.
    std::string newGameId() override { return gameIdOf(++gameIds); }
    // The nth id, in the form of the game's own: 16 hexadecimal digits.
    static std::string gameIdOf(int n)
    {
        char id[17];
        std::snprintf(id, sizeof id, "9a3e%012x", static_cast<unsigned>(n));
        return id;
    }
    std::string localTime() override { return journalTime; }
    std::int64_t milliseconds() override { return journalMs; }
    void append(const std::string& line) override { journalLines.push_back(line); }
    std::vector<std::string> journalLines;
    int gameIds = 0;
    std::string journalTime = "2026-12-24T10:00:00.000+03:00";
    std::int64_t journalMs = 0;

private:
    template <class T>
    T& find(std::map<std::string, std::unique_ptr<T>, std::less<>>& controls, std::string_view name);

    FakeWindow window_;
    std::map<std::string, std::unique_ptr<FakeButton>, std::less<>> buttons_;
    std::map<std::string, std::unique_ptr<FakeLabel>, std::less<>> labels_;
    std::map<std::string, std::unique_ptr<FakeTextBox>, std::less<>> texts_;
    std::map<std::string, std::unique_ptr<FakeScrollBar>, std::less<>> scrolls_;
    std::map<std::string, std::unique_ptr<FakeCheckBox>, std::less<>> checks_;
    std::map<std::string, std::unique_ptr<FakeOption>, std::less<>> options_;
    std::map<std::string, std::unique_ptr<FakeTimer>, std::less<>> timers_;
    std::map<std::string, std::unique_ptr<FakeImage>, std::less<>> images_;
    std::vector<FakeOption*> optionGroup_;
};

// Record files in memory, by name: the text the logic wrote or reads.
class MemoryFiles : public TextFiles {
public:
    std::optional<std::string> readText(const std::string& fileName) override;
    bool exists(const std::string& fileName) override { return files.count(fileName) > 0; }
    SaveResult replaceTexts(const std::vector<FileText>& texts) override;
    void finishReplacing(const std::vector<std::string>& fileNames) override { finished.push_back(fileNames); }
    LockResult lock(const std::string& lockName, const std::string& lockedFile, LockWait wait) override;
    std::map<std::string, std::string> files;
    std::map<std::string, bool> unwritable;  // names that cannot be written
    bool diskFull = false;                   // nothing new can be written
    int writes = 0;
    // The locks held now, by name: a name held already is busy, an
    // unwritable one cannot be had.
    std::map<std::string, int> locksHeld;
    std::vector<LockWait> lockWaits;  // every wait asked for, in order
    std::vector<std::vector<std::string>> finished;  // every finishReplacing, in order
};

}  // namespace tivirim::testing
