// Seeded random damage to the fixture journals: bytes flipped, inserted and
// deleted, lines cut short and repeated. Whatever the bytes, reading them
// and reckoning the page and the class table never crashes, the reader's
// counts add up, and the page agrees with a plain count of the entries.
//
//   journal_mutation_test [--seconds S] [--seed N] [--iteration I] FIXTURES
//
// Runs for S seconds (30 unless told) from a random seed, printed first; a
// failure prints the seed and the iteration, which --seed and --iteration
// run again alone.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "grid/square_table.h"
#include "journal/journal.h"
#include "journal/journal_reader.h"
#include "progress/page_builder.h"
#include "progress/reading.h"

namespace {

using namespace tivirim;
using namespace tivirim::progress;

// Carries the first rule found broken out of an iteration. check throws it from deep inside the
// comparisons or the reader's callback, and main catches it and prints the seed and iteration that
// led there.
struct Failure {
    std::string what;
};

void check(bool holds, const std::string& what)
{
    if (!holds)
        throw Failure{what};
}

// Reads in binary so that the damage starts from the file's exact bytes, line ends included. A
// file that can't be opened gives an empty string, which is still a valid input to damage.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Applies 1 to 8 damages in a row, each to the result of the one before, so they can pile up on
// the same line. All choices come from rng, which the caller goes on using afterwards for the
// chunk sizes.
std::string mutated(std::string bytes, std::mt19937_64& rng)
{
    // A number from 0 to n-1, and 0 for n of 0, which keeps the modulo from dividing by zero.
    // Callers pass size() + 1 where the place just past the last byte is allowed too.
    auto below = [&rng](std::size_t n) { return n ? std::size_t(rng() % n) : 0; };
    // Bytes that mean something to the journal's format, so that insertions often hit quoting,
    // line ends and numbers. One byte is taken at a time, so a Cyrillic letter of two bytes can go
    // in as a lone half, giving broken UTF-8.
    static const std::string interesting = ",\"\r\n0123456789-+:.TZ;xабв";
    const int count = 1 + int(below(8));
    for (int m = 0; m < count; ++m) {
        switch (below(7)) {
        case 0:  // a bit flipped
            if (!bytes.empty())
                bytes[below(bytes.size())] ^= char(1u << below(8));
            break;
        case 1:  // bytes inserted
            // From 1 to 6 bytes, each at a place of its own; about half come from the list above,
            // the rest are any byte value.
            for (std::size_t k = below(6) + 1; k > 0; --k)
                bytes.insert(bytes.begin() + std::ptrdiff_t(below(bytes.size() + 1)),
                             below(2) ? interesting[below(interesting.size())] : char(rng()));
            break;
        case 2: {  // bytes deleted
            const std::size_t at = below(bytes.size() + 1);
            // The place may be the very end, where erase takes nothing, and erase itself stops at
            // the end when fewer bytes are left than asked.
            bytes.erase(at, below(40) + 1);
            break;
        }
        case 3:  // cut short
            bytes.resize(below(bytes.size() + 1));
            break;
        case 4:
        case 5: {  // a line repeated, up to 60 times
            // Finds the line around a random place: in "ab\ncd\n" with place 4, the break found is
            // at 2, the line starts at 3 and ends at 5, and copies of "cd\n" go in at 3. A last
            // line without a break is left alone, since copies of it would run together.
            const std::size_t at = bytes.rfind('\n', below(bytes.size() + 1));
            const std::size_t start = at == std::string::npos ? 0 : at + 1;
            const std::size_t end = bytes.find('\n', start);
            if (end == std::string::npos)
                break;
            const std::string line = bytes.substr(start, end - start + 1);
            std::string copies;
            for (std::size_t k = below(60) + 1; k > 0; --k)
                copies += line;
            bytes.insert(start, copies);
            break;
        }
        default: {  // a field of one line pasted over a field of another
            // Works on raw commas and line ends, heedless of quotes, so a quoted field may be torn
            // open. A field starts after a comma, so the first one on a line is neither copied nor
            // overwritten.
            const std::size_t a = bytes.find(',', below(bytes.size() + 1));
            const std::size_t b = bytes.find(',', below(bytes.size() + 1));
            if (a == std::string::npos || b == std::string::npos)
                break;
            const std::size_t aEnd = bytes.find_first_of(",\r\n", a + 1);
            if (aEnd == std::string::npos)
                break;
            // Copied out before the replacement, which shifts the bytes and may lie before or over
            // the source field.
            const std::string field = bytes.substr(a + 1, aEnd - a - 1);
            const std::size_t bEnd = bytes.find_first_of(",\r\n", b + 1);
            if (bEnd == std::string::npos)
                break;
            bytes.replace(b + 1, bEnd - b - 1, field);
            break;
        }
        }
    }
    return bytes;
}

// The counts of a plain count of the lines and entries, to hold the page to.
struct Expected {
    std::int64_t lines = 0;
    std::int64_t headers = 0;
    bool torn = false;
    std::int64_t answers = 0;
    std::int64_t right = 0;
    std::int64_t ends = 0;
    std::int64_t tourPlaced = 0;
    std::map<std::string, std::int64_t> latest;  // utc ms of the time strings seen
    std::int64_t latestUtc = 0;
    bool any = false;
    // Indexed by cell, the turned board's cells counted from the other end. A cell's answers are
    // its right times plus its wrong count; wrong answers leave no time, as medians are of right
    // answers.
    std::array<std::vector<std::int64_t>, 64> asItStands, turned, colour;  // right times
    std::array<std::int64_t, 64> asItStandsWrong{}, turnedWrong{}, colourWrong{};
    std::vector<std::int64_t> find;
    // A game is counted once: the lines of a game whose end was read are
    // repeated lines, counted as such and nothing else.
    std::set<std::string> ended;
    std::int64_t repeated = 0;
};

// Counts lines apart from the reader, by line breaks alone. Bytes after the last break are one
// more line, a torn one: "a\nb" gives 2 lines and torn, "a\n" gives 1 and not torn, and no bytes
// give 0.
void countLines(const std::string& bytes, Expected& x)
{
    std::size_t start = 0;
    while (true) {
        const std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            x.torn = start < bytes.size();
            x.lines += x.torn;
            return;
        }
        ++x.lines;
        std::string line = bytes.substr(start, end - start);
        // The header is recognised with either line end, as the carriage return is taken off and
        // put back for the comparison. It may count many times, since its line can be repeated
        // like another. An overlong line is never taken for one.
        if (line.size() <= journal::JournalReader::maxLine) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            x.headers += line + "\r\n" == journal::headerLine();
        }
        start = end + 1;
    }
}

// Reckons one entry the plain way, into lists and counts, in the order the reader hands entries
// over. The order matters: a game's lines count until its end has been seen, and are repeats after
// that. Two answers and an end, read twice over, give 2 answers, 1 end and 3 repeated.
void expect(const journal::Entry& e, Expected& x)
{
    const auto time = journal::parseTime(e.time);
    check(bool(time), "an entry with no time: " + e.time);
    // Comes before the latest time is moved, so a repeated line changes nothing but its own count.
    if (x.ended.count(e.gameId)) {
        ++x.repeated;
        return;
    }
    if (e.event == journal::Event::End)
        x.ended.insert(e.gameId);
    // The flag lets the first entry set the latest instant whatever its value; compared with the
    // starting 0 alone, an instant at or before 0 would be lost.
    if (!x.any || time->utcMs > x.latestUtc) {
        x.latestUtc = time->utcMs;
        x.any = true;
    }
    if (e.event == journal::Event::End) {
        ++x.ends;
        return;
    }
    ++x.answers;
    x.right += e.right;
    if (e.game == journal::Game::Tour) {
        // The answer field stands in when the answer square names no square. A tour answer is
        // drawn on no map, so those with both squares known are counted apart for the sum in
        // checkPage.
        const Square* to = squareNamed(e.answerSquare) ? squareNamed(e.answerSquare) : squareNamed(e.answer);
        x.tourPlaced += to && squareNamed(e.target);
        return;
    }
    const Square* target = squareNamed(e.target);
    // Already counted as an answer, but it belongs to no cell and gives no find time; checkPage
    // expects it among the unplaced.
    if (!target)
        return;
    std::size_t cell = std::size_t(target->cell);
    auto* times = &x.colour;
    auto* wrong = &x.colourWrong;
    if (e.game == journal::Game::Click) {
        times = e.turned ? &x.turned : &x.asItStands;
        wrong = e.turned ? &x.turnedWrong : &x.asItStandsWrong;
        // On a turned board the cell is counted from the far end: cell 0 becomes 63, cell 10
        // becomes 53. checkRow uses the same rule to bring both click maps back to one square.
        if (e.turned)
            cell = 63 - cell;
        if (e.right)
            x.find.push_back(e.ms);
    }
    if (e.right)
        (*times)[cell].push_back(e.ms);
    else
        ++(*wrong)[cell];
}

// Holds a page's median to the exact one of the sorted times, allowing for its limited precision.
// The times are taken by value, so sorting leaves the caller's list as it was.
void checkMedian(const std::optional<std::int64_t>& median, std::vector<std::int64_t> times, const std::string& where)
{
    check(median.has_value() == !times.empty(), where + ": a median with no right answer, or none with one");
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    check(*median >= times.front() && *median <= times.back(), where + ": median outside the times");
    const std::size_t n = times.size();
    // For an odd count both are the middle time; for an even one they are the two around the
    // middle. Times 100, 200, 300, 400 give 200 and 300, so exact is 250 and a median from 240 to
    // 260 passes.
    const std::int64_t low = times[(n - 1) / 2];
    const std::int64_t high = times[n / 2];
    const std::int64_t exact = low + (high - low) / 2;
    // From 20000 ms up the bound is a ratio, not a distance: with both middle times at 40000, a
    // median from about 28268 to 56601 would pass, if it also lies within the times.
    if (high < 20000)
        check(std::llabs(*median - exact) <= 10, where + ": median " + std::to_string(*median) + " far from "
                                                      + std::to_string(exact));
    else
        check(double(*median) <= double(high) * 1.415 + 1 && double(*median) >= double(low) / 1.415 - 1,
              where + ": slow median out of its precision");
}

// Compares one map cell by cell and adds its answers to the running total, which is not reset
// here: checkPage passes the same total through three maps.
void checkMap(const HeatMap& map, const std::array<std::vector<std::int64_t>, 64>& times,
              const std::array<std::int64_t, 64>& wrong, const std::string& name, std::int64_t& answers)
{
    for (std::size_t c = 0; c < 64; ++c) {
        const SquareAnswers& s = map[c];
        const std::string where = name + " cell " + std::to_string(c);
        check(s.wrong == wrong[c], where + ": wrong answers");
        check(s.answers == wrong[c] + std::int64_t(times[c].size()), where + ": answers");
        // Holds for cells with no answers too; a share of zero by zero would be NaN, which fails
        // both comparisons.
        check(s.wrongShare() >= 0 && s.wrongShare() <= 1, where + ": share outside 0..1");
        checkMedian(s.medianMs, times[c], where);
        answers += s.answers;
    }
}

void checkPage(const PlayerPage& p, const Expected& x)
{
    check(p.repeatedLines == x.repeated, "repeated lines");
    check(p.answers == x.answers, "answers");
    check(p.rightAnswers == x.right, "right answers");
    std::int64_t drawn = 0;
    checkMap(p.clickAsItStands, x.asItStands, x.asItStandsWrong, "as it stands", drawn);
    checkMap(p.clickTurned, x.turned, x.turnedWrong, "turned", drawn);
    checkMap(p.colour, x.colour, x.colourWrong, "colour", drawn);
    // No answer may vanish or be counted twice: each is on one of the three maps, a placed tour
    // answer, or unplaced.
    check(drawn + x.tourPlaced + p.unplaced == p.answers, "answers drawn and not drawn don't add up");
    checkMedian(p.medianFindMs, x.find, "find");
    // Each end counted is a game, and a game without an end needs at least one answer to exist.
    // With 2 ends and 10 answers, anything from 2 to 12 games passes.
    check(p.games >= x.ends && p.games <= x.ends + x.answers, "games");
    std::int64_t dayGames = 0;
    for (const auto& [date, day] : p.days) {
        dayGames += day.games;
        check(day.playedMs >= 0 && day.playedMs <= day.games * PageBuilder::longestGameMs, "time played on " + date);
        check(journal::parseTime(date + "T00:00:00.000Z").has_value(), "a day that is no date: " + date);
    }
    check(dayGames == p.games, "the days' games");
    for (const auto& [game, levels] : p.scores)
        for (const auto& [level, s] : levels)
            check(s.games > 0 && std::isfinite(s.average) && s.average <= s.best && level >= 0
                      && level <= PageBuilder::maxLevel,
                  "scores of level " + std::to_string(level));
    // A best tour is either empty or has at least two squares.
    check(p.bestTour.size() <= PageBuilder::maxTourSquares && p.bestTour.size() != 1, "the tour's length");
    for (const std::string& name : p.bestTour)
        check(squareNamed(name) != nullptr, "a tour square that is none: " + name);
    check(p.lastPlayedUtcMs.has_value() == x.any, "last played");
    if (x.any) {
        check(*p.lastPlayedUtcMs == x.latestUtc, "last played is not the latest instant");
        check(journal::parseTime(p.lastPlayed)->utcMs == x.latestUtc, "last played as written");
    }
}

// Takes the page on into the class table: the weakest squares must be borne out by the maps, and
// the table written as CSV must split back into its fields.
void checkRow(const PlayerPage& page, const ReadReport& report)
{
    const ClassRow row = classRow(page, report, "");
    check(row.weakestSquares.size() <= 3, "more than three weakest squares");
    for (const std::string& name : row.weakestSquares) {
        const Square* s = squareNamed(name);
        // A square's answers are spread over two maps, the turned one holding them at 63 minus its
        // cell, so both are summed before the least number is asked for.
        check(s && page.clickAsItStands[std::size_t(s->cell)].answers
                       + page.clickTurned[std::size_t(63 - s->cell)].answers >= weakLeastAnswers,
              "a weak square asked too few times: " + name);
        check(s && page.clickAsItStands[std::size_t(s->cell)].wrong + page.clickTurned[std::size_t(63 - s->cell)].wrong > 0,
              "a weak square never missed: " + name);
    }
    // The second row's name begins with an equals sign, which spreadsheets take for a formula. The
    // sorts are run for their own sake; the order they give is not checked.
    std::vector<ClassRow> rows{row, row};
    rows[1].name = "=" + page.name;
    for (const ClassColumn column : {ClassColumn::Name, ClassColumn::ClickMedian, ClassColumn::ClickShare, ClassColumn::Trend,
                                     ClassColumn::LastPlayed})
        sortRows(rows, column, false);
    const std::string csv = classTableCsv(rows);
    check(csv.rfind("\xEF\xBB\xBF", 0) == 0, "a CSV with no byte order mark");
    std::size_t start = 3;
    int records = 0;
    while (start < csv.size()) {
        // Starts after the three bytes of the mark. Splitting at line ends works as long as no
        // field holds one, which is so for the fixed name used here. The header and two rows make
        // the 3 records.
        const std::size_t end = csv.find("\r\n", start);
        check(end != std::string::npos, "a CSV record with no line end");
        const auto fields = journal::splitFields(std::string_view(csv).substr(start, end - start));
        check(fields && int(fields->size()) == classColumnCount, "a CSV record that does not read back");
        start = end + 2;
        ++records;
    }
    check(records == 3, "CSV records");
}

void runOnce(const std::vector<std::string>& fixtures, std::uint64_t seed, std::uint64_t iteration,
             const std::string& scratch)
{
    // A generator of its own for each iteration lets one be run again without those before it. The
    // same journals in the same order are needed as well, as the next line picks one by its index.
    std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + iteration);
    const std::string bytes = mutated(fixtures[rng() % fixtures.size()], rng);
    Expected x;
    countLines(bytes, x);
    PageBuilder builder("Проба");
    journal::JournalReader reader([&](const journal::Entry& e) {
        // The plain count and the builder are fed by the same callback, so both see the same
        // entries in the same order.
        expect(e, x);
        builder.add(e);
    });
    // In chunks of any size, as reads come.
    for (std::size_t at = 0; at < bytes.size();) {
        // From 1 to 300 bytes, so a line, a line end or a letter may be split between two feeds.
        // The sizes come from the same generator and are repeated in a rerun.
        const std::size_t size = std::min<std::size_t>(bytes.size() - at, 1 + rng() % 300);
        reader.feed(std::string_view(bytes).substr(at, size));
        at += size;
    }
    reader.finish();
    const journal::ReadCounts& counts = reader.counts();
    check(counts.lines == x.lines, "lines: " + std::to_string(counts.lines) + " against " + std::to_string(x.lines));
    // Each line is exactly one of three things, an entry, a skipped line or a header, so a line
    // lost or counted twice shows here.
    check(counts.entries + counts.skipped + x.headers == counts.lines, "entries + skipped + headers != lines");
    check(counts.tornLastLine == x.torn, "torn last line");
    const PlayerPage page = builder.finish();
    checkPage(page, x);
    ReadReport report;
    report.counts = counts;
    checkRow(page, report);
    check(!reportText(report).empty() || counts.skipped == 0, "skipped lines not told");
    // Now and then through the reading of a folder, to the same page.
    if (iteration % 25 == 0) {
        {
            // The inner block closes the file, and so writes out its buffer, before the folder is
            // read.
            std::ofstream out(scratch + "/journal.csv", std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), std::streamsize(bytes.size()));
        }
        const PlayerResult read = readPlayer(scratch, "Проба");
        check(read.report.counts.lines == counts.lines && read.report.counts.entries == counts.entries
                  && read.report.bytes == std::int64_t(bytes.size()),
              "the folder read otherwise than the bytes");
        check(read.page.answers == page.answers && read.page.games == page.games
                  && read.page.medianFindMs == page.medianFindMs && read.page.bestTour == page.bestTour,
              "the folder's page differs");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    double seconds = 30;
    std::uint64_t seed = std::random_device{}();
    seed = (seed << 32) ^ std::random_device{}();
    // Optional rather than a number, so that iteration 0 can be asked for as well.
    std::optional<std::uint64_t> only;
    std::string fixtures;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--iteration" && i + 1 < argc)
            only = std::strtoull(argv[++i], nullptr, 10);
        else
            fixtures = arg;
    }
    std::vector<std::string> journals;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(fixtures, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->path().filename() == journal::fileName)
            journals.push_back(readAll(it->path().string()));
    if (journals.empty()) {
        std::fprintf(stderr, "no journal under %s\n", fixtures.c_str());
        return 2;
    }
    std::string scratch = (std::filesystem::temp_directory_path() / "tivirim-mutation-XXXXXX").string();
    // mkdtemp writes the name it made over the X's in place, so scratch holds the real path from
    // here on.
    if (!::mkdtemp(scratch.data())) {
        std::fprintf(stderr, "no scratch folder\n");
        return 2;
    }
    std::printf("seed %llu, %zu journals, %.0f s\n", (unsigned long long)seed, journals.size(), seconds);
    // Pushed out before the first iteration: a crash would lose buffered output, and the seed with
    // it.
    std::fflush(stdout);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::uint64_t iteration = only.value_or(0);
    int status = 0;
    // With --iteration the loop runs once, whatever the seconds, since the step moves past the
    // number asked for. Otherwise the time is looked at between iterations, so the last one is
    // finished even if it runs over.
    for (; only ? iteration == *only : std::chrono::steady_clock::now() < until; ++iteration) {
        try {
            runOnce(journals, seed, iteration, scratch);
        } catch (const Failure& f) {
            std::printf("FAILED at seed %llu iteration %llu: %s\n(again: --seed %llu --iteration %llu)\n",
                        (unsigned long long)seed, (unsigned long long)iteration, f.what.c_str(),
                        (unsigned long long)seed, (unsigned long long)iteration);
            status = 1;
            // Leaves the loop rather than the program, so the scratch folder is still removed. The
            // exit status is 1 for a broken rule, 2 when the run could not start and 0 when all
            // held.
            break;
        }
    }
    std::filesystem::remove_all(scratch, error);
    if (status == 0)
        std::printf("%llu damaged journals read, all held\n", (unsigned long long)(iteration - only.value_or(0)));
    return status;
}
