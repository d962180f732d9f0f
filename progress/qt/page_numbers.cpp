/*
 * Turns a player's page into the Russian texts that are shown: four summary lines and a table of
 * scores by game and level. scoreRows does all the formatting, and scoresModel just puts its rows
 * into cells, so a view and a printed table show the same texts. Nothing is kept between calls.
 */
#include "progress/qt/page_numbers.h"

#include <cmath>

#include <QStandardItemModel>

#include "progress/qt/display_texts.h"

namespace tivirim::progress::qt {

QStringList summaryLines(const PlayerPage& page)
{
    // The share is added only when there are answers, so partText is not asked for a part of zero.
    QString right = countText(page.rightAnswers);
    if (page.answers > 0)
        right += QStringLiteral(" из %1 (%2)").arg(countText(page.answers), partText(page.rightAnswers, page.answers));
    return {QStringLiteral("Игр сыграно: %1").arg(countText(page.games)),
            QStringLiteral("Верных ответов: %1").arg(right),
            QStringLiteral("Время поиска поля (медиана): %1").arg(secondsText(page.medianFindMs)),
            QStringLiteral("Последняя игра: %1").arg(playedText(page.lastPlayed))};
}

QStringList scoreHeaders()
{
    return {QStringLiteral("Игра"), QStringLiteral("Уровень"), QStringLiteral("Игр"), QStringLiteral("Лучший счёт"),
            QStringLiteral("Средний счёт")};
}

namespace {

bool whole(double score)
{
    // The bound also turns away infinity, which equals its own floor; NaN fails the first
    // comparison.
    return score == std::floor(score) && std::fabs(score) < 1e15;
}

// A column of scores in one form: whole numbers when every score in it is
// whole, else every one with one decimal («11,0» beside «12,5», never «11»).
QString columnScore(double score, bool allWhole)
{
    return allWhole ? scoreText(score) : scoreText1(score);
}

}  // namespace

std::vector<ScoreRow> scoreRows(const PlayerPage& page)
{
    // A first pass over all scores settles each column's form before a row is written. Bests 11
    // and 12 stay whole, while averages 11 and 12.5 beside them become «11,0» and «12,5».
    bool bestWhole = true;
    bool averageWhole = true;
    for (const auto& [game, levels] : page.scores)
        for (const auto& [level, scores] : levels) {
            bestWhole = bestWhole && whole(scores.best);
            averageWhole = averageWhole && whole(scores.average);
        }
    std::vector<ScoreRow> rows;
    for (const auto& [game, levels] : page.scores)
        for (const auto& [level, scores] : levels)
            rows.push_back({gameName(game), QString::number(level), countText(scores.games),
                            columnScore(scores.best, bestWhole), columnScore(scores.average, averageWhole)});
    return rows;
}

QStandardItemModel* scoresModel(const PlayerPage& page, QObject* parent)
{
    const std::vector<ScoreRow> rows = scoreRows(page);
    auto* model = new QStandardItemModel(int(rows.size()), 5, parent);
    model->setHorizontalHeaderLabels(scoreHeaders());
    for (int r = 0; r < int(rows.size()); ++r) {
        const ScoreRow& row = rows[std::size_t(r)];
        const QString cells[] = {row.game, row.level, row.games, row.best, row.average};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QStandardItem(cells[c]);
            item->setEditable(false);
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The model takes ownership of the item.
            model->setItem(r, c, item);
        }
    }
    return model;
}

}  // namespace tivirim::progress::qt
