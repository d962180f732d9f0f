// The charts of a player's page: the day's best score of each game over
// the days, and the time played each day.
#pragma once

#include <QString>

#include "progress/progress_model.h"

class QChart;

namespace tivirim::progress::qt {

// A new chart, the caller's to own.
QChart* scoresChart(const PlayerPage& page);
QChart* playTimeChart(const PlayerPage& page);

// The same in words, for a screen reader.
QString scoresDescription(const PlayerPage& page);
QString playTimeDescription(const PlayerPage& page);

}  // namespace tivirim::progress::qt
