// What a test folder holds, by name: read without opening any of its files.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>

namespace tivirim::testing {

// The names in a folder but "." and "..", in order.
inline std::vector<std::string> namesIn(const std::string& dir)
{
    std::vector<std::string> found;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                found.push_back(e->d_name);
        ::closedir(d);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The same, one blank between them.
inline std::string joinedNamesIn(const std::string& dir)
{
    std::string out;
    for (const std::string& name : namesIn(dir))
        out += (out.empty() ? "" : " ") + name;
    return out;
}

}  // namespace tivirim::testing
