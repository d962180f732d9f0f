// The journal's lines: every entry written reads back the same, a line that
// is not a whole entry is skipped and counted, and reading holds no more
// than one line of the game's length whatever the bytes are.
#include <gtest/gtest.h>

#include "journal/journal.h"
#include "journal/journal_reader.h"

namespace tivirim::journal {
namespace {

Entry answer()
{
    Entry e;
    e.gameId = "3f9a0c41d2b7e865";
    e.time = "2026-12-24T16:45:12.345+03:00";
    e.game = Game::Click;
    e.level = 7;
    e.distance = 20;
    e.turned = true;
    e.labels = false;
    e.event = Event::Answer;
    e.target = "e4";
    e.answer = "d5";
    e.answerSquare = "e4";
    e.right = false;
    e.ms = 1834;
    return e;
}

Entry end()
{
    Entry e = answer();
    e.event = Event::End;
    e.target = e.answer = e.answerSquare = "";
    e.ms = 0;
    e.end = End::Caught;
    e.score = 126;
    e.path = 19;
    return e;
}

void expectSame(const Entry& a, const Entry& b)
{
    EXPECT_EQ(formatLine(a), formatLine(b));
}

TEST(Journal, EveryEntryReadsBackAsWritten)
{
    EXPECT_EQ(formatLine(answer()),
              "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,\r\n");
    EXPECT_EQ(formatLine(end()),
              "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,end,,,,,,caught,126,19\r\n");
    std::vector<Entry> entries{answer(), end()};
    Entry colour = answer();
    colour.game = Game::Colour;
    colour.answer = darkAnswer;
    colour.answerSquare = "";
    colour.right = true;
    entries.push_back(colour);
    Entry closed = end();
    closed.score = -2;
    closed.end = End::Closed;
    entries.push_back(closed);
    for (const Entry& e : entries) {
        std::string line = formatLine(e);
        ASSERT_EQ(line.substr(line.size() - 2), "\r\n");
        line.resize(line.size() - 2);
        const auto read = parseLine(line);
        ASSERT_TRUE(read) << line;
        expectSame(*read, e);
    }
    // A field that holds a comma or a quote is quoted, and reads back.
    const auto fields = splitFields(csvField("a,\"b\"") + "," + csvField("c"));
    ASSERT_TRUE(fields);
    EXPECT_EQ(*fields, (std::vector<std::string>{"a,\"b\"", "c"}));
}

TEST(Journal, LinesThatAreNoEntry)
{
    std::string good = formatLine(answer());
    good.resize(good.size() - 2);
    ASSERT_TRUE(parseLine(good));
    const char* bad[] = {
        "",
        "game_id,time,game,level,distance,turned,labels,event,target,answer,answer_square,right,ms,end,score,path",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,",        // a column short
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,,",      // one too many
        ",2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",        // no game id
        "x,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",       // an id too short
        "3f9a0c41d2b7e8,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",
        "3f9a0c41d2b7e8653f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",
        "3F9A0C41D2B7E865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",  // upper case
        "3f9a0c41d2b7e86g,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",  // no hex digit
        "3f9a0c41d2b7e865,2026-13-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",       // month 13
        "3f9a0c41d2b7e865,2026-02-29T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",       // no such day
        "3f9a0c41d2b7e865,2026-12-24 16:45:12,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",                 // no ISO time
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,chess,7,20,1,0,answer,e4,d5,e4,0,1834,,,",       // no such game
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,seven,20,1,0,answer,e4,d5,e4,0,1834,,,",   // level
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,-7,20,1,0,answer,e4,d5,e4,0,1834,,,",      // level -7
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,,1,0,answer,e4,d5,e4,0,1834,,,",         // no distance
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,end,,,,,,won,3,-4",                // path -4
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,2,0,answer,e4,d5,e4,0,1834,,,",       // turned 2
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,-5,,,",         // negative time
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,,d5,e4,0,1834,,,",         // no target
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,z9,d5,e4,0,1834,,,",       // no such square
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e44,d5,e4,0,1834,,,",
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d9,e4,0,1834,,,",       // answer
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,i4,0,1834,,,",       // square clicked
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,,0,1834,,,",         // none clicked
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,colour,7,20,1,0,answer,e4,белое,e4,0,1834,,,",   // and a colour
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,colour,7,20,1,0,answer,e4,серое,,0,1834,,,",     // no such colour
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,end,,,,,,lost,3,4",                // no such end
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,end,,,,,,won,nan,4",               // score
        "3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,end,e4,,,,,won,3,4",               // an end with a target
        "\"3f9a0c41d2b7e865,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",     // quote never closed
        "\"3f9a0c41d2b7e865\"y,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",  // text after a quote
    };
    for (const char* line : bad)
        EXPECT_FALSE(parseLine(line)) << line;
}

TEST(Journal, TimesAreReadToTheInstantAndTheLocalDay)
{
    const auto moscow = parseTime("2026-12-24T01:30:00.250+03:00");
    const auto utc = parseTime("2026-12-23T22:30:00.250Z");
    const auto west = parseTime("2026-12-23T17:00:00.250-05:30");
    ASSERT_TRUE(moscow && utc && west);
    EXPECT_EQ(moscow->utcMs, utc->utcMs);
    EXPECT_EQ(west->utcMs, utc->utcMs);
    EXPECT_EQ(moscow->localDate, "2026-12-24");
    EXPECT_EQ(utc->localDate, "2026-12-23");
    EXPECT_EQ(utc->utcMs, 1798065000250);
    EXPECT_EQ(formatTime(2026, 1, 2, 3, 4, 5, 6, -330), "2026-01-02T03:04:05.006-05:30");
    EXPECT_TRUE(parseTime(formatTime(2026, 1, 2, 3, 4, 5, 6, -330)));
}

// The reader meets the bytes in any chunks: a line split between two reads,
// CR LF or LF, the header, a line far longer than the game writes, and a
// torn last line.
TEST(Journal, ReaderCountsWhatItCannotRead)
{
    const std::string long_line(JournalReader::maxLine * 3, 'x');
    const std::string bytes = headerLine() + formatLine(answer()) + "garbage\n" + long_line + "\n"
                              + formatLine(end()).substr(0, formatLine(end()).size() - 2) + "\n"
                              + formatLine(answer()).substr(0, 30);
    for (std::size_t chunk : {std::size_t(1), std::size_t(7), std::size_t(4096), bytes.size()}) {
        std::vector<Entry> read;
        JournalReader reader([&](const Entry& e) { read.push_back(e); });
        for (std::size_t at = 0; at < bytes.size(); at += chunk)
            reader.feed(std::string_view(bytes).substr(at, chunk));
        reader.finish();
        ASSERT_EQ(read.size(), 2u) << chunk;
        expectSame(read[0], answer());
        expectSame(read[1], end());
        EXPECT_EQ(reader.counts().lines, 6);
        EXPECT_EQ(reader.counts().entries, 2);
        EXPECT_EQ(reader.counts().skipped, 3);
        EXPECT_TRUE(reader.counts().tornLastLine);
    }
}

// Copies sharing a journal interleave their lines; a line that a full disk
// cut short in one copy may be followed straight away by another copy's
// whole line, with no line break between. Such a line costs itself only:
// it is skipped and counted, and no entry, and so no game, comes of it that
// was not played. A header between lines is skipped wherever it stands,
// and is neither an entry nor a line skipped.
TEST(Journal, GluedAndTornLinesCostThemselvesOnly)
{
    Entry other = answer();
    other.gameId = "c0ffee0123456789";
    other.time = "2026-12-24T16:45:13.000+03:00";
    other.target = other.answer = other.answerSquare = "h1";
    other.right = true;
    Entry otherEnd = end();
    otherEnd.gameId = other.gameId;
    otherEnd.end = End::Won;
    const std::string a = formatLine(answer());
    const std::string b = formatLine(other);
    const std::string bEnd = formatLine(otherEnd);
    const std::string header = headerLine();
    const auto cut = [](const std::string& line, std::size_t keep) { return line.substr(0, keep); };
    const auto upTo = [](const std::string& line, const std::string& text) {
        return line.substr(0, line.find(text) + text.size());
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> read;  // the entries' lines, in order
        std::int64_t skipped;
        std::int64_t lines;
    };
    const Case cases[] = {
        {"torn in the game id, glued to a whole line", header + a + cut(a, 6) + b + bEnd, {a, bEnd}, 1, 4},
        {"torn one digit short of the id", header + cut(a, 15) + b, {}, 1, 2},
        {"torn after the id", header + cut(a, 17) + b, {}, 1, 2},
        {"torn in the time", header + upTo(a, "T16:4") + b + a, {a}, 1, 3},
        {"torn in the game", header + upTo(a, ",cli") + b, {}, 1, 2},
        {"torn in the square to find", header + upTo(a, ",answer,e") + b + bEnd, {bEnd}, 1, 3},
        {"torn in the time taken", header + upTo(a, ",0,18") + b, {}, 1, 2},
        {"torn in an end's score", header + upTo(formatLine(end()), ",caught,1") + b, {}, 1, 2},
        {"torn before the line break", header + cut(a, a.size() - 2) + b, {}, 1, 2},
        {"torn between CR and LF", header + cut(a, a.size() - 1) + b, {}, 1, 2},
        {"torn, glued to another torn line, then ended", header + cut(a, 40) + cut(b, 30) + "\r\n" + bEnd,
         {bEnd}, 1, 3},
        {"torn and ended by its own copy", header + cut(a, 40) + "\r\n" + b, {b}, 1, 3},
        {"torn, glued to a header", header + cut(a, 40) + header + b, {b}, 1, 3},
        {"a header in the middle", header + a + header + b + header, {a, b}, 0, 5},
        {"a header only in the middle", a + header + b, {a, b}, 0, 3},
        {"a blank line", header + a + "\r\n" + b + "\n", {a, b}, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> read;
        JournalReader reader([&](const Entry& e) { read.push_back(formatLine(e)); });
        reader.feed(c.bytes);
        reader.finish();
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(reader.counts().skipped, c.skipped);
        EXPECT_EQ(reader.counts().entries, std::int64_t(c.read.size()));
        EXPECT_EQ(reader.counts().lines, c.lines);
        EXPECT_FALSE(reader.counts().tornLastLine);
    }
}

}  // namespace
}  // namespace tivirim::journal
