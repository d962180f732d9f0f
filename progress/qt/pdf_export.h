// A player's page as a PDF on A4, for a parent meeting: the name, the
// numbers, the heat maps, the tour, the scores and the charts.
#pragma once

#include <QString>

#include "progress/progress_model.h"

namespace tivirim::progress::qt {

// report: what the window says of the read, printed under the numbers;
// empty for none. False with the reason in error when the file could not
// be written (what was there before stays).
bool savePlayerPdf(const QString& path, const PlayerPage& page, const QString& report, QString* error);

}  // namespace tivirim::progress::qt
