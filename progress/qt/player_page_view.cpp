/*
 * Builds a player's page as one column of widgets and refills it whenever a new PlayerPage comes.
 * The constructor makes the labels, boards, table and charts once, empty, with Qt parents to own
 * them. setPage then turns the figures into text, pictures, a table model and two new charts, and
 * keeps a copy that page() hands out, so the copy and what is on screen change together. The model
 * and the charts are replaced whole, so the ones before must be deleted by hand.
 */
#include "progress/qt/player_page_view.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "progress/qt/board_pictures.h"
#include "progress/qt/board_view.h"
#include "progress/qt/page_numbers.h"
#include "progress/qt/progress_charts.h"

namespace tivirim::progress::qt {

namespace {

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    // The size is taken from the label's own font, so headings grow with the user's: 10 points
    // become 14.5.
    font.setPointSizeF(font.pointSizeF() * 1.45);
    label->setFont(font);
    return label;
}

BoardView* board(const char* name, QWidget* parent)
{
    auto* view = new BoardView(parent);
    view->setObjectName(QLatin1String(name));
    return view;
}

QChartView* chartView(const char* name, const QString& accessibleName, QWidget* parent)
{
    auto* view = new QChartView(parent);
    view->setObjectName(QLatin1String(name));
    view->setAccessibleName(accessibleName);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(300);
    // Tab reaches the chart, so that a screen reader can read out its name and the description
    // setPage gives it.
    view->setFocusPolicy(Qt::TabFocus);
    return view;
}

}  // namespace

PlayerPageView::PlayerPageView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    // Read-only: selectable by the mouse for copying, reached by Tab for a
    // screen reader, and with no caret blinking in it.
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summary_->setFocusPolicy(Qt::TabFocus);
    summary_->setAccessibleName(QStringLiteral("Итоги"));
    QFont summaryFont = summary_->font();
    summaryFont.setPointSizeF(summaryFont.pointSizeF() * 1.15);
    summary_->setFont(summaryFont);
    layout->addWidget(summary_);

    layout->addWidget(heading(QStringLiteral("«Нажми на поле»"), this));
    auto* click = new QGridLayout;
    click->setHorizontalSpacing(16);
    click->setVerticalSpacing(12);
    wrongAsItStands_ = board("wrongAsItStands", this);
    wrongTurned_ = board("wrongTurned", this);
    timeAsItStands_ = board("timeAsItStands", this);
    timeTurned_ = board("timeTurned", this);
    click->addWidget(wrongAsItStands_, 0, 0);
    click->addWidget(wrongTurned_, 0, 1);
    click->addWidget(timeAsItStands_, 1, 0);
    click->addWidget(timeTurned_, 1, 1);
    layout->addLayout(click);

    layout->addWidget(heading(QStringLiteral("«Белое-Чёрное» и «Задача Эйлера»"), this));
    auto* others = new QGridLayout;
    others->setHorizontalSpacing(16);
    colour_ = board("colour", this);
    tour_ = board("tour", this);
    others->addWidget(colour_, 0, 0);
    others->addWidget(tour_, 0, 1);
    layout->addLayout(others);

    layout->addWidget(heading(QStringLiteral("Счёт по играм и уровням"), this));
    scores_ = new QTableView(this);
    scores_->setObjectName(QStringLiteral("scores"));
    scores_->setAccessibleName(QStringLiteral("Счёт по играм и уровням"));
    scores_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    scores_->setSelectionBehavior(QAbstractItemView::SelectRows);
    scores_->verticalHeader()->hide();
    scores_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The table never scrolls downwards by itself: its size hint follows its rows and the bar is
    // off, so whatever holds the page does the scrolling.
    scores_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scores_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // Tab goes on to the next widget instead of walking through the cells.
    scores_->setTabKeyNavigation(false);
    layout->addWidget(scores_);

    layout->addWidget(heading(QStringLiteral("По дням"), this));
    scoresChart_ = chartView("scoresChart", QStringLiteral("Лучший счёт за день"), this);
    playTimeChart_ = chartView("playTimeChart", QStringLiteral("Время игры по дням"), this);
    layout->addWidget(scoresChart_);
    layout->addWidget(playTimeChart_);
    layout->addStretch(1);
}

void PlayerPageView::setPage(const PlayerPage& page)
{
    page_ = page;
    summary_->setText(summaryLines(page).join(QLatin1Char('\n')));
    // The flag has to match the figures beside it: false with clickAsItStands, true with
    // clickTurned.
    wrongAsItStands_->setPicture(wrongShareBoard(page.clickAsItStands, false));
    wrongTurned_->setPicture(wrongShareBoard(page.clickTurned, true));
    timeAsItStands_->setPicture(findTimeBoard(page.clickAsItStands, false));
    timeTurned_->setPicture(findTimeBoard(page.clickTurned, true));
    colour_->setPicture(colourBoard(page.colour));
    tour_->setPicture(tourBoard(page.bestTour));

    // setModel leaves the old model alive, so it is remembered here and deleted only once the view
    // has let go of it. At the first call it is null, and deleting null does nothing.
    QAbstractItemModel* old = scores_->model();
    scores_->setModel(scoresModel(page, scores_));
    delete old;

    // A chart view owns its chart and lets the old one go when given a new one.
    QChart* previous = scoresChart_->chart();
    scoresChart_->setChart(scoresChart(page));
    // QChartView starts with an empty chart of its own, so there is one to delete at the first
    // call too.
    delete previous;
    previous = playTimeChart_->chart();
    playTimeChart_->setChart(playTimeChart(page));
    delete previous;
    scoresChart_->setAccessibleDescription(scoresDescription(page));
    playTimeChart_->setAccessibleDescription(playTimeDescription(page));
}

}  // namespace tivirim::progress::qt
