// What a test's child process saw, as "key=value" pairs, and how a test
// reads and shows them.
#pragma once

#include <map>
#include <string>

namespace tivirim::testing {

using Report = std::map<std::string, std::string>;

// A value the child reported, or "<none>".
inline std::string at(const Report& r, const std::string& key)
{
    const auto it = r.find(key);
    return it == r.end() ? "<none>" : it->second;
}

// Every pair, a line each, for a failure's message.
inline std::string shown(const Report& r)
{
    std::string out;
    for (const auto& [key, value] : r)
        out += "\n  " + key + "=" + value;
    return out;
}

}  // namespace tivirim::testing
