// A player's page written out field by field, so that two pages compare
// as text and a difference shows where it lies.
#pragma once

#include <sstream>
#include <string>

#include "progress/progress_model.h"

namespace tivirim::progress {

// Writes a PlayerPage to one string, a labelled line for each group of values, with loops for the
// maps and nested tables. Values come out in the order their containers hold them, so equal pages
// give equal text only if that order is the same.
inline std::string pageDump(const PlayerPage& p)
{
    std::ostringstream out;
    // An absent value becomes "-", which keeps it apart from a real 0.
    auto median = [](const std::optional<std::int64_t>& m) { return m ? std::to_string(*m) : "-"; };
    // Squares without answers are left out, so each one shown carries its index: 12=5/2/830 means
    // index 12, 5 answers, 2 wrong, median 830. The title is written even for an empty map.
    auto map = [&](const char* title, const HeatMap& m) {
        out << title << ':';
        for (std::size_t c = 0; c < m.size(); ++c)
            if (m[c].answers)
                out << ' ' << c << '=' << m[c].answers << '/' << m[c].wrong << '/' << median(m[c].medianMs);
        out << '\n';
    };
    out << "name " << p.name << "\ngames " << p.games << " answers " << p.answers << " right " << p.rightAnswers
        << " find " << median(p.medianFindMs) << " unplaced " << p.unplaced << "\nlast " << p.lastPlayed << ' '
        << median(p.lastPlayedUtcMs) << "\nrepeated " << p.repeatedLines << " future " << p.futureLines << '\n';
    map("as it stands", p.clickAsItStands);
    map("turned", p.clickTurned);
    map("colour", p.colour);
    out << "tour";
    for (const std::string& s : p.bestTour)
        out << ' ' << s;
    out << '\n';
    // Enum values are written as their numbers, so reordering the enum changes the text.
    for (const auto& [game, levels] : p.scores)
        for (const auto& [level, s] : levels)
            out << "score " << int(game) << ' ' << level << ' ' << s.games << ' ' << s.best << ' ' << s.average << '\n';
    for (const auto& [date, day] : p.days) {
        out << "day " << date << ' ' << day.games << ' ' << day.playedMs;
        for (const auto& [game, best] : day.bestScore)
            out << " best " << int(game) << '=' << best;
        // Game and level are both written, as in "level 0/7=126", because the same level can occur
        // under several games.
        for (const auto& [game, levels] : day.bestByLevel)
            for (const auto& [level, best] : levels)
                out << " level " << int(game) << '/' << level << '=' << best;
        out << '\n';
    }
    for (const auto& [game, k] : p.kinds)
        out << "kind " << int(game) << ' ' << k.answers << ' ' << k.right << ' ' << median(k.medianMs) << '\n';
    out << "trend " << int(p.trend.word) << ' ' << p.trend.recentAnswers << ' ' << p.trend.recentRight << ' '
        << p.trend.earlierAnswers << ' ' << p.trend.earlierRight << '\n';
    return out.str();
}

}  // namespace tivirim::progress
