// How the progress window writes numbers, times and names, in Russian.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QDateTime>
#include <QString>

#include "journal/journal.h"

namespace tivirim::progress::qt {

// «Нажми на поле», «Белое-Чёрное», «Задача Эйлера».
QString gameName(journal::Game game);
// "1,8 с"; "—" for nothing.
QString secondsText(std::optional<std::int64_t> ms);
// The seconds alone, one decimal: "1,8".
QString secondsNumber(std::int64_t ms);
// "40 %" as a whole percent.
QString percentText(double share);
// part of whole as a whole percent that rounds no answer away: "100 %" only
// when part is whole, "0 %" only when part is none (1 of 300 is "1 %");
// "—" when whole is none.
QString partText(std::int64_t part, std::int64_t whole);
// A score: whole numbers without decimals, others with one.
QString scoreText(double score);
// A score with one decimal, whole or not: "11,0".
QString scoreText1(double score);
// A whole number with the thousands apart: "12 345".
QString countText(std::int64_t count);
// "1 ч 05 мин", "12 мин", "меньше минуты".
QString durationText(std::int64_t ms);
// A journal time as written ("2026-12-24T16:33:45.123+03:00") shown as
// "24.12.2026 16:33", the player's local time; the text itself when it
// is no such time, "—" when empty.
QString playedText(const std::string& written);
// A local date "2026-12-24" at noon, for a chart's time axis; invalid for
// any other text.
QDateTime dayNoon(const std::string& date);
// "24.12" for a chart's day axis.
QString dayText(const std::string& date);

}  // namespace tivirim::progress::qt
