/*
 * Keeps a window, its controls, dialogs, clock and files in memory so that the program's logic can
 * run without a screen or a disk. The constructor builds the controls from the control table and
 * files them by kind and name. The logic hangs its handlers on them through the toolkit
 * interfaces, and the calls that stand for the player change a control's state first and then run
 * its handler before they return. The ended flag is shared by these calls: once it is set, no
 * handler is reached through them. MemoryFiles works apart from the toolkit, on its own maps of
 * texts and locks.
 */
#include "tests/fake_toolkit.h"

#include <cstdio>
#include <stdexcept>

#include "grid/square_table.h"

namespace tivirim::testing {

void FakeTextBox::setText(const std::string& t)
{
    // Text equal to the present one raises no event, so a change handler that writes the same text
    // back ends there instead of calling itself again.
    if (t == text_)
        return;
    // Stored before the handler runs, which may read the box or set it once more; the history
    // keeps such nested changes in order.
    text_ = t;
    history.push_back(t);
    ++changes;
    if (change)
        change();
}

void FakeOption::setValue(bool v)
{
    // The loop clears this option too, so the value must be set after it. Setting false leaves the
    // rest of the group alone.
    if (v && group)
        for (FakeOption* other : *group)
            other->value_ = false;
    value_ = v;
}

FakeToolkit::FakeToolkit()
{
    window_.caption_ = formSpec().caption;
    for (const ControlSpec& c : controlTable()) {
        switch (c.kind) {
        case ControlKind::CommandButton: {
            auto b = std::make_unique<FakeButton>();
            b->caption_ = c.caption;
            b->visible_ = c.visible;
            buttons_.emplace(c.name, std::move(b));
            break;
        }
        case ControlKind::Label: {
            auto l = std::make_unique<FakeLabel>();
            l->caption_ = c.caption;
            l->visible_ = c.visible;
            labels_.emplace(c.name, std::move(l));
            break;
        }
        case ControlKind::TextBox: {
            auto t = std::make_unique<FakeTextBox>();
            // Written past setText, so the initial text counts as no change and is not in the
            // history.
            t->text_ = c.caption;
            texts_.emplace(c.name, std::move(t));
            break;
        }
        case ControlKind::ScrollBar: {
            auto s = std::make_unique<FakeScrollBar>();
            s->value_ = static_cast<std::int16_t>(c.value);
            s->min = c.min;
            s->max = c.max;
            scrolls_.emplace(c.name, std::move(s));
            break;
        }
        case ControlKind::CheckBox: {
            auto k = std::make_unique<FakeCheckBox>();
            k->value_ = static_cast<std::int16_t>(c.value);
            checks_.emplace(c.name, std::move(k));
            break;
        }
        case ControlKind::OptionButton: {
            auto o = std::make_unique<FakeOption>();
            o->value_ = c.value != 0;
            o->group = &optionGroup_;
            // The raw pointer has to be taken before the move; it stays good because the option
            // itself does not move on the heap.
            optionGroup_.push_back(o.get());
            options_.emplace(c.name, std::move(o));
            break;
        }
        case ControlKind::Timer: {
            auto t = std::make_unique<FakeTimer>();
            t->enabled_ = c.enabled;
            t->interval = c.interval;
            timers_.emplace(c.name, std::move(t));
            break;
        }
        case ControlKind::Image: {
            auto i = std::make_unique<FakeImage>();
            i->left_ = static_cast<float>(c.left);
            images_.emplace(c.name, std::move(i));
            break;
        }
        }
    }
}

// A name not in the table throws, so a misspelt one fails the test instead of making a new
// control.
template <class T>
T& FakeToolkit::find(std::map<std::string, std::unique_ptr<T>, std::less<>>& controls,
                     std::string_view name)
{
    const auto it = controls.find(name);
    if (it == controls.end())
        throw std::out_of_range("no such control: " + std::string(name));
    return *it->second;
}

FakeButton& FakeToolkit::button(std::string_view n) { return find(buttons_, n); }
FakeLabel& FakeToolkit::lbl(std::string_view n) { return find(labels_, n); }
FakeTextBox& FakeToolkit::text(std::string_view n) { return find(texts_, n); }
FakeScrollBar& FakeToolkit::scroll(std::string_view n) { return find(scrolls_, n); }
FakeCheckBox& FakeToolkit::check(std::string_view n) { return find(checks_, n); }
FakeOption& FakeToolkit::option(std::string_view n) { return find(options_, n); }
FakeTimer& FakeToolkit::tmr(std::string_view n) { return find(timers_, n); }
FakeImage& FakeToolkit::img(std::string_view n) { return find(images_, n); }

void FakeToolkit::load()
{
    if (!ended && window_.load)
        window_.load();
}

void FakeToolkit::click(std::string_view name)
{
    FakeButton& b = button(name);
    // A hidden button cannot be clicked by the player.
    if (!ended && b.visible_ && b.click)
        b.click();
}

void FakeToolkit::clickSquare(std::string_view squareName)
{
    const Square* square = squareNamed(std::string(squareName));
    if (!square)
        throw std::out_of_range("no such square: " + std::string(squareName));
    // Goes through click, so a hidden square does not react either.
    click(square->control);
}

void FakeToolkit::type(std::string_view name, const std::string& t)
{
    if (!ended)
        text(name).setText(t);
}

void FakeToolkit::scrollTo(std::string_view name, int value)
{
    FakeScrollBar& s = scroll(name);
    // Checked before ended, so a value outside the bar's range throws even after the program has
    // ended.
    if (value < s.min || value > s.max)
        throw std::out_of_range("scroll bar value out of range");
    if (ended || value == s.value_)
        return;
    s.value_ = static_cast<std::int16_t>(value);
    if (s.change)
        s.change();
}

void FakeToolkit::toggleCheck(std::string_view name)
{
    FakeCheckBox& k = check(name);
    if (ended)
        return;
    k.value_ = k.value_ == 0 ? 1 : 0;
    if (k.click)
        k.click();
}

void FakeToolkit::selectOption(std::string_view name)
{
    FakeOption& o = option(name);
    if (ended)
        return;
    // The click handler below runs even when the option was selected already.
    o.setValue(true);
    if (o.click)
        o.click();
}

void FakeToolkit::pressFunctionKey(int keyCode)
{
    if (!ended && window_.keyDown)
        window_.keyDown(keyCode);
}

void FakeToolkit::closeWindow()
{
    if (ended)
        return;
    if (window_.unload)
        window_.unload();
    // Set only after the unload handler, which thus still runs in a live program; a second close
    // does nothing.
    ended = true;
}

int FakeToolkit::tick(std::string_view name, int n)
{
    FakeTimer& t = tmr(name);
    int ticks = 0;
    // Tested anew before each tick, since the handler may switch the timer off or end the program:
    // with n = 5 and a handler that disables the timer on its third tick, the result is 3.
    while (ticks < n && t.enabled_ && !ended) {
        ++ticks;
        if (t.tick)
            t.tick();
    }
    return ticks;
}

void FakeToolkit::messageBox(const std::string& text, std::int16_t style, const std::string& title)
{
    messages.push_back({text, style, title});
    if (whileDialogOpen)
        whileDialogOpen();
}

std::string FakeToolkit::inputBox(const std::string& prompt, const std::string& title,
                                  const std::string& initialText)
{
    questions.push_back({prompt, title, initialText});
    // Runs before the queue is looked at, so it may still add the answer to this very box.
    if (whileDialogOpen)
        whileDialogOpen();
    if (answers.empty())
        return "";
    const std::optional<std::string> answer = answers.front();
    answers.pop_front();
    // A cancelled box, an empty text accepted with OK and an empty queue all give the caller the
    // same empty string.
    return answer.value_or("");
}

PicturePtr FakeToolkit::loadPicture(const std::string& fileName)
{
    // Counts attempts, including those that return null.
    ++picturesLoaded;
    const auto it = pictureFiles.find(fileName);
    if (fileName.empty() || it == pictureFiles.end() || !it->second)
        return nullptr;
    return std::make_shared<FakePicture>(fileName);
}

void FakeToolkit::setClock(int m, int s)
{
    minutes = m;
    seconds = s;
}

std::string FakeToolkit::minutesText()
{
    ++clockReadings;
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", minutes);
    // Runs after the text is made, so a test can move the clock between two readings: at 09:59
    // this returns "09", and if the callback sets 10:00, secondsText then returns "00".
    if (afterClockReading)
        afterClockReading();
    return buffer;
}

std::string FakeToolkit::secondsText()
{
    ++clockReadings;
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", seconds);
    if (afterClockReading)
        afterClockReading();
    return buffer;
}

std::optional<std::string> MemoryFiles::readText(const std::string& fileName)
{
    const auto it = files.find(fileName);
    if (it == files.end())
        return std::nullopt;
    return it->second;
}

SaveResult MemoryFiles::replaceTexts(const std::vector<FileText>& texts)
{
    // All names are checked before the first text is stored, so a refusal changes no file.
    for (const FileText& t : texts)
        if (unwritable[t.fileName])
            return SaveResult::Refused;
    if (diskFull)
        return SaveResult::DiskFull;
    for (const FileText& t : texts) {
        ++writes;
        files[t.fileName] = t.text;
    }
    return SaveResult::Saved;
}

namespace {
// Counts as held for as long as it lives. The reference points into the locksHeld map, whose
// entries stay in place when others are added, so that map must outlive the lock. A copy would
// lower the count twice.
class MemoryLock : public FileLock {
public:
    explicit MemoryLock(int& held) : held_(held) { ++held_; }
    ~MemoryLock() override { --held_; }
    MemoryLock(const MemoryLock&) = delete;
    MemoryLock& operator=(const MemoryLock&) = delete;

private:
    int& held_;
};
}  // namespace

// Never waits, only notes the wait asked for. The flag in the result tells a busy name from one
// that cannot be locked at all; a test can play another copy by setting locksHeld for the name to
// 1.
LockResult MemoryFiles::lock(const std::string& fileName, const std::string&, LockWait wait)
{
    lockWaits.push_back(wait);
    if (unwritable[fileName])
        return {nullptr, false};
    if (locksHeld[fileName] > 0)
        return {nullptr, true};
    return {std::make_unique<MemoryLock>(locksHeld[fileName]), false};
}

}  // namespace tivirim::testing
