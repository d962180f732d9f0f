// The charts of a player's page: the day's best score of each game over
// the days, and the time played each day.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QFont>
#include <QString>

#include "progress/progress_model.h"

class QCategoryAxis;
class QChart;

namespace tivirim::progress::qt {

// The charts' day axis holds the days of play one after another, not the
// calendar: a day with no play, or a gap a wrong clock made, takes no room.
// Which of them get a label: the first and every k-th after it, k as small
// as lets the labels stand apart in the width, each label whole.
struct DayLabel {
    int index = 0;  // among the days of play, the first 0
    QString text;   // "24.12"; "24.12.26" when the days span more than one year
};
std::vector<DayLabel> dayLabels(const std::vector<std::string>& days, double width, const QFont& font);
// Labels the axis of days for its width; the charts do it again whenever
// their plot area changes.
void labelDays(QCategoryAxis* axis, const std::vector<std::string>& days, double width);

// The level of a game that the score chart shows: the one played most,
// the higher on a tie; nothing for a game with no ended game.
std::optional<int> chartedLevel(const PlayerPage& page, journal::Game game);

// A new chart, the caller's to own.
QChart* scoresChart(const PlayerPage& page);
QChart* playTimeChart(const PlayerPage& page);

// The same in words, for a screen reader.
QString scoresDescription(const PlayerPage& page);
QString playTimeDescription(const PlayerPage& page);

}  // namespace tivirim::progress::qt
