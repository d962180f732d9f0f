/*
 * Turns a player's page into two Qt charts and into two Russian sentences that tell the same
 * figures. The four public functions each walk page.days on their own, keep nothing between calls
 * and leave the page as it was. The charts are put together in the order Qt Charts needs: the
 * series join the chart, then the axes do, and only then is a series attached to its axes.
 */
#include "progress/qt/progress_charts.h"

#include <algorithm>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>

#include "progress/qt/display_texts.h"

namespace tivirim::progress::qt {

namespace {

// Sets the order of the lines, of the legend and of the phrases in scoresDescription(); a game
// left out here is neither drawn nor told.
constexpr journal::Game games[] = {journal::Game::Click, journal::Game::Colour, journal::Game::Tour};

// The games' colours in the charts, the same in every chart.
QColor gameColour(journal::Game game)
{
    // No default case, so that a compiler can warn when a new game has no colour; the black below
    // only serves a value that matches no case.
    switch (game) {
    case journal::Game::Click:
        return QColor(0x1e, 0x6f, 0xc8);
    case journal::Game::Colour:
        return QColor(0x3a, 0x3a, 0x3a);
    case journal::Game::Tour:
        return QColor(0xd9, 0x6c, 0x10);
    }
    return Qt::black;
}

QChart* newChart(const QString& title)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    QFont font = chart->titleFont();
    font.setBold(true);
    chart->setTitleFont(font);
    return chart;
}

// One day's width either side of the days played, so that a lone day
// still has an axis.
constexpr qint64 halfDayMs = 12LL * 60 * 60 * 1000;

}  // namespace

// Puts a point at the noon of each day that has a score. A day without one adds no point, so the
// line runs straight across the gap. A game with no scores keeps an empty line and its name in the
// legend.
QChart* scoresChart(const PlayerPage& page)
{
    QChart* chart = newChart(QStringLiteral("Лучший счёт за день"));
    qint64 first = 0;
    qint64 last = 0;
    double top = 0;
    bool any = false;
    std::vector<QLineSeries*> series;
    for (journal::Game game : games) {
        auto* line = new QLineSeries;
        line->setName(gameName(game));
        line->setPointsVisible(true);
        QPen pen(gameColour(game));
        pen.setWidthF(2.0);
        line->setPen(pen);
        for (const auto& [date, day] : page.days) {
            const auto score = day.bestScore.find(game);
            const QDateTime noon = dayNoon(date);
            if (score == day.bestScore.end() || !noon.isValid())
                continue;
            const qint64 x = noon.toMSecsSinceEpoch();
            // The first point sets both ends; comparing with the starting 0 instead would stretch
            // the axis back to 1970.
            first = any ? std::min(first, x) : x;
            last = any ? std::max(last, x) : x;
            top = std::max(top, score->second);
            any = true;
            line->append(double(x), score->second);
        }
        series.push_back(line);
    }
    for (QLineSeries* line : series)
        chart->addSeries(line);
    auto* days = new QDateTimeAxis;
    days->setFormat(QStringLiteral("dd.MM"));
    days->setTitleText(QStringLiteral("день"));
    if (!any) {
        const qint64 now = QDateTime::currentDateTime().toMSecsSinceEpoch();
        first = last = now;
    }
    days->setRange(QDateTime::fromMSecsSinceEpoch(first - halfDayMs), QDateTime::fromMSecsSinceEpoch(last + halfDayMs));
    // Short spans get a tick a day: first and last points three days apart give a span of 4 days
    // and 5 ticks. A lone day gets 2, and from 7 days on the count stays at 8.
    const qint64 spanDays = (last - first) / (2 * halfDayMs) + 1;
    days->setTickCount(int(std::clamp<qint64>(spanDays + 1, 2, 8)));
    auto* scores = new QValueAxis;
    scores->setTitleText(QStringLiteral("счёт"));
    scores->setRange(0, top > 0 ? top * 1.1 : 1.0);
    scores->applyNiceNumbers();
    scores->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(days, Qt::AlignBottom);
    chart->addAxis(scores, Qt::AlignLeft);
    for (QLineSeries* line : series) {
        line->attachAxis(days);
        line->attachAxis(scores);
    }
    return chart;
}

// The bars stand on categories, not on a time axis, so days missing from page.days leave no gap.
// Value and label are appended in the same pass because Qt pairs them by position; 90000 ms
// becomes a bar of 1.5 minutes.
QChart* playTimeChart(const PlayerPage& page)
{
    QChart* chart = newChart(QStringLiteral("Время игры по дням"));
    auto* minutes = new QBarSet(QStringLiteral("минуты"));
    minutes->setColor(QColor(0x5b, 0xa8, 0x5b));
    minutes->setBorderColor(QColor(0x3d, 0x7d, 0x3d));
    QStringList labels;
    double top = 0;
    for (const auto& [date, day] : page.days) {
        const double value = double(day.playedMs) / 60000.0;
        *minutes << value;
        labels << dayText(date);
        top = std::max(top, value);
    }
    auto* bars = new QBarSeries;
    bars->append(minutes);
    chart->addSeries(bars);
    chart->legend()->setVisible(false);
    auto* dayAxis = new QBarCategoryAxis;
    dayAxis->append(labels);
    if (labels.size() > 10)
        dayAxis->setLabelsAngle(-90);
    auto* minuteAxis = new QValueAxis;
    minuteAxis->setTitleText(QStringLiteral("минут"));
    minuteAxis->setRange(0, top > 0 ? top * 1.1 : 1.0);
    // Comes before the label format is picked, since the format goes by the maximum after
    // rounding.
    minuteAxis->applyNiceNumbers();
    // Whole minutes, unless the days were all short.
    minuteAxis->setLabelFormat(minuteAxis->max() >= 5 ? QStringLiteral("%.0f") : QStringLiteral("%.1f"));
    chart->addAxis(dayAxis, Qt::AlignBottom);
    chart->addAxis(minuteAxis, Qt::AlignLeft);
    bars->attachAxis(dayAxis);
    bars->attachAxis(minuteAxis);
    return chart;
}

QString scoresDescription(const PlayerPage& page)
{
    if (page.days.empty())
        return QStringLiteral("Игр пока нет.");
    QStringList pieces;
    for (journal::Game game : games) {
        double best = 0;
        bool played = false;
        for (const auto& [date, day] : page.days) {
            const auto score = day.bestScore.find(game);
            if (score != day.bestScore.end()) {
                best = played ? std::max(best, score->second) : score->second;
                played = true;
            }
        }
        if (played)
            pieces << QStringLiteral("«%1» — лучший счёт %2").arg(gameName(game), scoreText(best));
    }
    return QStringLiteral("Дней игры: %1. %2.").arg(page.days.size()).arg(pieces.join(QStringLiteral("; ")));
}

QString playTimeDescription(const PlayerPage& page)
{
    if (page.days.empty())
        return QStringLiteral("Игр пока нет.");
    std::int64_t total = 0;
    for (const auto& [date, day] : page.days)
        total += day.playedMs;
    // Taken as the latest day, which holds as long as page.days is kept in date order; an empty
    // page has returned already.
    const auto& [lastDate, lastDay] = *page.days.rbegin();
    return QStringLiteral("Дней игры: %1, всего %2. Последний день, %3: %4.")
        .arg(page.days.size())
        .arg(durationText(total), dayText(lastDate), durationText(lastDay.playedMs));
}

}  // namespace tivirim::progress::qt
