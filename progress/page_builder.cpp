/*
 * Turns journal entries, given one at a time to add, into a player's page and the class row, trend
 * and weak squares drawn from it. addLine drops lines too far ahead, repeats and lines outside the
 * period; openGame and endGame follow the games in play, and the count methods add to the tallies
 * and pass the same count to class_ when it is set. open_ runs from the game written to last to
 * the one longest untouched, and openById_ indexes it, so both must change together. finish ends
 * the open games before it copies the tallies out.
 */
#include "progress/page_builder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "grid/square_table.h"
#include "progress/period.h"

namespace tivirim::progress {

using journal::Entry;
using journal::Event;
using journal::Game;

namespace {

// A square's cell on the tour board by its normal name, "a1".."h8"; -1 for
// any other text.
int cellOf(std::string_view name)
{
    if (name.size() != 2 || name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8')
        return -1;
    // Rows of eight from a1: c3 is 2 * 8 + 2 = 18, and h8 is 63.
    return (name[1] - '1') * 8 + (name[0] - 'a');
}

// The cell of the button a target is found at: on the turned board the
// button whose turned name is the target, the square opposite through the
// board's centre.
int placeOnScreen(int cell, bool turned)
{
    // On the turned board c3, cell 18, is found at 63 - 18 = 45, the place of f6. Turning twice
    // gives the first cell back.
    return turned ? 63 - cell : cell;
}

Cell placeOnScreen(const Square& target, bool turned)
{
    return placeOnScreen(target.cell, turned);
}

// A local date "2026-12-24" as 20261224, and back.
std::int32_t dateNumber(std::string_view date)
{
    // "YYYY-MM-DD", as every date read from a journal is.
    if (date.size() == 10 && date[4] == '-' && date[7] == '-') {
        const auto d = [&](std::size_t i) { return std::int32_t(date[i] - '0'); };
        return (((d(0) * 10 + d(1)) * 10 + d(2)) * 10 + d(3)) * 10000 + (d(5) * 10 + d(6)) * 100 + d(8) * 10 + d(9);
    }
    std::int32_t n = 0;
    for (const char c : date)
        if (c >= '0' && c <= '9')
            n = n * 10 + (c - '0');
    return n;
}

std::string dateText(std::int32_t n)
{
    char buffer[16];
    // For 20261224 the divisions give 2026, 202612 % 100 = 12 and 24. The leading zeros matter,
    // since trend compares these texts as dates.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", int(n / 10000), int(n / 100 % 100), int(n % 100));
    return buffer;
}

bool wholeScore(double score)
{
    // The limit lies below the largest 64-bit integer, so countGame can cast a score that passes
    // without overflow.
    return score == std::trunc(score) && std::fabs(score) < 9e18;
}

}  // namespace

// The first slot an id is looked for at: the high bits of a product that
// mixes all its bits, whatever ids a journal holds.
std::size_t EndedIds::slotOf(std::uint64_t id) const
{
    // The table size is a power of two, so its trailing zeros count the bits of a slot number: 64
    // slots take the top 6 bits, a shift by 58. The shift needs at least two slots; contains turns
    // back on an empty table, and insert makes one of 64 first.
    const int bits = std::countr_zero(slots_.size());
    return std::size_t((id * 0x9e3779b97f4a7c15ULL) >> (64 - bits));
}

bool EndedIds::contains(std::uint64_t id) const
{
    // Zero marks a free slot in the table, so the id 0 is held in a flag of its own.
    if (id == 0)
        return hasZero_;
    if (slots_.empty())
        return false;
    const std::size_t mask = slots_.size() - 1;
    // The search walks on from the id's slot, around the end of the table, until it meets the id
    // or a free slot. It ends because insert keeps at least a quarter of the slots free.
    for (std::size_t at = slotOf(id);; at = (at + 1) & mask) {
        if (slots_[at] == id)
            return true;
        if (slots_[at] == 0)
            return false;
    }
}

void EndedIds::insert(std::uint64_t id)
{
    if (id == 0) {
        hasZero_ = true;
        return;
    }
    // With 64 slots the 48th id still fits, as 48 * 4 equals 64 * 3; the 49th doubles the table to
    // 128 before it is placed.
    if ((count_ + 1) * 4 > slots_.size() * 3)
        rehash(slots_.empty() ? 64 : slots_.size() * 2);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = slotOf(id);; at = (at + 1) & mask) {
        if (slots_[at] == id)
            return;
        if (slots_[at] == 0) {
            slots_[at] = id;
            ++count_;
            return;
        }
    }
}

void EndedIds::rehash(std::size_t slots)
{
    // After the swap slots_ is the new zeroed table and old holds the ids. slotOf reads the size
    // of slots_, so the swap must come before the ids are placed again. count_ stays as it is.
    std::vector<std::uint64_t> old(slots, 0);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint64_t id : old) {
        if (id == 0)
            continue;
        std::size_t at = slotOf(id);
        while (slots_[at] != 0)
            at = (at + 1) & mask;
        slots_[at] = id;
    }
}

void EndedIds::compact()
{
    // Finds the smallest table that insert's limit allows for count_ ids: 100 ids need 256 slots,
    // since 400 is more than 128 * 3. The table is rebuilt just when that is smaller than the
    // present one.
    std::size_t slots = 64;
    while (count_ * 4 > slots * 3)
        slots *= 2;
    if (count_ == 0)
        slots_ = {};
    else if (slots < slots_.size())
        rehash(slots);
}

// A line as the builder counts it: as read, with its game's key and its
// local date as a number.
struct PageBuilder::Line : journal::LineView {
    GameKey key;
    std::int32_t date = 0;
};

PageBuilder::PageBuilder(std::string name, ReadOptions options, Detail detail)
{
    options_ = std::move(options);
    // Without Detail::Page no SquareTimes is made and times_ stays null, which is why the count
    // methods, merge and finish test it first.
    pageDetail_ = detail == Detail::Page;
    if (pageDetail_)
        times_ = DeepPtr<SquareTimes>(std::make_unique<SquareTimes>());
    name_ = std::move(name);
}

PageBuilder::PageBuilder(const PageBuilder& other) : PageTally(other), class_(other.class_)
{
    // openById_ holds iterators into open_, and those of the other builder point into the other's
    // list, so a copy has to index its own.
    reindex();
}

PageBuilder& PageBuilder::operator=(const PageBuilder& other)
{
    if (this != &other) {
        // The copy is completed before this builder is touched, so a copy that throws leaves it as
        // it was.
        PageBuilder copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void PageBuilder::reindex()
{
    openById_.clear();
    for (auto it = open_.begin(); it != open_.end(); ++it)
        openById_.emplace(it->key, it);
}

std::list<PageBuilder::OpenGame>::iterator PageBuilder::findOpen(const GameKey& key)
{
    // Most lines are of the game written to last.
    if (!open_.empty() && open_.front().key == key)
        return open_.begin();
    const auto found = openById_.find(key);
    return found == openById_.end() ? open_.end() : found->second;
}

bool PageBuilder::endWasRead(const GameKey& key) const
{
    // A key with named set stands for an id that is not 16 hexadecimal digits; named counts from
    // 1, so 0 means that number is the id.
    if (key.named)
        return std::binary_search(endedNamed_.begin(), endedNamed_.end(), key.named);
    return ended_.contains(key.number);
}

void PageBuilder::noteEnd(const GameKey& key)
{
    // Inserting at the lower bound keeps endedNamed_ sorted, which the binary search in endWasRead
    // depends on.
    if (key.named)
        endedNamed_.insert(std::lower_bound(endedNamed_.begin(), endedNamed_.end(), key.named), key.named);
    else
        ended_.insert(key.number);
}

bool PageBuilder::inPeriod(std::string_view localDate) const
{
    // Dates written as YYYY-MM-DD sort as text in the order of time. Both ends belong to the
    // period, and an empty end leaves that side open.
    const Period& period = options_.period;
    return (period.from.empty() || localDate >= period.from) && (period.to.empty() || localDate <= period.to);
}

// byDate_ is kept sorted by date, as merge and trend need it. The reference returned lasts until
// the next new date is inserted, which may move the elements.
PageBuilder::DateAnswers& PageBuilder::dateOf(std::int32_t date)
{
    // lastDate_ is a hint, tested for range and date before use, so one that has gone stale costs
    // a search and not a wrong count.
    if (lastDate_ < byDate_.size() && byDate_[lastDate_].date == date)
        return byDate_[lastDate_];
    auto it = std::lower_bound(byDate_.begin(), byDate_.end(), date,
                               [](const DateAnswers& d, std::int32_t n) { return d.date < n; });
    if (it == byDate_.end() || it->date != date)
        it = byDate_.insert(it, DateAnswers{date, 0, 0});
    lastDate_ = std::size_t(it - byDate_.begin());
    return *it;
}

// A page keeps the first of the latest times it reads. A class page, told
// by rows in an order that depends on how the reading went (the threads,
// the updates), keeps of one instant written twice the text that sorts
// last, so that it is the same however the rows came.
void PageBuilder::countPlayed(std::int64_t utcMs, std::string_view time, bool byRow)
{
    if (!lastPlayedUtcMs_ || utcMs > *lastPlayedUtcMs_
        || (byRow && utcMs == *lastPlayedUtcMs_ && time > lastPlayed_.view())) {
        lastPlayedUtcMs_ = utcMs;
        lastPlayed_.assign(time);
    }
    if (class_)
        class_->countPlayed(utcMs, time, true);
}

void PageBuilder::countUnplaced()
{
    ++unplaced_;
    if (class_)
        class_->countUnplaced();
}

// cell is the target's cell by its normal name, or -1 for a tour move or a target that is no
// square. An answer without a cell still counts in the totals, its kind and its date.
void PageBuilder::countAnswer(const Line& line, int cell)
{
    ++answers_;
    KindTally& kind = kinds_[std::size_t(line.game)];
    ++kind.answers;
    DateAnswers& date = dateOf(line.date);
    ++date.answers;
    if (line.right) {
        ++rightAnswers_;
        ++kind.right;
        ++date.right;
        // Times of click finds go to clickFind_ further down, and finish takes the median of that
        // game from there.
        if (line.game != Game::Click)
            kind.rightMs.add(line.ms);
    }
    if (line.game != Game::Tour) {
        if (cell < 0) {
            ++unplaced_;
        } else if (line.game == Game::Colour) {
            Counts& square = colour_[std::size_t(cell)];
            ++square.answers;
            if (!line.right)
                ++square.wrong;
            else if (times_)
                times_->colour[std::size_t(cell)].add(line.ms);
        } else {
            // Click answers are tallied by the button's place on the screen, one table for each
            // way the board stands. Turned and looking for c3, cell 18, the answer counts at place
            // 45; weakSquares reverses this to bring a square's answers together.
            const std::size_t place = std::size_t(placeOnScreen(cell, line.turned));
            Counts& square = (line.turned ? clickTurned_ : clickAsItStands_)[place];
            ++square.answers;
            if (!line.right) {
                ++square.wrong;
            } else {
                if (times_)
                    (line.turned ? times_->clickTurned : times_->clickAsItStands)[place].add(line.ms);
                clickFind_.add(line.ms);
            }
        }
    }
    if (class_)
        class_->countAnswer(line, cell);
}

// end is null for a game whose end line was not read in the period; the game and its time are
// counted then, but no score.
void PageBuilder::countGame(std::string_view firstDate, std::int64_t span, const Line* end)
{
    ++games_;
    if (pageDetail_) {
        // Most games are of the day the game before was.
        auto at = days_.end();
        if (!days_.empty() && std::prev(days_.end())->first == firstDate)
            at = std::prev(days_.end());
        else
            at = days_.try_emplace(std::string(firstDate)).first;
        DayPlay& day = at->second;
        ++day.games;
        // A span that is negative or longer than longestGameMs adds no playing time, though the
        // game itself has been counted.
        if (span >= 0 && span <= longestGameMs)
            day.playedMs += span;
        if (end) {
            // The first score of its kind that day stands until a higher one.
            const auto [best, firstOfGame] = day.bestScore.try_emplace(end->game, end->score);
            if (!firstOfGame && end->score > best->second)
                best->second = end->score;
            const auto [level, firstOfLevel] = day.bestByLevel[end->game].try_emplace(end->level, end->score);
            if (!firstOfLevel && end->score > level->second)
                level->second = end->score;
            if (end->level >= 0 && end->level <= maxLevel) {
                ScoreSum& sum = scores_[end->game][end->level];
                // The games count is tested before the score, because best means nothing until a
                // first game has set it; a negative score can thus be the best.
                if (sum.games == 0 || end->score > sum.best)
                    sum.best = end->score;
                ++sum.games;
                // Whole scores are summed as integers, which gives the same total in whatever
                // order games and merged builders are added. The rest go to a floating-point sum,
                // and finish adds the two.
                if (wholeScore(end->score))
                    sum.wholeSum += __int128(std::int64_t(end->score));
                else
                    sum.otherSum += end->score;
            }
        }
    }
    if (class_)
        class_->countGame(firstDate, span, end);
}

// A page keeps the first of the longest runs; a class page, of equal ones,
// the least by its squares, whatever order the rows came in.
void PageBuilder::countRun(const std::vector<signed char>& run, bool byRow)
{
    if (pageDetail_
        && (run.size() > bestTour_.size() || (byRow && run.size() == bestTour_.size() && run < bestTour_)))
        bestTour_ = run;
    if (class_)
        class_->countRun(run, true);
}

PageBuilder::OpenGame& PageBuilder::openGame(std::list<OpenGame>::iterator found, const Line& line)
{
    if (found != open_.end()) {
        // splice moves the node without copying it, so the iterator in openById_ stays valid while
        // the game comes to the front.
        if (found != open_.begin())
            open_.splice(open_.begin(), open_, found);
        OpenGame& game = *found;
        // Lines may come out of time order. The first date follows the earliest instant, so the
        // game counts on the day it began.
        if (line.utcMs < game.firstUtc) {
            game.firstUtc = line.utcMs;
            std::copy(line.localDate.begin(), line.localDate.end(), game.firstDate.begin());
        }
        game.lastUtc = std::max(game.lastUtc, line.utcMs);
        return game;
    }
    // At the cap the game longest untouched is ended without a score, which bounds the memory that
    // unfinished games can take.
    if (open_.size() >= maxOpenGames)
        endGame(std::prev(open_.end()), nullptr);
    OpenGame game;
    game.key = line.key;
    game.firstUtc = game.lastUtc = line.utcMs;
    std::copy(line.localDate.begin(), line.localDate.end(), game.firstDate.begin());
    open_.push_front(std::move(game));
    openById_.emplace(line.key, open_.begin());
    return open_.front();
}

void PageBuilder::endRun(OpenGame& game)
{
    if (!game.run.empty())
        countRun(game.run, false);
    game.run.clear();
}

// The order matters: game refers into the list node, so its run, dates and key are used before the
// node is erased, and the index entry goes while the key can still be read.
void PageBuilder::endGame(std::list<OpenGame>::iterator it, const Line* end)
{
    OpenGame& game = *it;
    endRun(game);
    countGame(std::string_view(game.firstDate.data(), game.firstDate.size()), game.lastUtc - game.firstUtc, end);
    openById_.erase(game.key);
    open_.erase(it);
}

// Builds a run as a list of cells: moves a1 to b3 and b3 to c5 give 0, 17, 34. The run goes to
// countRun when a wrong answer, an unreadable square, a gap between moves or the game's end breaks
// it off.
void PageBuilder::tourMove(OpenGame& game, const Line& line)
{
    // The square clicked by its place: the normal name, where there is one.
    int to = cellOf(line.answerSquare);
    if (to < 0)
        to = cellOf(line.answer);
    const int from = cellOf(line.target);
    if (from < 0 || to < 0) {
        countUnplaced();
        endRun(game);
        return;
    }
    if (!line.right) {
        endRun(game);  // the knight stays; a new run starts from its square
        return;
    }
    if (!game.run.empty() && game.run.back() != from)
        endRun(game);  // not where the last move left the knight
    // A new run starts with the square the knight left, so that one move already makes a run of
    // two squares.
    if (game.run.empty())
        game.run.push_back(static_cast<signed char>(from));
    // A run at maxTourSquares stops growing, which bounds its memory.
    if (game.run.size() < maxTourSquares)
        game.run.push_back(static_cast<signed char>(to));
}

void PageBuilder::add(const Entry& entry)
{
    const auto time = journal::parseTime(entry.time);
    if (!time)
        return;  // the reader passes only entries with a time
    // The line holds views into entry and time, so it must not outlive this call. Distance,
    // labels, the kind of end and the path are not copied over, as nothing counted here reads
    // them.
    Line line;
    if (const auto number = journal::gameIdNumber(entry.gameId)) {
        line.key.number = *number;
    } else {
        // An id that is no 16-digit number is known by its position in names_ plus one. Names are
        // added at the back and keep their position, so the same id gives the same key later.
        const std::size_t known = std::size_t(std::find(names_.begin(), names_.end(), entry.gameId) - names_.begin());
        if (known == names_.size())
            names_.push_back(entry.gameId);
        line.key.named = std::uint32_t(known + 1);
    }
    line.utcMs = time->utcMs;
    line.localDate = time->localDate;
    line.date = dateNumber(line.localDate);
    line.time = entry.time;
    line.game = entry.game;
    line.level = entry.level;
    line.turned = entry.turned;
    line.event = entry.event;
    line.target = entry.target;
    line.answer = entry.answer;
    line.answerSquare = entry.answerSquare;
    line.right = entry.right;
    line.ms = entry.ms;
    line.score = entry.score;
    addLine(line);
}

void PageBuilder::add(const journal::LineView& v)
{
    addLine(Line{v, GameKey{v.gameId, 0}, dateNumberOf(v.localDate)});
}

// Most lines are of the day of the line before.
std::int32_t PageBuilder::dateNumberOf(std::string_view localDate)
{
    // A date of another length clears the remembered text. Otherwise the earlier date would still
    // match and be given the number of the odd one.
    if (localDate.size() != lastDateText_.size()
        || std::memcmp(localDate.data(), lastDateText_.data(), lastDateText_.size()) != 0) {
        lastDateNumber_ = dateNumber(localDate);
        if (localDate.size() == lastDateText_.size())
            std::memcpy(lastDateText_.data(), localDate.data(), lastDateText_.size());
        else
            lastDateText_.fill(0);
    }
    return lastDateNumber_;
}

// The order of the tests matters. A line too far ahead is dropped before its end can be noted, so
// it cannot turn the game's other lines into repeats, while an end outside the period is noted
// first, so that later lines of that game still count as repeated.
void PageBuilder::addLine(const Line& line)
{
    if (options_.nowUtcMs && line.utcMs > *options_.nowUtcMs + aheadLimitMs) {
        ++futureLines_;
        if (class_)
            ++class_->futureLines_;
        return;
    }
    // An open game's end was read only when its end line fell out of the
    // period; any other game's is looked up among the ended ones.
    auto found = findOpen(line.key);
    if (found != open_.end() ? found->endRead : endWasRead(line.key)) {
        ++repeatedLines_;
        if (class_)
            ++class_->repeatedLines_;
        return;
    }
    if (line.event == Event::End) {
        // The end goes into the lasting record even while the game is open, so it is still known
        // after the game has left open_.
        noteEnd(line.key);
        if (found != open_.end())
            found->endRead = true;
    }
    if (!inPeriod(line.localDate))
        return;
    countPlayed(line.utcMs, line.time, false);
    OpenGame& game = openGame(found, line);
    if (line.event == Event::End) {
        // openGame has just put the game at the front, new or found. An end with no earlier line
        // in the period thus opens a game and closes it at once, with a span of 0.
        endGame(open_.begin(), &line);
        return;
    }
    countAnswer(line, line.game == Game::Tour ? -1 : cellOf(line.target));
    if (line.game == Game::Tour)
        tourMove(game, line);
}

// Adds tallies alone. The open games and ended ids of later are not taken over, so a game still
// open there gives no game, playing time or run to the sum until endOpenGames has closed it. Equal
// last times and equally long runs are settled by their content, so the result does not hang on
// which builder is merged into which.
void PageBuilder::merge(const PageBuilder& later)
{
    games_ += later.games_;
    answers_ += later.answers_;
    rightAnswers_ += later.rightAnswers_;
    unplaced_ += later.unplaced_;
    repeatedLines_ += later.repeatedLines_;
    futureLines_ += later.futureLines_;
    if (later.lastPlayedUtcMs_
        && (!lastPlayedUtcMs_ || *later.lastPlayedUtcMs_ > *lastPlayedUtcMs_
            || (*later.lastPlayedUtcMs_ == *lastPlayedUtcMs_ && later.lastPlayed_.view() > lastPlayed_.view()))) {
        lastPlayedUtcMs_ = later.lastPlayedUtcMs_;
        lastPlayed_ = later.lastPlayed_;
    }
    for (std::size_t c = 0; c < 64; ++c) {
        clickAsItStands_[c].answers += later.clickAsItStands_[c].answers;
        clickAsItStands_[c].wrong += later.clickAsItStands_[c].wrong;
        clickTurned_[c].answers += later.clickTurned_[c].answers;
        clickTurned_[c].wrong += later.clickTurned_[c].wrong;
        colour_[c].answers += later.colour_[c].answers;
        colour_[c].wrong += later.colour_[c].wrong;
        if (times_ && later.times_) {
            times_->clickAsItStands[c].merge(later.times_->clickAsItStands[c]);
            times_->clickTurned[c].merge(later.times_->clickTurned[c]);
            times_->colour[c].merge(later.times_->colour[c]);
        }
    }
    clickFind_.merge(later.clickFind_);
    for (std::size_t k = 0; k < kinds_.size(); ++k) {
        kinds_[k].answers += later.kinds_[k].answers;
        kinds_[k].right += later.kinds_[k].right;
        kinds_[k].rightMs.merge(later.kinds_[k].rightMs);
    }
    std::vector<DateAnswers> dates;
    dates.reserve(byDate_.size() + later.byDate_.size());
    auto mine = byDate_.begin();
    auto theirs = later.byDate_.begin();
    // Two lists sorted by date are merged into one: the smaller date is taken first, and a date in
    // both gives one element with the counts added, which keeps dates unique for dateOf.
    while (mine != byDate_.end() || theirs != later.byDate_.end()) {
        if (theirs == later.byDate_.end() || (mine != byDate_.end() && mine->date < theirs->date)) {
            dates.push_back(*mine++);
        } else if (mine == byDate_.end() || theirs->date < mine->date) {
            dates.push_back(*theirs++);
        } else {
            dates.push_back(DateAnswers{mine->date, mine->answers + theirs->answers, mine->right + theirs->right});
            ++mine;
            ++theirs;
        }
    }
    byDate_ = std::move(dates);
    lastDate_ = 0;
    for (const auto& [date, play] : later.days_) {
        DayPlay& day = days_[date];
        day.games += play.games;
        day.playedMs += play.playedMs;
        for (const auto& [game, score] : play.bestScore) {
            const auto known = day.bestScore.find(game);
            if (known == day.bestScore.end() || score > known->second)
                day.bestScore[game] = score;
        }
        for (const auto& [game, levels] : play.bestByLevel) {
            auto& mineLevels = day.bestByLevel[game];
            for (const auto& [level, score] : levels) {
                const auto known = mineLevels.find(level);
                if (known == mineLevels.end() || score > known->second)
                    mineLevels[level] = score;
            }
        }
    }
    if (later.bestTour_.size() > bestTour_.size()
        || (later.bestTour_.size() == bestTour_.size() && later.bestTour_ < bestTour_))
        bestTour_ = later.bestTour_;
    for (const auto& [game, levels] : later.scores_) {
        for (const auto& [level, sum] : levels) {
            ScoreSum& mineSum = scores_[game][level];
            // A level new to this builder takes the other's best as it stands, even a negative
            // one, which the 0 of a fresh sum would otherwise beat.
            if (mineSum.games == 0 || (sum.games > 0 && sum.best > mineSum.best))
                mineSum.best = sum.best;
            mineSum.games += sum.games;
            mineSum.wholeSum += sum.wholeSum;
            mineSum.otherSum += sum.otherSum;
        }
    }
}

void PageBuilder::compact()
{
    ended_.compact();
    byDate_.shrink_to_fit();
}

// Games ended here are not noted as ended, so a line of one added later would open it again and
// count it as another game. That makes this a step for when the reading is done.
void PageBuilder::endOpenGames()
{
    // The oldest first, as the cap would have ended them.
    while (!open_.empty())
        endGame(std::prev(open_.end()), nullptr);
}

PlayerPage PageBuilder::finish()
{
    endOpenGames();
    PlayerPage page;
    page.name = name_;
    page.games = games_;
    page.answers = answers_;
    page.rightAnswers = rightAnswers_;
    page.unplaced = unplaced_;
    page.repeatedLines = repeatedLines_;
    page.futureLines = futureLines_;
    page.lastPlayed = std::string(lastPlayed_.view());
    page.lastPlayedUtcMs = lastPlayedUtcMs_;
    page.days = days_;
    auto answersOf = [](const Counts& counts, const TimeMedian* times) {
        return SquareAnswers{counts.answers, counts.wrong, times ? times->median() : std::nullopt};
    };
    for (std::size_t c = 0; c < 64; ++c) {
        page.clickAsItStands[c] = answersOf(clickAsItStands_[c], times_ ? &times_->clickAsItStands[c] : nullptr);
        page.clickTurned[c] = answersOf(clickTurned_[c], times_ ? &times_->clickTurned[c] : nullptr);
        page.colour[c] = answersOf(colour_[c], times_ ? &times_->colour[c] : nullptr);
    }
    page.medianFindMs = clickFind_.median();
    for (std::size_t k = 0; k < kinds_.size(); ++k) {
        const KindTally& kind = kinds_[k];
        // A game with no answers gets no element at all, so a reader of kinds must expect a game
        // to be missing.
        if (kind.answers == 0)
            continue;
        const Game game = static_cast<Game>(k);
        // «Нажми на поле» is timed by its finds, as the page's median.
        const auto median = game == Game::Click ? clickFind_.median() : kind.rightMs.median();
        page.kinds[game] = KindFigures{kind.answers, kind.right, median};
    }
    page.trend = trend();
    for (const signed char cell : bestTour_)
        page.bestTour.push_back(squareAt(cell % 8 + 1, cell / 8 + 1).normalName);
    for (const auto& [game, levels] : scores_) {
        for (const auto& [level, sum] : levels) {
            const long double total = static_cast<long double>(sum.wholeSum) + sum.otherSum;
            const long double average = total / static_cast<long double>(sum.games);
            // The average is rounded when it becomes a double and could land just above the best
            // score; the minimum keeps it from exceeding it.
            page.scores[game][level] =
                LevelScores{sum.games, sum.best, std::min(static_cast<double>(average), sum.best)};
        }
    }
    return page;
}

// Sets two neighbouring spans of trendDays days against each other, the later one closing on the
// end of the period or today, whichever is earlier. With neither given, the last date with answers
// closes it; with no dates either, the trend is returned uncounted.
Trend PageBuilder::trend() const
{
    Trend trend;
    std::string end = options_.period.to;
    if (!options_.today.empty() && (end.empty() || options_.today < end))
        end = options_.today;
    if (end.empty() && !byDate_.empty())
        end = dateText(byDate_.back().date);
    if (end.empty())
        return trend;
    // Both spans include their first and last day, hence the minus one. Were trendDays 7 and the
    // end 2026-12-24, the recent span would start on 2026-12-18 and the earlier one on 2026-12-11.
    const std::string recentFrom = addDays(end, -(trendDays - 1));
    const std::string earlierFrom = addDays(end, -(2 * trendDays - 1));
    for (const DateAnswers& d : byDate_) {
        const std::string date = dateText(d.date);
        if (date < earlierFrom || date > end)
            continue;
        if (date >= recentFrom) {
            trend.recentAnswers += d.answers;
            trend.recentRight += d.right;
        } else {
            trend.earlierAnswers += d.answers;
            trend.earlierRight += d.right;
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
    // For 45 of 50 after 40 of 50, moved is 10 * (2250 - 2000) = 2500 and tenPoints is 2500:
    // exactly ten points still count as the same. With 46 of 50 moved is 3000, which is better.
    const __int128 tenPoints = __int128(trend.recentAnswers) * trend.earlierAnswers;
    if (moved > tenPoints)
        return TrendWord::Better;
    if (moved < -tenPoints)
        return TrendWord::Worse;
    return TrendWord::Same;
}

// The lower end of the Wilson score interval for the share of wrong answers. Few answers pull it
// down, so 1 wrong of 1 gives about 0.27 and 10 of 10 about 0.79; sorting by the plain share would
// rank both alike.
double wrongLowerBound(std::int64_t wrong, std::int64_t answers)
{
    if (answers <= 0 || wrong <= 0)
        return 0;
    constexpr double z = 1.6448536;
    const double n = double(answers);
    // Capping wrong at answers keeps p within 1, so the value under the root below cannot turn
    // negative.
    const double p = double(std::min(wrong, answers)) / n;
    const double z2 = z * z;
    const double centre = p + z2 / (2 * n);
    const double spread = z * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    return std::max(0.0, (centre - spread) / (1 + z2 / n));
}

// Ranks squares by the name that was asked for, with both ways of standing added together. A
// square needs weakLeastAnswers answers and at least one wrong one to be listed, so the result may
// be shorter than count.
std::vector<WeakSquare> weakSquares(const PlayerPage& page, std::size_t count)
{
    std::vector<WeakSquare> weak;
    for (const Square& square : squareTable()) {
        const SquareAnswers& standing = page.clickAsItStands[std::size_t(placeOnScreen(square, false))];
        // The turned table is indexed by screen place, so the answers that asked for c3 are found
        // at 45, where countAnswer put them.
        const SquareAnswers& turned = page.clickTurned[std::size_t(placeOnScreen(square, true))];
        const std::int64_t answers = standing.answers + turned.answers;
        const std::int64_t wrong = standing.wrong + turned.wrong;
        const double bound = wrongLowerBound(wrong, answers);
        if (answers >= weakLeastAnswers && bound > 0)
            weak.push_back({square.normalName, answers, wrong, bound});
    }
    // Equal bounds go by more answers, then by name. No two squares share a name, so the order is
    // the same on each run.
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
