// The journal read in place (readLine, and the reader that feeds it chunk by
// chunk) takes exactly the lines parseLine takes, with the same meaning, and
// refuses every line parseLine refuses: over the fixture journals' lines and
// over lines of every kind damaged at random, from a fixed seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "grid/square_table.h"
#include "journal/journal.h"
#include "journal/journal_reader.h"

namespace tivirim::journal {
namespace {

// Holds the in-place reading of journal lines to parseLine, which serves as the reference. Lines
// come from fixture files, from writtenLine or from a list written by hand, and damaged spoils
// copies of them; agrees then puts a line through both readings and compares the verdicts and the
// results. The last two tests go through JournalReader instead, feeding it bytes in pieces and
// comparing what its callback receives, and its counts, with what parseLine gives. The random
// tests pass one seeded generator by reference, so adding or removing a draw changes the lines
// that follow it.
std::vector<std::string> fixtureLines()
{
    std::vector<std::string> lines;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(PROGRESS_FIXTURES)) {
        if (entry.path().filename() != fileName)
            continue;
        // Binary mode keeps line endings as they are in the file on every platform, so the '\r' is
        // taken off by hand below.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string text = bytes.str();
        std::size_t start = 0;
        // A final '\n' adds no empty line, but an empty line in the middle is kept: "a\r\n\nb"
        // gives "a", "" and "b". A last line without '\n' still counts.
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            start = end + 1;
        }
    }
    return lines;
}

// A line the game could write, its fields quoted now and then as CSV allows.
std::string writtenLine(std::mt19937_64& rng)
{
    Entry e;
    char id[17];
    // Sixteen lower-case hex digits, padded with zeros, and the terminating null fill the 17 bytes
    // exactly.
    std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(rng()));
    e.gameId = id;
    // Days stop at 28 so that the date exists in every month. Seconds run to 60, so a leap second
    // comes up too.
    e.time = formatTime(1990 + int(rng() % 60), 1 + int(rng() % 12), 1 + int(rng() % 28), int(rng() % 24),
                        int(rng() % 60), int(rng() % 61), int(rng() % 1000), int(rng() % 1500) - 750);
    e.game = static_cast<Game>(rng() % 3);
    e.level = int(rng() % 12);
    e.distance = int(rng() % 130);
    e.turned = rng() % 2;
    e.labels = rng() % 2;
    if (rng() % 4 == 0) {
        e.event = Event::End;
        e.end = static_cast<End>(rng() % 7);
        // Whole, negative, fractional and very large scores, and 0.1, which binary cannot hold
        // exactly, try the number's way to text and back. The modulus below must match the array's
        // length.
        const double scores[] = {0, 126, -3, 2.5, 1e300, 0.1, 199};
        e.score = scores[rng() % 7];
        e.path = int(rng() % 70);
    } else {
        e.event = Event::Answer;
        e.target = squareTable()[rng() % 64].normalName;
        // About half of the colour answers are a word and leave answerSquare at its default. The
        // others, and the answers in the other games, name squares in both fields.
        if (e.game == Game::Colour && rng() % 2) {
            e.answer = rng() % 2 ? lightAnswer : darkAnswer;
        } else {
            e.answer = squareTable()[rng() % 64].normalName;
            e.answerSquare = squareTable()[rng() % 64].normalName;
        }
        e.right = rng() % 2;
        e.ms = std::int64_t(rng() % 100000);
    }
    std::string line = formatLine(e);
    // Takes off the two-byte line ending, since parseLine and readLine are given a line without
    // it.
    line.resize(line.size() - 2);
    if (rng() % 3 == 0) {
        // One field put in quotes, as another writer of CSV might.
        std::vector<std::size_t> commas{std::string::npos};
        for (std::size_t i = 0; i < line.size(); ++i)
            if (line[i] == ',')
                commas.push_back(i);
        const std::size_t k = rng() % commas.size();
        // The npos put first in the list stands for a comma before the line: npos + 1 wraps to 0,
        // where the first field starts. In "ab,cd" field 0 spans 0 to 2 and field 1 spans 3 to 5,
        // the line's size closing the last one.
        const std::size_t start = commas[k] + 1;
        const std::size_t end = k + 1 < commas.size() ? commas[k + 1] : line.size();
        // The closing quote goes in first; the opening one would shift end by a byte.
        line.insert(end, "\"");
        line.insert(start, "\"");
    }
    return line;
}

std::string damaged(std::string line, std::mt19937_64& rng)
{
    // Separators, quotes, digits and letters near the fields' rules, with bytes that are not valid
    // UTF-8. One byte is picked at a time, so a character of several bytes goes in broken.
    static const std::string interesting = ",\"\r0123456789abcdefABCDEF-+:.TZ eé\x80\xff";
    // Gives a number from 0 to n - 1, or 0 without a draw when n is 0, which keeps the modulus
    // from dividing by zero once a line has been emptied.
    auto below = [&rng](std::size_t n) { return n ? std::size_t(rng() % n) : 0; };
    const int count = 1 + int(below(3));
    for (int m = 0; m < count; ++m) {
        switch (below(6)) {
        case 0:  // a bit flipped
            if (!line.empty())
                line[below(line.size())] ^= char(1u << below(8));
            break;
        case 1:  // a byte in
            line.insert(below(line.size() + 1), 1, interesting[below(interesting.size())]);
            break;
        case 2:  // bytes out
            // The position may equal the size, which erase allows and which removes nothing; a
            // count reaching past the end stops at the end. So this damage can leave the line as
            // it was.
            line.erase(below(line.size() + 1), below(4) + 1);
            break;
        case 3:  // a byte replaced
            if (!line.empty())
                line[below(line.size())] = interesting[below(interesting.size())];
            break;
        case 4:  // cut short
            line.resize(below(line.size() + 1));
            break;
        default: {  // one field's text over another's
            std::vector<std::size_t> commas{std::string::npos};
            for (std::size_t i = 0; i < line.size(); ++i)
                if (line[i] == ',')
                    commas.push_back(i);
            // With npos in front and the size at the back, entries a and a + 1 enclose field a for
            // the first and last fields as well. In "a,b,c" the list is npos, 1, 3, 5, and copying
            // field 0 over field 2 gives "a,b,a". Commas inside quotes count as borders here too.
            commas.push_back(line.size());
            const std::size_t a = below(commas.size() - 1), b = below(commas.size() - 1);
            // The field is copied out before the replacement because both lie in the same string.
            // When a equals b the line stays unchanged.
            const std::string field = line.substr(commas[a] + 1, commas[a + 1] - commas[a] - 1);
            line.replace(commas[b] + 1, commas[b + 1] - commas[b] - 1, field);
            break;
        }
        }
    }
    return line;
}

// Everything an entry holds, as text.
std::string described(const Entry& e)
{
    // This text is what the tests compare entries by. It owns its characters, so a reader's
    // callback can store it and keep nothing of the LineView it was given.
    return e.gameId + '|' + e.time + '|' + formatLine(e);
}

// Whether readLine agrees with parseLine on a line: the same verdict, and
// for a line taken the same entry, instant and date.
::testing::AssertionResult agrees(const std::string& line)
{
    const auto old = parseLine(line);
    LineView view;
    const bool read = readLine(line, view);
    // The verdicts are compared first: view is looked at only when readLine took the line, and old
    // is dereferenced only when it holds an entry.
    if (read != old.has_value())
        return ::testing::AssertionFailure() << (read ? "taken" : "refused") << " only in place: " << line;
    if (!read)
        return ::testing::AssertionSuccess();
    // The entry keeps its time as text, so the instant and date that readLine works out would not
    // show in the described texts; parseTime supplies the values to compare. The check of time
    // comes before its uses in the condition, which stops at the first true part.
    const auto time = parseTime(old->time);
    if (described(entryOf(view)) != described(*old) || !time || view.utcMs != time->utcMs
        || view.localDate != time->localDate)
        return ::testing::AssertionFailure() << "read otherwise: " << line << "\n  " << described(entryOf(view));
    return ::testing::AssertionSuccess();
}

// The fixtures' lines, and each of them damaged: the same lines taken.
TEST(LineReading, FixtureLinesAndTheirDamageReadAsParseLineReadsThem)
{
    const std::vector<std::string> lines = fixtureLines();
    // Without this, a wrong fixture folder would give no lines and the loop would pass having
    // compared nothing.
    ASSERT_GT(lines.size(), 20u);
    std::mt19937_64 rng(20261224);
    std::int64_t taken = 0;
    for (const std::string& line : lines) {
        EXPECT_TRUE(agrees(line));
        // Only the undamaged lines are counted, so the check at the end shows that the fixtures
        // themselves hold lines parseLine takes.
        taken += parseLine(line).has_value();
        for (int k = 0; k < 20; ++k)
            EXPECT_TRUE(agrees(damaged(line, rng)));
    }
    EXPECT_GT(taken, 20);
}

// Lines the game writes, some quoted, and the same damaged: the same lines
// taken, and both kinds (taken and refused) come up often.
TEST(LineReading, WrittenAndDamagedLinesReadAsParseLineReadsThem)
{
    std::mt19937_64 rng(7);
    std::int64_t taken = 0, refused = 0;
    for (int i = 0; i < 6000; ++i) {
        std::string line = writtenLine(rng);
        // Every third line stays whole, 2000 of the 6000; the other 4000 get one to three damages,
        // which may still leave a line that parses.
        if (i % 3)
            line = damaged(line, rng);
        ASSERT_TRUE(agrees(line)) << "case " << i;
        (parseLine(line) ? taken : refused) += 1;
    }
    // Agreement alone would also hold if nearly all lines were refused, or nearly all taken. These
    // bounds keep the mixture from drifting that way when writtenLine or damaged changes.
    EXPECT_GT(taken, 1500);
    EXPECT_GT(refused, 1500);
}

// Lines at the edges of each field's rule, one by one.
TEST(LineReading, EdgeLinesReadAsParseLineReadsThem)
{
    // The id takes bytes 0 to 15 and the time bytes 17 to 45, so substr(16) starts at the comma
    // after the id and substr(46) at the comma after the time. The cases below rely on these
    // offsets, so a change of either width must change them too.
    const std::string base = "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,";
    // Still sixteen fields: the five that belong to an answer are empty, and the last three are
    // filled instead.
    const std::string end = "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,end,,,,,,caught,126,19";
    // No verdict is written beside a case, since parseLine decides it. Many come in pairs around a
    // limit: February 29 in 2026 and 2028, the largest 64-bit integer and one more, or '/' and
    // ':', the neighbours of '0' and '9'. The last case splits its literal so that the \xb0 escape
    // does not swallow the hex digits after it; its two-byte letter keeps the id at 16 bytes.
    const std::vector<std::string> cases{
        base, end, "", ",,,,,,,,,,,,,,,", base + ",", base.substr(0, base.size() - 1),
        "\"3f9a0c41d2b7e865\"" + base.substr(16),
        "\"3f9a0c41d2b7e865\"x" + base.substr(16),
        "\"3f9a0c41d2b7e8\"\"65\"" + base.substr(16),
        "\"3f9a0c41d2b7e865" + base.substr(16),
        "3F9A0C41D2B7E865" + base.substr(16),
        "3f9a0c41d2b7e86" + base.substr(16),
        "3f9a0c41d2b7e8655" + base.substr(16),
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345Z" + base.substr(46),
        "3f9a0c41d2b7e865,2026-02-29T16:45:12.345Z" + base.substr(46),
        "3f9a0c41d2b7e865,2028-02-29T16:45:12.345Z" + base.substr(46),
        "3f9a0c41d2b7e865,2026-12-24T16:45:60.345-23:59" + base.substr(46),
        "3f9a0c41d2b7e865,2026-12-24T16:45:61.345+03:00" + base.substr(46),
        "3f9a0c41d2b7e865,2026-12-24T24:45:12.345+03:00" + base.substr(46),
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+24:00" + base.substr(46),
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:0" + base.substr(46),
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:000" + base.substr(46),
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.34+03:00" + base.substr(46),
        "3f9a0c41d2b7e865,2026-12-24 16:45:12.345+03:00" + base.substr(46),
        // Each right after a line that shares all but its last bytes.
        base, "3f9a0c41d2b7e865,2026-12-24T16:45-12.345+03:00" + base.substr(46),
        base, "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:01" + base.substr(46),
        base, "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03-00" + base.substr(46),
        base, "3f9a0c41d2b7e865,2026-12-24T16:46:12.345+03:00" + base.substr(46),
        "3f9a0c41d2b7e865,2026-13-24T16:45:12.345+03:00" + base.substr(46),
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,007,20,1,0,answer,e4,d5,e4,0,1834,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,+7,20,1,0,answer,e4,d5,e4,0,1834,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,99999999999,20,1,0,answer,e4,d5,e4,0,1834,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,2,0,answer,e4,d5,e4,0,1834,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,9223372036854775807,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,9223372036854775808,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,-1,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,colour,7,20,1,0,answer,e4,белое,,1,1834,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,colour,7,20,1,0,answer,e4,чёрное,e4,1,1834,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,colour,7,20,1,0,answer,e4,\"чёрное\",\"\",1,1834,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,i5,e4,0,1834,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,1",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,tour,7,20,1,0,answer,e4,d5,e4,0,1834,\"\",,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,end,,,,,,caught,1e5,19",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,end,,,,,,caught,inf,19",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,end,,,,,,caught,nan,19",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,end,,,,,,caught,1e999,19",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,end,,,,,,caught,-0.5,19",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,end,,,,,,caught,+1,19",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,end,,,,,,new-game,126,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,end,,,,,0,caught,126,19",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,End,,,,,,caught,126,19",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,end,,,,,,caught,126,19\r",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,end,,,,,,\"caught\",\"126\",\"19\"",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,end,,,,,,caught,126,\"19",
        // Where an answer read in one pass must give way to the reading field by field.
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,123456789,20,1,0,answer,e4,d5,e4,0,999999999,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1234567890,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,9999999999,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,9999999999,20,1,0,answer,e4,d5,e4,0,1834,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,,20,1,0,answer,e4,d5,e4,0,1834,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,,0,1834,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,/,1834,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,белое,,1,1834,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,colour,7,20,0,1,answer,h8,чёрное,,0,1,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,colour,7,20,1,0,answer,e4,белое,1,1834,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,colour,7,20,1,0,answer,e4,белое,x1,1834,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,colour,7,20,1,0,answer,e4,чёрное,x1,1834,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,colour,7,20,1,0,answer,e4,белое,,1,1834,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,colour,7,20,1,0,answer,e4,белое,,1,1834,,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,colour,7,20,1,0,answer,e4,белоеe,,1,1834,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,tour,7,64,0,1,answer,a1,b3,b3,1,700,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,tour,7,64,0,1,answer,a1,b3,b3,1,700,,x,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,tour,7,64,0,1,answer,a1,b3,b3,1,700,x,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,tour,7,64,0,1,answer,a1,b3,b3,1,700,,,x",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,tours,7,64,0,1,answer,a1,b3,b3,1,700,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answers,e4,d5,e4,0,1834,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e9,d5,e4,0,1834,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e40,0,1834,,,",
        "0123456789abcdef,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",
        "ffffffffffffffff,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",
        "0000000000000000,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",
        "3f9a0c41d2b7e86g,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",
        "3f9a0c41d2b7e86/,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",
        "3f9a0c41d2b7e86:,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",
        "3f9a0c41d2b7e86`,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",
        "\xd0\xb0" "9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",
    };
    // The order of the list is part of the test: the repeated base lines set up the line that
    // follows each of them, so they must not be sorted or dropped as duplicates.
    for (const std::string& line : cases)
        EXPECT_TRUE(agrees(line));
}

// The reader, fed the same bytes in chunks of every size (lines whole in a
// chunk read in place, others carried over), gives the entries parseLine
// gives line by line, and the same counts.
TEST(LineReading, ChunkedReaderGivesTheEntriesOfParseLine)
{
    std::mt19937_64 rng(11);
    std::string bytes = headerLine();
    std::vector<std::string> expected;
    // The header counts as a line but is neither an entry nor skipped, so lines equals 1 + skipped
    // + the number of expected entries.
    std::int64_t lines = 1, skipped = 0;
    for (int i = 0; i < 400; ++i) {
        std::string line = writtenLine(rng);
        if (i % 4 == 0)
            line = damaged(line, rng);
        if (i % 97 == 0)
            line += std::string(JournalReader::maxLine, 'x');  // too long to be held
        // Damage can make a line break, as when two bit flips turn ':' (0x3A) into '\n' (0x0A).
        // The reader would see two lines there, and the expected counts would be wrong.
        if (line.find('\n') != std::string::npos)
            continue;
        const std::string raw = line + (i % 2 ? "\r" : "");  // the line as the reader holds it
        bytes += raw + "\n";
        ++lines;
        // One '\r' is taken off whether the loop added it or damage left it at the end, as the
        // reader cannot tell them apart.
        std::string_view text = raw;
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        // The limit applies to the raw line, its '\r' included. A longer line is expected to be
        // skipped whatever it holds, so parseLine is not asked.
        const auto entry = raw.size() <= JournalReader::maxLine ? parseLine(text) : std::nullopt;
        if (entry)
            expected.push_back(described(*entry));
        else
            ++skipped;
    }
    // One byte at a time splits the lines everywhere, while the last size hands over all the bytes
    // at once. Each size gets a fresh reader, so nothing carries over between runs.
    for (const std::size_t chunk : {std::size_t(1), std::size_t(7), std::size_t(100), std::size_t(4096),
                                    std::size_t(65536), bytes.size()}) {
        std::vector<std::string> read;
        JournalReader reader([&read](const LineView& v) { read.push_back(described(entryOf(v))); });
        // substr shortens the last piece when fewer than chunk bytes remain.
        for (std::size_t at = 0; at < bytes.size(); at += chunk)
            reader.feed(std::string_view(bytes).substr(at, chunk));
        reader.finish();
        // Comparing the whole vectors checks the order of the entries as well as their content.
        EXPECT_EQ(read, expected) << chunk;
        EXPECT_EQ(reader.counts().lines, lines) << chunk;
        EXPECT_EQ(reader.counts().skipped, skipped) << chunk;
        EXPECT_EQ(reader.counts().entries, std::int64_t(expected.size())) << chunk;
    }
}

// A line begun in one piece of bytes goes on in the next, whatever the
// next begins with: an answer line whole in itself that follows a line's
// start is that line's end, not a line of its own.
TEST(LineReading, ALinesStartCarriedOverIsNeverTakenForALine)
{
    const std::string answer =
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,\r\n";
    // The first two starts spoil the line they are joined to; the third is already over the limit
    // before any '\n' arrives, so the rest of that line must be passed over up to its end.
    for (const std::string& start : std::vector<std::string>{"x", "3f9a0c41d2b7e865,", std::string(JournalReader::maxLine + 1, 'x')}) {
        std::vector<std::string> read;
        JournalReader reader([&read](const LineView& v) { read.push_back(described(entryOf(v))); });
        reader.feed(start);
        reader.feed(answer);
        reader.feed(answer);
        reader.finish();
        // Of the two answers fed, the first ends the spoiled line and is skipped with it; the
        // second starts after a '\n' and is the one entry. The test stops here if none came, since
        // read[0] would not exist.
        ASSERT_EQ(read.size(), 1u) << start.size();
        EXPECT_EQ(read[0], described(*parseLine(answer.substr(0, answer.size() - 2))));
        EXPECT_EQ(reader.counts().lines, 2);
        EXPECT_EQ(reader.counts().skipped, 1);
    }
}

}  // namespace
}  // namespace tivirim::journal
