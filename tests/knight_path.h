// A knight's tour over the whole board, found for the tests by a depth-first
// search that tries the squares with the fewest onward moves first.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace tivirim::testing {

// Returns the 64 square names in visiting order, the start first, each a knight's step from the
// one before. The start must be a letter a to h and a digit 1 to 8, as it is not checked. A search
// that fails has undone every step, so the result is then empty.
inline std::vector<std::string> knightsTourFrom(const std::string& start)
{
    static const int steps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    // Indexed from 1 to 8 like the board, so row and column 0 stay unused.
    std::array<std::array<bool, 9>, 9> seen{};
    std::vector<std::pair<int, int>> path;
    auto onBoard = [](int c, int r) { return c >= 1 && c <= 8 && r >= 1 && r <= 8; };
    auto onward = [&](int c, int r) {
        int n = 0;
        for (const auto& d : steps)
            n += onBoard(c + d[0], r + d[1]) && !seen[c + d[0]][r + d[1]] ? 1 : 0;
        return n;
    };
    auto search = [&](auto&& self, int c, int r) -> bool {
        seen[c][r] = true;
        path.emplace_back(c, r);
        // Returning true skips the undo below at every depth, which keeps the path whole.
        if (path.size() == 64)
            return true;
        std::vector<std::pair<int, std::pair<int, int>>> next;
        for (const auto& d : steps)
            if (onBoard(c + d[0], r + d[1]) && !seen[c + d[0]][r + d[1]])
                next.push_back({onward(c + d[0], r + d[1]), {c + d[0], r + d[1]}});
        // Ties keep the order of steps, so a start always gives the same tour: from h8, g6 and f7
        // both have 5 onward moves and g6 goes first.
        std::stable_sort(next.begin(), next.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [degree, square] : next)
            if (self(self, square.first, square.second))
                return true;
        // A dead end frees its square for other branches.
        seen[c][r] = false;
        path.pop_back();
        return false;
    };
    search(search, start[0] - 'a' + 1, start[1] - '0');
    std::vector<std::string> names;
    for (const auto& [c, r] : path)
        names.push_back({static_cast<char>('a' + c - 1), static_cast<char>('0' + r)});
    return names;
}

}  // namespace tivirim::testing
