#include "school/folder_pattern.h"

#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace tivirim::school {

namespace {

// What the player is told after either message: the reason a child and a
// teacher both need, that this play will be missing from the class.
const char* const playsInOwnFolder =
    "\n\nИгры, сыгранные сейчас, не попадут в класс. Игра откроется и будет играть в своей папке.";

// The file is the administrator's, a few lines long; more than this is no
// setting file, and only its beginning is read.
constexpr std::size_t settingLimit = 1 << 20;

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A name that can stand as one folder of a path and stays there.
bool fitsAsFolder(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::string quoted(std::string_view text)
{
    return "«" + std::string(text) + "»";
}

std::string systemWords(int error)
{
    char buffer[256] = {};
    // The GNU strerror_r gives its own string or the buffer.
    const char* words = strerror_r(error, buffer, sizeof buffer);
    return words != nullptr ? words : "error " + std::to_string(error);
}

enum class FileRead { Missing, Read, Unreadable };

FileRead readSetting(const std::string& path, std::string& text)
{
    const int handle = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Unreadable;
    struct stat status {};
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(handle);
        return FileRead::Unreadable;
    }
    std::vector<char> buffer(64 * 1024);
    while (text.size() < settingLimit) {
        const ssize_t n = ::read(handle, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(handle);
            return FileRead::Unreadable;
        }
        if (n == 0)
            break;
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(handle);
    return FileRead::Read;
}

}  // namespace

std::string folderPattern(std::string_view text)
{
    std::string pattern;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // A comment's key begins with `#`, and so is never the folder's.
        line = trimmed(line);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || trimmed(line.substr(0, equals)) != "folder")
            continue;
        pattern = trimmed(line.substr(equals + 1));
    }
    return pattern;
}

Expansion expandPattern(std::string_view pattern, std::string_view login, std::string_view group)
{
    Expansion result;
    const auto refuse = [&result](std::string why) {
        result.path.clear();
        result.refusal = std::move(why);
        return result;
    };
    if (pattern.find('\0') != std::string_view::npos)
        return refuse("в шаблоне есть нулевой байт");
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            result.path += pattern[i];
            continue;
        }
        if (i + 1 == pattern.size())
            return refuse("шаблон кончается знаком «%»");
        const char code = pattern[++i];
        if (code == '%') {
            result.path += '%';
        } else if (code == 'u') {
            if (!fitsAsFolder(login))
                return refuse("имя входа " + quoted(login) + " не годится для имени папки");
            result.path += login;
        } else if (code == 'g') {
            if (!fitsAsFolder(group))
                return refuse("имя группы " + quoted(group) + " не годится для имени папки");
            result.path += group;
        } else {
            return refuse("в шаблоне неизвестный знак " + quoted(std::string("%") + code));
        }
    }
    if (result.path.empty() || result.path.front() != '/')
        return refuse("путь " + quoted(result.path) + " не начинается с «/»");
    std::string_view rest(result.path);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view component = rest.substr(0, slash);
        if (component == "." || component == "..")
            return refuse("в пути " + quoted(result.path) + " есть папка «.» или «..»");
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    // PATH_MAX counts the terminating NUL.
    if (result.path.size() >= PATH_MAX)
        return refuse("путь длиннее " + std::to_string(PATH_MAX - 1) + " байт");
    return result;
}

Reckoning reckonSetting(std::string_view text, std::string_view login, std::string_view group)
{
    Reckoning reckoning;
    const std::string pattern = folderPattern(text);
    if (pattern.empty())
        return reckoning;
    Expansion expansion = expandPattern(pattern, login, group);
    if (!expansion.refusal.empty()) {
        reckoning.kind = Reckoning::Kind::Refused;
        reckoning.refusal = std::move(expansion.refusal);
        return reckoning;
    }
    reckoning.kind = Reckoning::Kind::Folder;
    reckoning.path = std::move(expansion.path);
    return reckoning;
}

Account realAccount()
{
    Account account;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 4096);
    struct passwd entry {};
    struct passwd* found = nullptr;
    int error = 0;
    while ((error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (error != 0 || found == nullptr)
        return account;
    account.login = entry.pw_name;
    const gid_t gid = entry.pw_gid;

    size = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    buffer.assign(size > 0 ? static_cast<std::size_t>(size) : 4096, '\0');
    struct group groupEntry {};
    struct group* groupFound = nullptr;
    while ((error = ::getgrgid_r(gid, &groupEntry, buffer.data(), buffer.size(), &groupFound)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (error == 0 && groupFound != nullptr)
        account.group = groupEntry.gr_name;
    return account;
}

std::string enterFolder(const std::string& path)
{
    std::string parent = path;
    while (parent.size() > 1 && parent.back() == '/')
        parent.pop_back();
    const std::size_t slash = parent.rfind('/');
    if (slash == std::string::npos)
        return systemWords(EINVAL);
    const std::string last = parent.substr(slash + 1);
    parent.resize(slash == 0 ? 1 : slash);

    // The parents are the administrator's and the share's, and may be links
    // (a share mounted elsewhere and linked to); they are never made here.
    const int above = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (above < 0)
        return parent + ": " + systemWords(errno);
    const char* name = last.empty() ? "." : last.c_str();
    // 0750: the player's own folder, read by the group; on a share the
    // default ACL of the class's folder decides the rest (a teachers' group
    // that may read every child's folder), as the administrator set it.
    if (!last.empty() && ::mkdirat(above, name, 0750) != 0 && errno != EEXIST) {
        const int error = errno;
        ::close(above);
        return path + ": " + systemWords(error);
    }
    // A link in place of the player's folder is not followed: it could lead
    // the child's play, and the record, anywhere.
    const int folder = ::openat(above, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int openError = errno;
    ::close(above);
    if (folder < 0)
        return path + ": " + systemWords(openError);

    // A file made and written there, then removed: a share mounted
    // read-only, or full, or refusing this login, is found now and not at
    // the first answer.
    std::string failure;
    const std::string probe = ".tivirim-probe-" + std::to_string(::getpid());
    if (::faccessat(folder, ".", W_OK, 0) != 0) {
        failure = path + ": " + systemWords(errno);
    } else {
        constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
        int file = ::openat(folder, probe.c_str(), flags, 0600);
        if (file < 0 && errno == EEXIST) {
            // Left by a copy of this login killed between making and
            // removing it, under the same process id: ours to remove.
            ::unlinkat(folder, probe.c_str(), 0);
            file = ::openat(folder, probe.c_str(), flags, 0600);
        }
        if (file < 0) {
            failure = path + ": " + systemWords(errno);
        } else {
            const bool written = ::write(file, "0", 1) == 1;
            const int writeError = errno;
            const bool closed = ::close(file) == 0;
            const int closeError = errno;
            ::unlinkat(folder, probe.c_str(), 0);
            if (!written || !closed)
                failure = path + ": " + systemWords(!written ? writeError : closeError);
        }
    }
    if (failure.empty() && ::fchdir(folder) != 0)
        failure = path + ": " + systemWords(errno);
    ::close(folder);
    return failure;
}

Choice chooseSchoolFolder(const std::string& settingsPath, const Account& account)
{
    Choice choice;
    std::string text;
    switch (readSetting(settingsPath, text)) {
    case FileRead::Missing:
        return choice;
    case FileRead::Unreadable:
        choice.message = "Не удаётся прочитать настройку папки школы:\n" + settingsPath + playsInOwnFolder;
        return choice;
    case FileRead::Read:
        break;
    }
    const Reckoning reckoning = reckonSetting(text, account.login, account.group);
    switch (reckoning.kind) {
    case Reckoning::Kind::NoSetting:
        break;
    case Reckoning::Kind::Refused:
        choice.message = "Папка школы в " + settingsPath + " задана неверно: " + reckoning.refusal + "." +
                         playsInOwnFolder;
        break;
    case Reckoning::Kind::Folder:
        choice.detail = enterFolder(reckoning.path);
        if (choice.detail.empty())
            choice.folder = reckoning.path;
        else
            choice.message = "Папка школы недоступна:\n" + reckoning.path + playsInOwnFolder;
        break;
    }
    return choice;
}

}  // namespace tivirim::school
