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
    EXPECT_EQ(anya.rightAnswers, 10);
    EXPECT_EQ(anya.medianFindMs, 1500);
    // a1 missed 1 of 2, e4 1 of 3, d5 0 of 1.
    EXPECT_EQ(anya.weakestSquares, (std::vector<std::string>{"a1", "e4", "d5"}));
    EXPECT_EQ(anya.lastPlayed, "2026-12-21T09:20:03.200+03:00");
    const ClassRow& boris = r.rows[1];
    // c3 asked on both boards: 1 wrong of 3; h8 on the turned one, right.
    EXPECT_EQ(boris.weakestSquares, (std::vector<std::string>{"c3", "h8"}));
    EXPECT_EQ(boris.lastPlayed, "2026-12-22T08:00:02.000+00:00");
    const ClassRow& vera = r.rows[2];
    EXPECT_EQ(vera.report.state, FolderState::NoJournal);
    EXPECT_EQ(vera.games, 0);
    EXPECT_FALSE(vera.medianFindMs);
    EXPECT_TRUE(vera.weakestSquares.empty());
    EXPECT_EQ(r.report.state, FolderState::Read);
    EXPECT_EQ(r.report.counts.entries, 17 + 6);
    EXPECT_EQ(r.report.counts.skipped, 0);
}

// Ties among the weakest squares go to the one asked more often, then by
// name; a square never asked is never weak.
TEST(ClassTable, WeakestSquaresTies)
{
    PlayerPage page;
    auto set = [&page](const char* name, int answers, int wrong) {
        const Square& s = *squareNamed(name);
        page.clickAsItStands[std::size_t(s.cell)].answers = answers;
        page.clickAsItStands[std::size_t(s.cell)].wrong = wrong;
    };
    set("b2", 2, 1);
    set("c3", 4, 2);
    set("a5", 4, 2);
    set("h1", 1, 0);
    EXPECT_EQ(classRow(page, {}, "").weakestSquares, (std::vector<std::string>{"a5", "c3", "b2"}));
    EXPECT_EQ(weakestSquares(page, 10), (std::vector<std::string>{"a5", "c3", "b2", "h1"}));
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
        {ClassColumn::RightAnswers, false, {"Аня", "Ежов", "Борис", "ёж", "Вера", "Фото"}},
        {ClassColumn::MedianFind, true, {"Борис", "ёж", "Аня", "Ежов", "Вера", "Фото"}},
        {ClassColumn::MedianFind, false, {"Аня", "Ежов", "Борис", "ёж", "Вера", "Фото"}},
        {ClassColumn::Weakest, true, {"Аня", "Ежов", "Борис", "ёж", "Вера", "Фото"}},
        {ClassColumn::Weakest, false, {"Борис", "ёж", "Аня", "Ежов", "Вера", "Фото"}},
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

// The CSV: a header in Russian, a record per row, CR LF; a cell that
// begins with = + - or @ (a name is a folder's name, anyone's text) begins
// with an apostrophe; commas and quotes are quoted as RFC 4180 says.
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
        row.medianFindMs = 1430;
        row.weakestSquares = {"e4", "d5"};
        row.lastPlayed = "2026-12-24T16:45:12.345+03:00";
        const std::string csv = classTableCsv({row});
        const std::string header =
            "Имя,Игры,Верные ответы,\"Время поиска (медиана), мс\",Слабые поля,Последняя игра\r\n";
        ASSERT_EQ(csv.substr(0, header.size()), header);
        EXPECT_EQ(csv.substr(header.size()), c.cell + ",2,7,1430,e4 d5,2026-12-24 16:45\r\n") << c.name;
        // Read back, the cell is the name with the apostrophe, if any.
        const auto fields = journal::splitFields(csv.substr(header.size(), csv.size() - header.size() - 2));
        ASSERT_TRUE(fields);
        ASSERT_EQ(fields->size(), 6u);
        const bool guarded = std::string("=+-@").find(c.name[0]) != std::string::npos;
        EXPECT_EQ((*fields)[0], (guarded ? "'" : "") + c.name);
    }
    ClassRow empty;
    empty.name = "Вера";
    EXPECT_EQ(classTableCsv({empty}).substr(classTableCsv({}).size()), "Вера,0,0,,,\r\n");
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
