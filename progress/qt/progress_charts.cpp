/*
 * Turns a player's days of play into two charts, the best scores as lines and the time played as
 * bars, and into the same facts in words. Both charts put a day at its place in page.days, 0 for
 * the first, so a point, a bar and a label with the same number belong to the same day. dayLabels
 * picks the days to be named and labelDays writes them on the axis, once when the chart is built
 * and again when its plot area changes. chartedLevel chooses the level for the chart and the
 * description alike, so the two agree.
 */
#include "progress/qt/progress_charts.h"

#include <algorithm>
#include <cmath>

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QDate>
#include <QFontMetricsF>
#include <QLocale>
#include <QLineSeries>
#include <QValueAxis>

#include "progress/qt/display_texts.h"

namespace tivirim::progress::qt {

namespace {

constexpr journal::Game games[] = {journal::Game::Click, journal::Game::Colour, journal::Game::Tour};

// The games' colours in the charts, the same in every chart.
QColor gameColour(journal::Game game)
{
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
    // «0,5 мин», not «0.5»: the axes' numbers in Russian.
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    QFont font = chart->titleFont();
    font.setBold(true);
    chart->setTitleFont(font);
    return chart;
}

// The days of play in order, as the axis holds them.
std::vector<std::string> daysOf(const PlayerPage& page)
{
    std::vector<std::string> days;
    days.reserve(page.days.size());
    for (const auto& [date, day] : page.days)
        days.push_back(date);
    return days;
}

// A day axis under a chart, labelled anew whenever the plot area changes.
QCategoryAxis* dayAxis(QChart* chart, const std::vector<std::string>& days)
{
    auto* axis = new QCategoryAxis;
    // A label stands at the end value of its category, so a category that ends at 3 is named right
    // under day 3.
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setTitleText(QStringLiteral("дни игры"));
    axis->setGridLineVisible(false);
    // A lone day, or none, still has an axis half a day either side.
    axis->setRange(-0.5, std::max<double>(0.5, double(days.size()) - 0.5));
    // Before its layout a chart has no plot width, so the first labels are chosen for 600. The
    // axis is the context of the connection, which therefore ends with it, and the lambda holds
    // its own copy of days, as the caller's list is gone by then.
    labelDays(axis, days, chart->plotArea().width() > 0 ? chart->plotArea().width() : 600);
    QObject::connect(chart, &QChart::plotAreaChanged, axis,
                     [axis, days](const QRectF& area) { labelDays(axis, days, area.width()); });
    return axis;
}

QString levelName(journal::Game game, int level)
{
    return QStringLiteral("%1, уровень %2").arg(gameName(game)).arg(level);
}

}  // namespace

std::vector<DayLabel> dayLabels(const std::vector<std::string>& days, double width, const QFont& font)
{
    std::vector<DayLabel> labels;
    if (days.empty())
        return labels;
    const QDate first = QDate::fromString(QString::fromStdString(days.front()), Qt::ISODate);
    const QDate last = QDate::fromString(QString::fromStdString(days.back()), Qt::ISODate);
    // The days come in order, so the first and the last tell whether the year is needed. Without
    // it 24.12 of two years would be the same label, and QCategoryAxis takes a label only once.
    const bool oneYear = first.isValid() && last.isValid() && first.year() == last.year();
    const QString format = oneYear ? QStringLiteral("dd.MM") : QStringLiteral("dd.MM.yy");
    const auto text = [&](const std::string& date) {
        const QDate day = QDate::fromString(QString::fromStdString(date), Qt::ISODate);
        return day.isValid() ? day.toString(format) : QString::fromStdString(date);
    };
    // Each label's room: its widest text and a gap of two letters, so that
    // neighbours never touch. Qt cuts a label short to the axis's width
    // shared evenly among its labels and one more (the start value's).
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const std::string& date : days)
        widest = std::max(widest, metrics.horizontalAdvance(text(date)));
    const double room = widest + 2 * metrics.averageCharWidth();
    const auto n = std::int64_t(days.size());
    // With labels 35 wide, letters 6 wide and a width of 600, room is 47 and 12 labels go in, less
    // the one for the start value: fit is 11. For 30 days, every is (30 + 10) / 11 = 3, which is
    // 30 / 11 rounded up, so days 0, 3 and so on to 27 are named. The lower bounds of 1 keep a
    // tiny width from making fit zero, which is divided by.
    const auto fit = std::max<std::int64_t>(1, std::int64_t(std::max(1.0, width) / room) - 1);
    const std::int64_t every = (n + fit - 1) / fit;
    for (std::int64_t i = 0; i < n; i += every)
        labels.push_back({int(i), text(days[std::size_t(i)])});
    return labels;
}

void labelDays(QCategoryAxis* axis, const std::vector<std::string>& days, double width)
{
    const std::vector<DayLabel> labels = dayLabels(days, width, axis->labelsFont());
    QStringList texts;
    for (const DayLabel& label : labels)
        texts << label.text;
    // New labels can move the plot area, which calls this again; finding the same texts ends that.
    // It also leaves an axis without days alone.
    if (texts == axis->categoriesLabels())
        return;
    for (const QString& old : axis->categoriesLabels())
        axis->remove(old);
    // Qt gives a label the room back to the label before it, the first one
    // back to the start value: as much room as the others, before the axis.
    const int every = labels.size() > 1 ? labels[1].index - labels[0].index : 1;
    // With every third day named, the start value is -3: the first category runs from -3 to 0 and
    // the next from 0 to 3.
    axis->setStartValue(-double(every));
    for (const DayLabel& label : labels)
        axis->append(label.text, double(label.index));
}

std::optional<int> chartedLevel(const PlayerPage& page, journal::Game game)
{
    const auto levels = page.scores.find(game);
    if (levels == page.scores.end())
        return std::nullopt;
    std::optional<int> most;
    std::int64_t games = 0;
    // The levels come in rising order, so >= lets the higher win a tie: 4, 7 and 7 games on levels
    // 1, 2 and 3 give level 3. The test for more than 0 is needed because the count to beat starts
    // at 0.
    for (const auto& [level, scores] : levels->second)
        if (scores.games > 0 && scores.games >= games) {
            most = level;
            games = scores.games;
        }
    return most;
}

QChart* scoresChart(const PlayerPage& page)
{
    QChart* chart = newChart(QStringLiteral("Лучший счёт за день"));
    const std::vector<std::string> days = daysOf(page);
    double top = 0;
    std::vector<QLineSeries*> series;
    for (journal::Game game : games) {
        // One level of each game: the scores of two levels don't compare.
        const std::optional<int> level = chartedLevel(page, game);
        if (!level)
            continue;
        auto* line = new QLineSeries;
        line->setName(levelName(game, *level));
        line->setPointsVisible(true);
        QPen pen(gameColour(game));
        pen.setWidthF(2.0);
        line->setPen(pen);
        // A day without a score at this level adds no point, and the line runs straight on to the
        // next day that has one.
        for (std::size_t i = 0; i < days.size(); ++i) {
            const DayPlay& day = page.days.at(days[i]);
            const auto byLevel = day.bestByLevel.find(game);
            if (byLevel == day.bestByLevel.end())
                continue;
            const auto score = byLevel->second.find(*level);
            if (score == byLevel->second.end())
                continue;
            top = std::max(top, score->second);
            line->append(double(i), score->second);
        }
        series.push_back(line);
    }
    for (QLineSeries* line : series)
        chart->addSeries(line);
    QCategoryAxis* axis = dayAxis(chart, days);
    auto* scores = new QValueAxis;
    scores->setTitleText(QStringLiteral("счёт"));
    scores->setRange(0, top > 0 ? top * 1.1 : 1.0);
    scores->applyNiceNumbers();
    scores->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(axis, Qt::AlignBottom);
    chart->addAxis(scores, Qt::AlignLeft);
    // An axis can be attached only when both it and the series are in the chart already.
    for (QLineSeries* line : series) {
        line->attachAxis(axis);
        line->attachAxis(scores);
    }
    return chart;
}

QChart* playTimeChart(const PlayerPage& page)
{
    QChart* chart = newChart(QStringLiteral("Время игры по дням"));
    auto* minutes = new QBarSet(QStringLiteral("минуты"));
    minutes->setColor(QColor(0x5b, 0xa8, 0x5b));
    minutes->setBorderColor(QColor(0x3d, 0x7d, 0x3d));
    double top = 0;
    for (const auto& [date, day] : page.days) {
        // Bars are numbered by their order in the set, so a day with no time must still add its
        // value; 90000 ms make 1.5.
        const double value = double(day.playedMs) / 60000.0;
        *minutes << value;
        top = std::max(top, value);
    }
    auto* bars = new QBarSeries;
    bars->append(minutes);
    bars->setBarWidth(0.7);
    chart->addSeries(bars);
    chart->legend()->setVisible(false);
    QCategoryAxis* axis = dayAxis(chart, daysOf(page));
    auto* minuteAxis = new QValueAxis;
    minuteAxis->setTitleText(QStringLiteral("минут"));
    minuteAxis->setRange(0, top > 0 ? top * 1.1 : 1.0);
    minuteAxis->applyNiceNumbers();
    // Whole minutes, unless the days were all short.
    minuteAxis->setLabelFormat(minuteAxis->max() >= 5 ? QStringLiteral("%.0f") : QStringLiteral("%.1f"));
    chart->addAxis(axis, Qt::AlignBottom);
    chart->addAxis(minuteAxis, Qt::AlignLeft);
    bars->attachAxis(axis);
    bars->attachAxis(minuteAxis);
    return chart;
}

QString scoresDescription(const PlayerPage& page)
{
    if (page.days.empty())
        return QStringLiteral("Игр пока нет.");
    QStringList pieces;
    for (journal::Game game : games) {
        const std::optional<int> level = chartedLevel(page, game);
        if (!level)
            continue;
        double best = 0;
        bool played = false;
        for (const auto& [date, day] : page.days) {
            const auto byLevel = day.bestByLevel.find(game);
            if (byLevel == day.bestByLevel.end())
                continue;
            const auto score = byLevel->second.find(*level);
            if (score != byLevel->second.end()) {
                // The first score is taken as it is, so the 0 that best starts with is never
                // compared with a real score.
                best = played ? std::max(best, score->second) : score->second;
                played = true;
            }
        }
        if (played)
            pieces << QStringLiteral("«%1», уровень %2 — лучший счёт %3")
                          .arg(gameName(game))
                          .arg(*level)
                          .arg(scoreText(best));
    }
    if (pieces.isEmpty())
        return QStringLiteral("Дней игры: %1.").arg(page.days.size());
    return QStringLiteral("Дней игры: %1. %2.").arg(page.days.size()).arg(pieces.join(QStringLiteral("; ")));
}

QString playTimeDescription(const PlayerPage& page)
{
    if (page.days.empty())
        return QStringLiteral("Игр пока нет.");
    std::int64_t total = 0;
    for (const auto& [date, day] : page.days)
        total += day.playedMs;
    // The days are not empty here, and the last key is the latest day.
    const auto& [lastDate, lastDay] = *page.days.rbegin();
    return QStringLiteral("Дней игры: %1, всего %2. Последний день, %3: %4.")
        .arg(page.days.size())
        .arg(durationText(total), dayText(lastDate), durationText(lastDay.playedMs));
}

}  // namespace tivirim::progress::qt
