#include "progress/page_builder.h"

#include <algorithm>

#include "grid/square_table.h"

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

}  // namespace

PageBuilder::PageBuilder(std::string name, ReadOptions options) : options_(std::move(options))
{
    page_.name = std::move(name);
}

PageBuilder::PageBuilder(const PageBuilder& other)
    : options_(other.options_), page_(other.page_), clickAsItStands_(other.clickAsItStands_),
      clickTurned_(other.clickTurned_), colour_(other.colour_), clickFind_(other.clickFind_),
      bestTour_(other.bestTour_), scores_(other.scores_), open_(other.open_)
{
    indexOpenGames();
}

PageBuilder& PageBuilder::operator=(const PageBuilder& other)
{
    if (this != &other) {
        PageBuilder copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// The index of the open games points into this builder's own list.
void PageBuilder::indexOpenGames()
{
    openById_.clear();
    for (auto it = open_.begin(); it != open_.end(); ++it)
        openById_.emplace(it->id, it);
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
    if (entry.right)
        ++page_.rightAnswers;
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

std::vector<std::string> weakestSquares(const PlayerPage& page, std::size_t count)
{
    struct Weak {
        const Square* square;
        std::int64_t answers;
        std::int64_t wrong;
    };
    std::vector<Weak> asked;
    for (const Square& square : squareTable()) {
        const SquareAnswers& standing = page.clickAsItStands[std::size_t(placeOnScreen(square, false))];
        const SquareAnswers& turned = page.clickTurned[std::size_t(placeOnScreen(square, true))];
        const std::int64_t answers = standing.answers + turned.answers;
        if (answers > 0)
            asked.push_back({&square, answers, standing.wrong + turned.wrong});
    }
    std::sort(asked.begin(), asked.end(), [](const Weak& a, const Weak& b) {
        // a.wrong / a.answers against b.wrong / b.answers, exactly.
        const __int128 left = __int128(a.wrong) * b.answers;
        const __int128 right = __int128(b.wrong) * a.answers;
        if (left != right)
            return left > right;
        if (a.answers != b.answers)
            return a.answers > b.answers;
        return a.square->normalName < b.square->normalName;
    });
    std::vector<std::string> names;
    for (std::size_t i = 0; i < asked.size() && i < count; ++i)
        names.push_back(asked[i].square->normalName);
    return names;
}

ClassRow classRow(const PlayerPage& page, const ReadReport& report, const std::string& folder)
{
    ClassRow row;
    row.name = page.name;
    row.folder = folder;
    row.games = page.games;
    row.rightAnswers = page.rightAnswers;
    row.medianFindMs = page.medianFindMs;
    row.weakestSquares = weakestSquares(page);
    row.lastPlayed = page.lastPlayed;
    row.lastPlayedUtcMs = page.lastPlayedUtcMs;
    row.report = report;
    return row;
}

}  // namespace tivirim::progress
