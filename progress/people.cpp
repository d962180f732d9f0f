/*
 * Looks a folder name up as a login in the system's user database and gives the full name found
 * there; wherever the lookup yields nothing, the folder name comes back unchanged.
 */
#include "progress/people.h"

#include <cerrno>
#include <string_view>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace tivirim::progress {

namespace {

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string displayName(const std::string& folderName)
{
    // No login has an empty name or a NUL in it.
    if (folderName.empty() || folderName.find('\0') != std::string::npos)
        return folderName;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 4096);
    passwd entry {};
    passwd* found = nullptr;
    for (;;) {
        const int error = ::getpwnam_r(folderName.c_str(), &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the entry did not fit, so the lookup is repeated with twice the room; once
        // the buffer has reached 1 MiB, ERANGE counts as not found.
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0)
            found = nullptr;
        break;
    }
    // An unknown login is no error to getpwnam_r: it returns 0 and leaves found null.
    if (found == nullptr || found->pw_gecos == nullptr)
        return folderName;
    std::string_view gecos(found->pw_gecos);
    gecos = trimmed(gecos.substr(0, gecos.find(',')));
    return gecos.empty() ? folderName : std::string(gecos);
}

}  // namespace tivirim::progress
