// One player's page: the numbers, the heat maps of «Нажми на поле», the
// light/dark mistakes of «Белое-Чёрное», the tour's best path, the scores
// by game and level and the charts over the days.
#pragma once

#include <QWidget>

#include "progress/progress_model.h"

class QChartView;
class QLabel;
class QTableView;

namespace tivirim::progress::qt {

class BoardView;

class PlayerPageView : public QWidget {
    Q_OBJECT
public:
    explicit PlayerPageView(QWidget* parent = nullptr);

    void setPage(const PlayerPage& page);
    const PlayerPage& page() const { return page_; }

private:
    PlayerPage page_;
    QLabel* summary_;
    BoardView* wrongAsItStands_;
    BoardView* wrongTurned_;
    BoardView* timeAsItStands_;
    BoardView* timeTurned_;
    BoardView* colour_;
    BoardView* tour_;
    QTableView* scores_;
    QChartView* scoresChart_;
    QChartView* playTimeChart_;
};

}  // namespace tivirim::progress::qt
