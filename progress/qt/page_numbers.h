// The numbers of a player's page in words and as a small table: games
// played, right answers, the time to find a square, the last game, and the
// best and average score of each game at each level.
#pragma once

#include <QString>
#include <QStringList>

#include "progress/progress_model.h"

class QObject;
class QStandardItemModel;

namespace tivirim::progress::qt {

// One line each: «Игр: …», «Верных ответов: …», «Время поиска поля: …»,
// «Последняя игра: …».
QStringList summaryLines(const PlayerPage& page);

// The rows of the table, for the window and the PDF alike.
struct ScoreRow {
    QString game;
    QString level;
    QString games;
    QString best;
    QString average;
};
QStringList scoreHeaders();
std::vector<ScoreRow> scoreRows(const PlayerPage& page);
// The same as a model for a view; parent owns it.
QStandardItemModel* scoresModel(const PlayerPage& page, QObject* parent);

}  // namespace tivirim::progress::qt
