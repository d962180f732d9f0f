// A player's page as a PDF on A4, for a parent meeting: the name, the
// numbers, the heat maps, the tour, the scores and the charts.
#pragma once

#include <vector>

#include <QImage>
#include <QString>
#include <QStringList>

#include "progress/progress_model.h"

namespace tivirim::progress::qt {

// report: what the window says of the read, printed under the numbers;
// empty for none. period: the line that says what the figures count. Each
// sheet is numbered «Лист 1 из 3». False with the reason in error when the
// file could not be written (what was there before stays).
bool savePlayerPdf(const QString& path, const PlayerPage& page, const QString& report, const QString& period,
                   QString* error);

// A table on A4 sheets, turned landscape when its columns need the width:
// the title, the period and the report above it, its header again at the
// top of every sheet, the sheets numbered.
bool saveTablePdf(const QString& path, const QString& title, const QStringList& headers,
                  const std::vector<QStringList>& rows, const QString& period, const QString& report,
                  QString* error);

// The same sheets drawn as pictures at dpi, for looking at them.
std::vector<QImage> playerSheets(const PlayerPage& page, const QString& report, const QString& period, int dpi);
std::vector<QImage> tableSheets(const QString& title, const QStringList& headers, const std::vector<QStringList>& rows,
                                const QString& period, const QString& report, int dpi);

}  // namespace tivirim::progress::qt
