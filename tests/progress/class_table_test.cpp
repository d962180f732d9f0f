// The class table: a row per player's folder, sorted by any column both
// ways, written as CSV that a spreadsheet opens as text; and what the
// program says of each folder it has read.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "grid/square_table.h"
#include "journal/journal.h"
#include "progress/page_builder.h"
#include "progress/reading.h"

namespace tivirim::progress {
namespace {

const std::string classFolder = std::string(PROGRESS_FIXTURES) + "/class";

std::vector<std::string> namesOf(const std::vector<ClassRow>& rows)
{
    std::vector<std::string> names;
    for (const ClassRow& r : rows)
        names.push_back(r.name);
    return names;
}

// Every visible sub-folder is a row, named by its folder, one with no
// journal yet among them; files are no rows.
TEST(ClassTable, RowsOfTheClassFolder)
{
    EXPECT_EQ(folderKind(classFolder), FolderKind::Class);
    EXPECT_EQ(folderKind(classFolder + "/Аня"), FolderKind::Player);
    EXPECT_EQ(folderKind(classFolder + "/Фото"), FolderKind::Empty);
    const ClassResult r = readClass(classFolder);
    ASSERT_EQ(namesOf(r.rows), (std::vector<std::string>{"Аня", "Борис", "Вера", "Фото"}));
    EXPECT_EQ(r.rows[3].report.state, FolderState::NoJournal);
    const ClassRow& anya = r.rows[0];
    EXPECT_EQ(anya.games, 4);
    EXPECT_EQ(anya.answers, 14);
    EXPECT_EQ(anya.rightAnswers, 10);
    EXPECT_EQ(anya.medianFindMs, 1500);
    EXPECT_EQ(anya.kinds.at(journal::Game::Click).answers, 6);
    EXPECT_EQ(anya.kinds.at(journal::Game::Tour).right, 5);
    EXPECT_EQ(anya.trend.word, TrendWord::TooFew);
    // e4 missed 1 of 3; a1 1 of 2 and d5 0 of 1 are too few to judge.
    EXPECT_EQ(anya.weakestSquares, (std::vector<std::string>{"e4"}));
    EXPECT_EQ(anya.lastPlayed, "2026-12-21T09:20:03.200+03:00");
    EXPECT_EQ(rowNote(anya), "");
    const ClassRow& boris = r.rows[1];
    // c3 asked on both boards: 1 wrong of 3; h8 on the turned one, right.
    EXPECT_EQ(boris.weakestSquares, (std::vector<std::string>{"c3"}));
    EXPECT_EQ(boris.lastPlayed, "2026-12-22T08:00:02.000+00:00");
    const ClassRow& vera = r.rows[2];
    EXPECT_EQ(vera.report.state, FolderState::NoJournal);
    EXPECT_EQ(vera.games, 0);
    EXPECT_FALSE(vera.medianFindMs);
    EXPECT_TRUE(vera.weakestSquares.empty());
    EXPECT_TRUE(vera.kinds.empty());
    EXPECT_EQ(rowNote(vera), "ещё не играл");
    EXPECT_EQ(r.report.state, FolderState::Read);
    EXPECT_EQ(r.report.counts.entries, 17 + 6);
    EXPECT_EQ(r.report.counts.skipped, 0);
}

// The row's weakest squares are the three weakest by the lower bound of
// their error rate; equal evidence goes by name; a square never missed, or
// asked fewer than three times, is never weak.
TEST(ClassTable, WeakestSquaresTies)
{
    PlayerPage page;
    auto set = [&page](const char* name, int answers, int wrong) {
        const Square& s = *squareNamed(name);
        page.clickAsItStands[std::size_t(s.cell)].answers = answers;
        page.clickAsItStands[std::size_t(s.cell)].wrong = wrong;
    };
    set("b2", 3, 2);
    set("c3", 4, 2);
    set("a5", 4, 2);
    set("d4", 5, 1);
    set("h1", 1, 1);
    set("g7", 50, 0);
    EXPECT_EQ(classRow(page, {}, "").weakestSquares, (std::vector<std::string>{"b2", "a5", "c3"}));
    EXPECT_EQ(weakestSquares(page, 10), (std::vector<std::string>{"b2", "a5", "c3", "d4"}));
}

// Sorting by any column both ways keeps rows that are equal in their
// first order, and puts a row with no value in the column last either way.
TEST(ClassTable, SortRowsByEveryColumn)
{
    std::vector<ClassRow> rows = readClass(classFolder).rows;
    ASSERT_EQ(rows.size(), 4u);
    ClassRow second = rows[1];
    second.name = "ёж";
    rows.push_back(second);  // the same as Борис in all but the name; Фото as Вера
    ClassRow capital = rows[0];
    capital.name = "Ежов";
    rows.push_back(capital);
    struct Case {
        ClassColumn column;
        bool ascending;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases{
        {ClassColumn::Name, true, {"Аня", "Борис", "Вера", "Ежов", "ёж", "Фото"}},
        {ClassColumn::Name, false, {"Фото", "ёж", "Ежов", "Вера", "Борис", "Аня"}},
        {ClassColumn::Games, true, {"Вера", "Фото", "Борис", "ёж", "Аня", "Ежов"}},
        {ClassColumn::Games, false, {"Аня", "Ежов", "Борис", "ёж", "Вера", "Фото"}},
        {ClassColumn::ClickMedian, true, {"Борис", "ёж", "Аня", "Ежов", "Вера", "Фото"}},
        {ClassColumn::ClickMedian, false, {"Аня", "Ежов", "Борис", "ёж", "Вера", "Фото"}},
        {ClassColumn::Weakest, true, {"Борис", "ёж", "Аня", "Ежов", "Вера", "Фото"}},
        {ClassColumn::Weakest, false, {"Аня", "Ежов", "Борис", "ёж", "Вера", "Фото"}},
        {ClassColumn::LastPlayed, true, {"Аня", "Ежов", "Борис", "ёж", "Вера", "Фото"}},
        {ClassColumn::LastPlayed, false, {"Борис", "ёж", "Аня", "Ежов", "Вера", "Фото"}},
    };
    for (const Case& c : cases) {
        std::vector<ClassRow> sorted = rows;
        sortRows(sorted, ClassColumn::Name, true);
        sortRows(sorted, c.column, c.ascending);
        EXPECT_EQ(namesOf(sorted), c.names) << int(c.column) << (c.ascending ? " up" : " down");
    }
}

ClassRow figures(const std::string& name, FolderState state, std::int64_t games, std::int64_t lastUtc = 0)
{
    ClassRow row;
    row.name = name;
    row.folder = "/" + name;
    row.report.state = state;
    row.games = games;
    if (lastUtc)
        row.lastPlayedUtcMs = lastUtc;
    return row;
}

void setKind(ClassRow& row, journal::Game game, std::int64_t answers, std::int64_t right, std::int64_t median)
{
    row.kinds[game] = KindFigures{answers, right, median};
}

// Sorting by each game's share and median, the trend and the note: a row
// with no value in the column (a game not played, «мало данных», no note,
// a journal not read for the games) goes last either way, rows equal in the
// column keep their order; the trend goes «хуже», «без перемен», «лучше».
TEST(ClassTable, SortRowsByTheNewColumns)
{
    using journal::Game;
    std::vector<ClassRow> rows;
    rows.push_back(figures("Аня", FolderState::Read, 3, 300));
    setKind(rows.back(), Game::Click, 10, 9, 900);
    setKind(rows.back(), Game::Colour, 4, 2, 2000);
    rows.back().trend.word = TrendWord::Better;
    rows.push_back(figures("Борис", FolderState::Read, 2, 200));
    setKind(rows.back(), Game::Click, 10, 5, 1500);
    setKind(rows.back(), Game::Tour, 6, 6, 700);
    rows.back().trend.word = TrendWord::Worse;
    rows.push_back(figures("Вера", FolderState::Read, 1, 100));
    setKind(rows.back(), Game::Colour, 5, 5, 1000);
    setKind(rows.back(), Game::Tour, 4, 1, 3000);
    rows.back().trend.word = TrendWord::Same;
    rows.push_back(figures("Гоша", FolderState::Read, 4, 400));
    setKind(rows.back(), Game::Click, 20, 18, 900);  // as Аня's
    rows.push_back(figures("Дима", FolderState::NoJournal, 0));
    rows.push_back(figures("Егор", FolderState::Unreadable, 0));
    rows.back().report.failure = ReadFailure::NoRight;
    struct Case {
        ClassColumn column;
        std::vector<std::string> up;
        std::vector<std::string> down;
    };
    const std::vector<Case> cases{
        {ClassColumn::Games, {"Дима", "Вера", "Борис", "Аня", "Гоша", "Егор"},
         {"Гоша", "Аня", "Борис", "Вера", "Дима", "Егор"}},
        {ClassColumn::ClickShare, {"Борис", "Аня", "Гоша", "Вера", "Дима", "Егор"},
         {"Аня", "Гоша", "Борис", "Вера", "Дима", "Егор"}},
        {ClassColumn::ClickMedian, {"Аня", "Гоша", "Борис", "Вера", "Дима", "Егор"},
         {"Борис", "Аня", "Гоша", "Вера", "Дима", "Егор"}},
        {ClassColumn::ColourShare, {"Аня", "Вера", "Борис", "Гоша", "Дима", "Егор"},
         {"Вера", "Аня", "Борис", "Гоша", "Дима", "Егор"}},
        {ClassColumn::ColourMedian, {"Вера", "Аня", "Борис", "Гоша", "Дима", "Егор"},
         {"Аня", "Вера", "Борис", "Гоша", "Дима", "Егор"}},
        {ClassColumn::TourShare, {"Вера", "Борис", "Аня", "Гоша", "Дима", "Егор"},
         {"Борис", "Вера", "Аня", "Гоша", "Дима", "Егор"}},
        {ClassColumn::TourMedian, {"Борис", "Вера", "Аня", "Гоша", "Дима", "Егор"},
         {"Вера", "Борис", "Аня", "Гоша", "Дима", "Егор"}},
        {ClassColumn::Trend, {"Борис", "Вера", "Аня", "Гоша", "Дима", "Егор"},
         {"Аня", "Вера", "Борис", "Гоша", "Дима", "Егор"}},
        {ClassColumn::Note, {"Дима", "Егор", "Аня", "Борис", "Вера", "Гоша"},
         {"Егор", "Дима", "Аня", "Борис", "Вера", "Гоша"}},
    };
    for (const Case& c : cases) {
        for (const bool ascending : {true, false}) {
            std::vector<ClassRow> sorted = rows;
            sortRows(sorted, ClassColumn::Games, !ascending);  // another order first
            sortRows(sorted, ClassColumn::Name, true);
            sortRows(sorted, c.column, ascending);
            EXPECT_EQ(namesOf(sorted), ascending ? c.up : c.down) << int(c.column) << (ascending ? " up" : " down");
        }
    }
}

const std::string csvHeader =
    "\xEF\xBB\xBF"
    "Имя,Игры,\"Нажми на поле: верно, %\",\"Нажми на поле: время, мс\",\"Белое-Чёрное: верно, %\","
    "\"Белое-Чёрное: время, мс\",\"Задача Эйлера: верно, %\",\"Задача Эйлера: время, мс\",Тренд,"
    "Слабые поля,Последняя игра,Замечание\r\n";

// The CSV: a byte order mark and a header in Russian, a record per row,
// CR LF; a cell that begins with = + - or @ (a name is a folder's name,
// anyone's text) begins with an apostrophe; commas and quotes are quoted
// as RFC 4180 says.
TEST(ClassTable, CsvCellsAreTextAndQuoted)
{
    struct Case {
        std::string name;
        std::string cell;
    };
    const std::vector<Case> cases{
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+7 999", "'+7 999"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"Иванов, Петя", "\"Иванов, Петя\""},
        {"Петя \"Ас\"", "\"Петя \"\"Ас\"\"\""},
        {"a=b", "a=b"},
        {"Маша", "Маша"},
    };
    for (const Case& c : cases) {
        ClassRow row;
        row.name = c.name;
        row.games = 2;
        row.rightAnswers = 7;
        row.kinds[journal::Game::Click] = KindFigures{8, 7, 1430};
        row.trend.word = TrendWord::Same;
        row.weakestSquares = {"e4", "d5"};
        row.lastPlayed = "2026-12-24T16:45:12.345+03:00";
        const std::string csv = classTableCsv({row});
        ASSERT_EQ(csv.substr(0, csvHeader.size()), csvHeader);
        EXPECT_EQ(csv.substr(csvHeader.size()),
                  c.cell + ",2,88,1430,,,,,без перемен,e4 d5,2026-12-24 16:45,\r\n")
            << c.name;
        // Read back, the cell is the name with the apostrophe, if any.
        const auto fields =
            journal::splitFields(csv.substr(csvHeader.size(), csv.size() - csvHeader.size() - 2));
        ASSERT_TRUE(fields);
        ASSERT_EQ(int(fields->size()), classColumnCount);
        const bool guarded = std::string("=+-@").find(c.name[0]) != std::string::npos;
        EXPECT_EQ((*fields)[0], (guarded ? "'" : "") + c.name);
    }
}

// The CSV's bytes of a small class: a row of a player who played (shares
// as whole percents, medians in ms, no value where a game was not played,
// the trend as its word), one who has not played yet, one whose journal
// could not be read (no figures at all, and why).
TEST(ClassTable, CsvBytesOfASmallClass)
{
    using journal::Game;
    PageBuilder builder("Аня");
    int second = 0;
    auto add = [&](const char* id, Game game, const char* target, bool right, std::int64_t ms) {
        journal::Entry e;
        e.gameId = id;
        e.time = journal::formatTime(2026, 12, 20, 10, second / 60, second % 60, 0, 180);
        ++second;
        e.game = game;
        e.target = e.answer = e.answerSquare = target;
        e.right = right;
        e.ms = ms;
        builder.add(e);
    };
    auto end = [&](const char* id, Game game) {
        journal::Entry e;
        e.gameId = id;
        e.time = journal::formatTime(2026, 12, 20, 10, second / 60, second % 60, 0, 180);
        ++second;
        e.game = game;
        e.event = journal::Event::End;
        e.score = 1;
        builder.add(e);
    };
    for (const std::int64_t ms : {1200, -5000, -5000, 1800})  // the wrong ones negative
        add("00000000000000c1", Game::Click, "e4", ms > 0, ms > 0 ? ms : -ms);
    end("00000000000000c1", Game::Click);
    for (int i = 0; i < 8; ++i)
        add("00000000000000c2", Game::Colour, "a1", i != 3, 1000);  // 7 of 8: 87.5 %
    end("00000000000000c2", Game::Colour);
    for (const bool right : {false, true, false})
        add("00000000000000c3", Game::Tour, "b1", right, right ? 2500 : 100);  // 1 of 3
    ReadReport read;
    ReadReport none;
    none.state = FolderState::NoJournal;
    ReadReport locked;
    locked.state = FolderState::Unreadable;
    locked.failure = ReadFailure::Folder;
    const std::vector<ClassRow> rows{classRow(builder.finish(), read, "/Аня"), classRow(PageBuilder("Дима").finish(), none, "/Дима"),
                                     classRow(PageBuilder("Егор").finish(), locked, "/Егор")};
    EXPECT_EQ(classTableCsv(rows), csvHeader
                                       + "Аня,3,50,1500,88,1000,33,2500,мало данных,e4,2026-12-20 10:00,\r\n"
                                         "Дима,0,,,,,,,,,,ещё не играл\r\n"
                                         "Егор,,,,,,,,,,,журнал не прочитан: на месте журнала папка\r\n");
    EXPECT_EQ(classTableCsv({}), csvHeader);
    // A game kind with no answer has no share and no time.
    ClassRow unasked = figures("Жора", FolderState::Read, 1);
    unasked.kinds[Game::Tour] = KindFigures{};
    EXPECT_EQ(classTableCsv({unasked}), csvHeader + "Жора,1,,,,,,,мало данных,,,\r\n");
}

// A player's row carries the page's figures: games, answers, each game
// kind's, the trend, the weak squares, the last game, and how the journal
// was read.
TEST(ClassTable, RowOfAPage)
{
    PlayerPage page;
    page.name = "Аня";
    page.games = 3;
    page.answers = 40;
    page.rightAnswers = 30;
    page.kinds[journal::Game::Colour] = KindFigures{40, 30, 1200};
    page.trend = Trend{TrendWord::Better, 20, 18, 20, 12};
    page.clickAsItStands[std::size_t(squareNamed("e4")->cell)] = SquareAnswers{5, 4, 700};
    page.lastPlayed = "2026-12-24T16:45:12.345+03:00";
    page.lastPlayedUtcMs = 1798119912345;
    ReadReport report;
    report.counts.skipped = 2;
    const ClassRow row = classRow(page, report, "/класс/Аня");
    EXPECT_EQ(row.name, "Аня");
    EXPECT_EQ(row.folder, "/класс/Аня");
    EXPECT_EQ(row.games, 3);
    EXPECT_EQ(row.answers, 40);
    EXPECT_EQ(row.rightAnswers, 30);
    ASSERT_EQ(row.kinds.size(), 1u);
    EXPECT_EQ(row.kinds.at(journal::Game::Colour).medianMs, 1200);
    EXPECT_EQ(row.trend.word, TrendWord::Better);
    EXPECT_EQ(row.trend.earlierRight, 12);
    EXPECT_EQ(row.weakestSquares, (std::vector<std::string>{"e4"}));
    EXPECT_EQ(row.lastPlayedUtcMs, page.lastPlayedUtcMs);
    EXPECT_EQ(row.report.counts.skipped, 2);
}

// What is said of a folder: what happened and what to do, each in the
// program's words; nothing when all was read.
TEST(ReportText, SaysWhatHappenedAndWhatToDo)
{
    struct Case {
        ReadReport report;
        std::string text;
    };
    auto report = [](FolderState state) {
        ReadReport r;
        r.state = state;
        return r;
    };
    ReadReport torn = report(FolderState::Read);
    torn.counts.skipped = 3;
    torn.counts.tornLastLine = true;
    ReadReport locked = report(FolderState::Unreadable);
    locked.failure = ReadFailure::NoRight;
    ReadReport unwritable = report(FolderState::NoJournal);
    unwritable.folderWritable = false;
    const std::vector<Case> cases{
        {report(FolderState::Read), ""},
        {report(FolderState::NoJournal),
         "Журнала ещё нет: он появится, когда в этой папке сыграют в Тивирим."},
        {report(FolderState::NoPlayers),
         "В этой папке нет папок игроков. Выберите папку игрока или папку класса, в которой "
         "лежат папки игроков."},
        {torn,
         "Пропущено строк, которые не удалось прочитать: 3.\n"
         "Последняя строка журнала оборвана: видимо, игру остановили, когда она её записывала."},
        {locked,
         "Журнал не удалось прочитать: у вас нет права его читать. Попросите того, кто "
         "настраивал компьютер, открыть вам доступ к файлу journal.csv."},
        {unwritable,
         "Журнала ещё нет: он появится, когда в этой папке сыграют в Тивирим.\n"
         "В эту папку нельзя записывать: игра не сможет вести здесь журнал. Чтобы журнал "
         "вёлся, дайте игроку право записи в эту папку."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reportText(c.report), c.text);
    // Each failure has words of its own, after the same beginning.
    std::set<std::string> texts;
    for (const ReadFailure f : {ReadFailure::NoRight, ReadFailure::Folder, ReadFailure::NotAFile,
                                ReadFailure::LinkLoop, ReadFailure::ReadError}) {
        ReadReport r = report(FolderState::Unreadable);
        r.failure = f;
        const std::string text = reportText(r);
        EXPECT_EQ(text.rfind("Журнал не удалось прочитать: ", 0), 0u) << text;
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), 5u);
    EXPECT_NE(reportText(report(FolderState::Missing)), "");
}

// The user's own name: the full name of the account up to its first
// comma, or the login.
TEST(OwnFullName, NameOfTheAccount)
{
    const std::string name = ownFullName();
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find(','), std::string::npos);
}

}  // namespace
}  // namespace tivirim::progress
