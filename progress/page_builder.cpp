#include "progress/page_builder.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "grid/square_table.h"
#include "progress/period.h"

namespace tivirim::progress {

using journal::Entry;
using journal::Event;
using journal::Game;

namespace {

const Square* squareOf(const std::string& name)
{
    return squareNamed(name);
}

// The cell of the button a target is found at: on the turned board the
// button whose turned name is the target, the square opposite through the
// board's centre.
Cell placeOnScreen(const Square& target, bool turned)
{
    return turned ? 63 - target.cell : target.cell;
}

// A journal's game id, 16 lowercase hexadecimal digits, as a number.
std::optional<std::uint64_t> idNumber(const std::string& id)
{
    if (id.size() != 16)
        return std::nullopt;
    std::uint64_t number = 0;
    for (const char c : id) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        number = number << 4 | std::uint64_t(digit);
    }
    return number;
}

}  // namespace

PageBuilder::PageBuilder(std::string name, ReadOptions options)
{
    options_ = std::move(options);
    page_.name = std::move(name);
}

PageBuilder::PageBuilder(const PageBuilder& other) : PageTally(other)
{
    reindex();
}

PageBuilder& PageBuilder::operator=(const PageBuilder& other)
{
    if (this != &other) {
        PageTally::operator=(other);
        reindex();
    }
    return *this;
}

void PageBuilder::reindex()
{
    openById_.clear();
    for (auto it = open_.begin(); it != open_.end(); ++it)
        openById_.emplace(it->id, it);
}

bool PageBuilder::endWasRead(const std::string& id) const
{
    if (const auto number = idNumber(id))
        return ended_.count(*number) > 0;
    return endedByName_.count(id) > 0;
}

void PageBuilder::noteEnd(const std::string& id)
{
    if (const auto number = idNumber(id))
        ended_.insert(*number);
    else
        endedByName_.insert(id);
}

bool PageBuilder::inPeriod(const std::string& localDate) const
{
    const Period& period = options_.period;
    return (period.from.empty() || localDate >= period.from) && (period.to.empty() || localDate <= period.to);
}

void PageBuilder::tally(Tally& square, const Entry& entry)
{
    ++square.answers;
    if (entry.right)
        square.right.add(entry.ms);
    else
        ++square.wrong;
}

PageBuilder::OpenGame& PageBuilder::openGame(const Entry& entry, const journal::Time& time)
{
    const auto found = openById_.find(entry.gameId);
    if (found != openById_.end()) {
        open_.splice(open_.begin(), open_, found->second);
        OpenGame& game = *found->second;
        if (time.utcMs < game.firstUtc) {
            game.firstUtc = time.utcMs;
            game.firstDate = time.localDate;
        }
        game.lastUtc = std::max(game.lastUtc, time.utcMs);
        return game;
    }
    if (open_.size() >= maxOpenGames)
        endGame(std::prev(open_.end()), nullptr);
    open_.push_front(OpenGame{entry.gameId, time.utcMs, time.utcMs, time.localDate, {}});
    openById_.emplace(entry.gameId, open_.begin());
    return open_.front();
}

void PageBuilder::endRun(OpenGame& game)
{
    if (game.run.size() > bestTour_.size())
        bestTour_ = game.run;
    game.run.clear();
}

void PageBuilder::endGame(std::list<OpenGame>::iterator it, const Entry* end)
{
    OpenGame& game = *it;
    const std::int64_t span = game.lastUtc - game.firstUtc;
    DayPlay& day = page_.days[game.firstDate];
    ++day.games;
    ++page_.games;
    if (span >= 0 && span <= longestGameMs)
        day.playedMs += span;
    endRun(game);
    if (end) {
        auto& best = day.bestScore;
        const auto known = best.find(end->game);
        if (known == best.end() || end->score > known->second)
            best[end->game] = end->score;
        auto& levels = day.bestByLevel[end->game];
        const auto level = levels.find(end->level);
        if (level == levels.end() || end->score > level->second)
            levels[end->level] = end->score;
        if (end->level >= 0 && end->level <= maxLevel) {
            ScoreSum& sum = scores_[end->game][end->level];
            if (sum.games == 0 || end->score > sum.best)
                sum.best = end->score;
            ++sum.games;
            sum.sum += end->score;
        }
    }
    openById_.erase(game.id);
    open_.erase(it);
}

void PageBuilder::tourMove(OpenGame& game, const Entry& entry)
{
    // The square clicked by its place: the normal name, where there is one.
    const Square* to = squareOf(entry.answerSquare);
    if (!to)
        to = squareOf(entry.answer);
    const Square* from = squareOf(entry.target);
    if (!from || !to) {
        ++page_.unplaced;
        endRun(game);
        return;
    }
    if (!entry.right) {
        endRun(game);  // the knight stays; a new run starts from its square
        return;
    }
    if (!game.run.empty() && game.run.back() != from->cell)
        endRun(game);  // not where the last move left the knight
    if (game.run.empty())
        game.run.push_back(static_cast<signed char>(from->cell));
    if (game.run.size() < maxTourSquares)
        game.run.push_back(static_cast<signed char>(to->cell));
}

void PageBuilder::add(const Entry& entry)
{
    const auto time = journal::parseTime(entry.time);
    if (!time)
        return;  // the reader passes only entries with a time
    if (options_.nowUtcMs && time->utcMs > *options_.nowUtcMs + aheadLimitMs) {
        ++page_.futureLines;
        return;
    }
    if (endWasRead(entry.gameId)) {
        ++page_.repeatedLines;
        return;
    }
    if (entry.event == Event::End)
        noteEnd(entry.gameId);
    if (!inPeriod(time->localDate))
        return;
    if (!page_.lastPlayedUtcMs || time->utcMs > *page_.lastPlayedUtcMs) {
        page_.lastPlayedUtcMs = time->utcMs;
        page_.lastPlayed = entry.time;
    }
    OpenGame& game = openGame(entry, *time);
    if (entry.event == Event::End) {
        endGame(openById_.at(entry.gameId), &entry);
        return;
    }
    ++page_.answers;
    KindTally& kind = kinds_[entry.game];
    ++kind.answers;
    DateAnswers& date = byDate_[time->localDate];
    ++date.answers;
    if (entry.right) {
        ++page_.rightAnswers;
        ++kind.right;
        ++date.right;
        if (entry.game != Game::Click)
            kind.rightMs.add(entry.ms);
    }
    if (entry.game == Game::Tour) {
        tourMove(game, entry);
        return;
    }
    const Square* target = squareOf(entry.target);
    if (!target) {
        ++page_.unplaced;
        return;
    }
    if (entry.game == Game::Colour) {
        tally(colour_[std::size_t(target->cell)], entry);
        return;
    }
    auto& map = entry.turned ? clickTurned_ : clickAsItStands_;
    tally(map[std::size_t(placeOnScreen(*target, entry.turned))], entry);
    if (entry.right)
        clickFind_.add(entry.ms);
}

SquareAnswers PageBuilder::answersOf(const Tally& tally)
{
    return SquareAnswers{tally.answers, tally.wrong, tally.right.median()};
}

PlayerPage PageBuilder::finish()
{
    // The oldest first, as the cap would have ended them.
    while (!open_.empty())
        endGame(std::prev(open_.end()), nullptr);
    for (std::size_t c = 0; c < 64; ++c) {
        page_.clickAsItStands[c] = answersOf(clickAsItStands_[c]);
        page_.clickTurned[c] = answersOf(clickTurned_[c]);
        page_.colour[c] = answersOf(colour_[c]);
    }
    page_.medianFindMs = clickFind_.median();
    page_.kinds.clear();
    for (const auto& [game, kind] : kinds_) {
        // «Нажми на поле» is timed by its finds, as the page's median.
        const auto median = game == Game::Click ? clickFind_.median() : kind.rightMs.median();
        page_.kinds[game] = KindFigures{kind.answers, kind.right, median};
    }
    page_.trend = trend();
    page_.bestTour.clear();
    for (const signed char cell : bestTour_)
        page_.bestTour.push_back(squareAt(cell % 8 + 1, cell / 8 + 1).normalName);
    page_.scores.clear();
    for (const auto& [game, levels] : scores_) {
        for (const auto& [level, sum] : levels) {
            const long double average = sum.sum / static_cast<long double>(sum.games);
            page_.scores[game][level] =
                LevelScores{sum.games, sum.best, std::min(static_cast<double>(average), sum.best)};
        }
    }
    return page_;
}

Trend PageBuilder::trend() const
{
    Trend trend;
    std::string end = options_.period.to;
    if (!options_.today.empty() && (end.empty() || options_.today < end))
        end = options_.today;
    if (end.empty() && !byDate_.empty())
        end = byDate_.rbegin()->first;
    if (end.empty())
        return trend;
    const std::string recentFrom = addDays(end, -(trendDays - 1));
    const std::string earlierFrom = addDays(end, -(2 * trendDays - 1));
    for (auto it = byDate_.lower_bound(earlierFrom); it != byDate_.end() && it->first <= end; ++it) {
        if (it->first >= recentFrom) {
            trend.recentAnswers += it->second.answers;
            trend.recentRight += it->second.right;
        } else {
            trend.earlierAnswers += it->second.answers;
            trend.earlierRight += it->second.right;
        }
    }
    trend.word = trendWord(trend);
    return trend;
}

TrendWord trendWord(const Trend& trend)
{
    if (trend.recentAnswers < PageBuilder::trendLeastAnswers || trend.earlierAnswers < PageBuilder::trendLeastAnswers)
        return TrendWord::TooFew;
    // recent share - earlier share against 10 points, exactly:
    // 10 (rr ea - er ra) against ra ea.
    const __int128 moved =
        10 * (__int128(trend.recentRight) * trend.earlierAnswers - __int128(trend.earlierRight) * trend.recentAnswers);
    const __int128 tenPoints = __int128(trend.recentAnswers) * trend.earlierAnswers;
    if (moved > tenPoints)
        return TrendWord::Better;
    if (moved < -tenPoints)
        return TrendWord::Worse;
    return TrendWord::Same;
}

double wrongLowerBound(std::int64_t wrong, std::int64_t answers)
{
    if (answers <= 0 || wrong <= 0)
        return 0;
    constexpr double z = 1.6448536;
    const double n = double(answers);
    const double p = double(std::min(wrong, answers)) / n;
    const double z2 = z * z;
    const double centre = p + z2 / (2 * n);
    const double spread = z * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    return std::max(0.0, (centre - spread) / (1 + z2 / n));
}

std::vector<WeakSquare> weakSquares(const PlayerPage& page, std::size_t count)
{
    std::vector<WeakSquare> weak;
    for (const Square& square : squareTable()) {
        const SquareAnswers& standing = page.clickAsItStands[std::size_t(placeOnScreen(square, false))];
        const SquareAnswers& turned = page.clickTurned[std::size_t(placeOnScreen(square, true))];
        const std::int64_t answers = standing.answers + turned.answers;
        const std::int64_t wrong = standing.wrong + turned.wrong;
        const double bound = wrongLowerBound(wrong, answers);
        if (answers >= weakLeastAnswers && bound > 0)
            weak.push_back({square.normalName, answers, wrong, bound});
    }
    std::sort(weak.begin(), weak.end(), [](const WeakSquare& a, const WeakSquare& b) {
        if (a.lowerBound != b.lowerBound)
            return a.lowerBound > b.lowerBound;
        if (a.answers != b.answers)
            return a.answers > b.answers;
        return a.name < b.name;
    });
    if (weak.size() > count)
        weak.resize(count);
    return weak;
}

std::vector<std::string> weakestSquares(const PlayerPage& page, std::size_t count)
{
    std::vector<std::string> names;
    for (const WeakSquare& square : weakSquares(page, count))
        names.push_back(square.name);
    return names;
}

ClassRow classRow(const PlayerPage& page, const ReadReport& report, const std::string& folder)
{
    ClassRow row;
    row.name = page.name;
    row.folder = folder;
    row.games = page.games;
    row.answers = page.answers;
    row.rightAnswers = page.rightAnswers;
    row.medianFindMs = page.medianFindMs;
    row.kinds = page.kinds;
    row.trend = page.trend;
    row.weakestSquares = weakestSquares(page);
    row.lastPlayed = page.lastPlayed;
    row.lastPlayedUtcMs = page.lastPlayedUtcMs;
    row.report = report;
    return row;
}

}  // namespace tivirim::progress
