#include "roster/class_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_set>
#include <utility>

namespace tivirim::roster {

namespace {

// One code point of UTF-8 at the start of text: its value and length, or a
// length of 0 where the bytes are no UTF-8 (overlong forms, surrogates and
// values past U+10FFFF included).
struct CodePoint {
    char32_t value = 0;
    std::size_t length = 0;
};

CodePoint decodeOne(std::string_view text)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        least = 0x10000;
    } else {
        return {};
    }
    if (text.size() < length)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {};
        value = (value << 6) | (byte(i) & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return {};
    return {value, length};
}

bool isControl(char32_t c)
{
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

enum class NameCheck { Good, NotUtf8, Bad };

NameCheck checkName(std::string_view name)
{
    if (name.empty() || name.size() > nameByteLimit || name.front() == '.' || name == guestName)
        return NameCheck::Bad;
    std::size_t characters = 0;
    bool bad = false;
    for (std::string_view rest = name; !rest.empty(); ++characters) {
        const CodePoint point = decodeOne(rest);
        if (point.length == 0)
            return NameCheck::NotUtf8;
        if (point.value == '/' || isControl(point.value))
            bad = true;
        rest.remove_prefix(point.length);
    }
    return bad || characters > nameCharacterLimit ? NameCheck::Bad : NameCheck::Good;
}

// The list's lines, fed in pieces of any size: a byte-order mark at the
// start skipped, LF, CR LF and a lone CR ending a line, blanks (space, tab,
// U+00A0) around a name dropped as they come. A line is kept only up to
// the longest name it could hold, so a line of any length costs no memory.
class ListParser {
public:
    void feed(std::string_view bytes)
    {
        for (const char c : bytes) {
            if (!started_) {
                head_ += c;
                if (std::string_view(byteOrderMark).substr(0, head_.size()) != head_) {
                    started_ = true;
                    for (const char held : std::exchange(head_, {}))
                        take(held);
                } else if (head_.size() == std::strlen(byteOrderMark)) {
                    started_ = true;
                    head_.clear();
                }
                continue;
            }
            take(c);
        }
    }

    ClassList finish()
    {
        // A file shorter than the mark that begins as it does: those bytes
        // are the text.
        for (const char held : std::exchange(head_, {}))
            take(held);
        started_ = true;
        endLine();
        list_.state = list_.names.empty() && list_.leftOut > 0 ? ListState::OnlyBadLines : ListState::Read;
        return std::move(list_);
    }

private:
    static constexpr const char* byteOrderMark = "\xEF\xBB\xBF";

    void take(char c)
    {
        // CR LF is a line end and a blank line, and blank lines are
        // nothing: so LF, CR LF and a lone CR all end a line alike.
        if (c == '\n' || c == '\r') {
            endLine();
            return;
        }
        if (tooLong_)
            return;
        // U+00A0 is C2 A0: the C2 is held until the next byte tells.
        if (heldC2_) {
            heldC2_ = false;
            if (c == '\xA0') {
                blank("\xC2\xA0");
                return;
            }
            content('\xC2');
        }
        if (c == '\xC2')
            heldC2_ = true;
        else if (c == ' ' || c == '\t')
            blank(std::string_view(&c, 1));
        else
            content(c);
    }

    void blank(std::string_view bytes)
    {
        if (line_.empty())
            return;
        // Blanks inside a name are part of it, as written; past the byte
        // limit, any more of the name makes the line too long.
        if (gapBytes_.size() + bytes.size() <= nameByteLimit)
            gapBytes_ += bytes;
        else
            gapTooLong_ = true;
    }

    void content(char c)
    {
        if (tooLong_)
            return;
        if (gapTooLong_) {
            tooLong_ = true;
            return;
        }
        line_ += gapBytes_;
        gapBytes_.clear();
        line_ += c;
        if (line_.size() > nameByteLimit) {
            tooLong_ = true;
            line_.clear();
        }
    }

    void endLine()
    {
        if (heldC2_) {
            heldC2_ = false;
            content('\xC2');
        }
        const bool tooLong = tooLong_;
        std::string name = std::exchange(line_, {});
        tooLong_ = false;
        gapTooLong_ = false;
        gapBytes_.clear();
        if (tooLong) {
            ++list_.leftOut;
            return;
        }
        if (name.empty())
            return;
        switch (checkName(name)) {
        case NameCheck::NotUtf8:
            ++list_.notUtf8;
            ++list_.leftOut;
            return;
        case NameCheck::Bad:
            ++list_.leftOut;
            return;
        case NameCheck::Good:
            break;
        }
        if (!seen_.insert(name).second) {
            ++list_.repeated;
            return;
        }
        list_.names.push_back(std::move(name));
    }

    ClassList list_;
    std::unordered_set<std::string> seen_;
    std::string head_;
    bool started_ = false;
    bool heldC2_ = false;
    std::string line_;
    std::string gapBytes_;
    bool gapTooLong_ = false;
    bool tooLong_ = false;
};

std::string systemWords(int error)
{
    char buffer[256] = {};
    // The GNU strerror_r gives its own string or the buffer.
    const char* words = strerror_r(error, buffer, sizeof buffer);
    return words != nullptr ? words : "error " + std::to_string(error);
}

std::string quoted(std::string_view text)
{
    return "«" + std::string(text) + "»";
}

std::string joined(const std::string& folder, std::string_view name)
{
    if (folder.empty())
        return std::string(name);
    return folder.back() == '/' ? folder + std::string(name) : folder + "/" + std::string(name);
}

}  // namespace

bool isChildName(std::string_view name)
{
    return checkName(name) == NameCheck::Good;
}

ClassList parseClassList(std::string_view bytes)
{
    ListParser parser;
    parser.feed(bytes);
    return parser.finish();
}

ClassList readClassList(const std::string& folder)
{
    ClassList list;
    const std::string path = joined(folder.empty() ? std::string(".") : folder, listFileName);
    // Not through a link, and never waiting: a pipe at the name opens at
    // once and is then refused as no regular file.
    const int handle = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (handle < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            list.state = ListState::None;
        else if (errno == ELOOP)
            list.state = ListState::NotAFile;
        else
            list.state = ListState::Unreadable;
        return list;
    }
    struct stat status {};
    if (::fstat(handle, &status) != 0) {
        ::close(handle);
        list.state = ListState::Unreadable;
        return list;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(handle);
        list.state = ListState::NotAFile;
        return list;
    }
    if (status.st_size > listByteLimit) {
        ::close(handle);
        list.state = ListState::Unreadable;
        return list;
    }
    ListParser parser;
    std::vector<char> buffer(64 * 1024);
    std::int64_t total = 0;
    for (;;) {
        const ssize_t n = ::read(handle, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(handle);
            list.state = ListState::Unreadable;
            return list;
        }
        if (n == 0)
            break;
        total += n;
        // A file that grew past the limit while it was read is no list either.
        if (total > listByteLimit) {
            ::close(handle);
            list.state = ListState::Unreadable;
            return list;
        }
        parser.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    ::close(handle);
    return parser.finish();
}

std::string listProblemText(const ClassList& list)
{
    const std::string file = quoted(listFileName);
    const std::string asUsual = " Игра идёт как обычно: все ответы — в общем журнале.";
    switch (list.state) {
    case ListState::None:
        return {};
    case ListState::Unreadable:
        return "Список учеников " + file + " не прочитан: файл не удаётся прочитать или он больше 16 МБ." + asUsual;
    case ListState::NotAFile:
        return "Список учеников " + file + " не прочитан: это не обычный файл, а ссылка, папка или другое." +
               asUsual;
    case ListState::OnlyBadLines:
        if (list.notUtf8 == list.leftOut)
            return "Список учеников " + file +
                   " не прочитан: файл не в кодировке UTF-8. Сохраните его в UTF-8." + asUsual;
        return "Список учеников " + file + " не прочитан: ни одна строка не годится как имя (пропущено строк: " +
               std::to_string(list.leftOut) + ")." + asUsual;
    case ListState::Read:
        break;
    }
    if (list.leftOut == 0 && list.repeated == 0)
        return {};
    std::string text = "В списке учеников " + file + " ";
    if (list.leftOut > 0) {
        text += "пропущено строк: " + std::to_string(list.leftOut) +
                " (слишком длинное имя, не UTF-8 или имя, которое не годится для папки)";
        if (list.repeated > 0)
            text += "; ";
    }
    if (list.repeated > 0)
        text += "повторённых имён: " + std::to_string(list.repeated) + " (каждое взято один раз)";
    return text + ". Остальные имена есть в выборе игрока.";
}

ChildFolder::ChildFolder(ChildFolder&& other) noexcept
    : fd(std::exchange(other.fd, -1)), path(std::move(other.path)), problem(std::move(other.problem))
{
}

ChildFolder& ChildFolder::operator=(ChildFolder&& other) noexcept
{
    if (this != &other) {
        if (fd >= 0)
            ::close(fd);
        fd = std::exchange(other.fd, -1);
        path = std::move(other.path);
        problem = std::move(other.problem);
    }
    return *this;
}

ChildFolder::~ChildFolder()
{
    if (fd >= 0)
        ::close(fd);
}

int ChildFolder::release() noexcept
{
    return std::exchange(fd, -1);
}

ChildFolder openChildFolder(const std::string& folder, const std::string& name)
{
    ChildFolder child;
    child.path = joined(folder.empty() ? std::string(".") : folder, name);
    const std::string notWritten = ": ответы этого игрока не записываются.";
    if (!isChildName(name)) {
        child.problem = "Имя " + quoted(name) + " не годится для папки" + notWritten;
        return child;
    }
    // The game's folder is reached as any path is (it may be the player's
    // folder on a share, linked to); only the child's own folder must never
    // be a link, or the child's play could be led anywhere.
    const int above = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (above < 0) {
        child.problem = "Папка игры недоступна (" + systemWords(errno) + ")" + notWritten;
        return child;
    }
    if (::mkdirat(above, name.c_str(), 0750) != 0 && errno != EEXIST) {
        const int error = errno;
        ::close(above);
        child.problem = "Папку " + quoted(name) + " в папке игры не удаётся создать (" + systemWords(error) + ")" +
                        notWritten;
        return child;
    }
    const int opened = ::openat(above, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int error = errno;
    ::close(above);
    if (opened < 0) {
        if (error == ELOOP || error == ENOTDIR)
            child.problem = "Папка " + quoted(name) + " в папке игры — не папка, а ссылка или файл" + notWritten;
        else
            child.problem = "Папку " + quoted(name) + " в папке игры не удаётся открыть (" + systemWords(error) + ")" +
                            notWritten;
        return child;
    }
    child.fd = opened;
    return child;
}

}  // namespace tivirim::roster
