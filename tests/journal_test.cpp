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
    Entry quoted = end();
    quoted.gameId = "a,\"b\"";
    quoted.score = -2;
    quoted.end = End::Closed;
    entries.push_back(quoted);
    for (const Entry& e : entries) {
        std::string line = formatLine(e);
        ASSERT_EQ(line.substr(line.size() - 2), "\r\n");
        line.resize(line.size() - 2);
        const auto read = parseLine(line);
        ASSERT_TRUE(read) << line;
        expectSame(*read, e);
    }
}

TEST(Journal, LinesThatAreNoEntry)
{
    std::string good = formatLine(answer());
    good.resize(good.size() - 2);
    ASSERT_TRUE(parseLine(good));
    const char* bad[] = {
        "",
        "game_id,time,game,level,distance,turned,labels,event,target,answer,answer_square,right,ms,end,score,path",
        "x,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,",        // a column short
        "x,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,,",      // one too many
        ",2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",        // no game id
        "x,2026-13-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",       // month 13
        "x,2026-02-29T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",       // no such day
        "x,2026-12-24 16:45:12,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",                 // no ISO time
        "x,2026-12-24T16:45:12.345+03:00,chess,7,20,1,0,answer,e4,d5,e4,0,1834,,,",       // no such game
        "x,2026-12-24T16:45:12.345+03:00,click,seven,20,1,0,answer,e4,d5,e4,0,1834,,,",   // level
        "x,2026-12-24T16:45:12.345+03:00,click,7,20,2,0,answer,e4,d5,e4,0,1834,,,",       // turned 2
        "x,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,-5,,,",         // negative time
        "x,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,,d5,e4,0,1834,,,",         // no target
        "x,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,end,,,,,,lost,3,4",                // no such end
        "x,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,end,,,,,,won,nan,4",               // score
        "x,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,end,e4,,,,,won,3,4",               // an end with a target
        "\"x,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",     // quote never closed
        "\"x\"y,2026-12-24T16:45:12.345+03:00,click,7,20,1,0,answer,e4,d5,e4,0,1834,,,",  // text after a quote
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

}  // namespace
}  // namespace tivirim::journal
