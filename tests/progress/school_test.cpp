// A school, reckoned with no window: which folders are schools, a row per
// class with its figures summed over its players, the order of the rows,
// their CSV, a read stopped midway; and the full names that players'
// folders named after logins show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "journal/journal.h"
#include "progress/people.h"
#include "progress/school.h"
#include "tests/progress/folders.h"

namespace tivirim::progress {
namespace {

using testing::TempFolder;
using testing::writeFile;

// Answers of «Нажми на поле» as the game writes them: right of n right,
// the rest wrong, one a second from hour:00 on the date (UTC+3).
std::string answers(const std::string& id, const std::string& date, int hour, int n, int right)
{
    std::string lines;
    for (int i = 0; i < n; ++i) {
        const std::string time =
            journal::formatTime(std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)),
                                std::stoi(date.substr(8, 2)), hour, i / 60, i % 60, 0, 180);
        lines += id + "," + time + ",click,1,20,0,1,answer,e4," + (i < right ? "e4,e4,1" : "d5,d5,0") +
                 ",900,,,\r\n";
    }
    return lines;
}

std::string journalOf(const std::string& lines)
{
    return journal::headerLine() + lines;
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A school is a folder of class folders: no journal at its top, at least
// one class among its visible sub-folders and no player's folder; an empty
// or closed sub-folder counts neither way, a link back to the folder
// itself is no sub-folder.
TEST(School, WhichFoldersAreSchools)
{
    TempFolder temp;
    const std::string t = temp.path() + "/";
    const std::string played = journalOf(answers("00000000000000a1", "2026-12-20", 10, 3, 2));
    const auto mkdir = [&](const std::string& path) { std::filesystem::create_directories(t + path); };
    writeFile(t + "школа/4а/Аня/journal.csv", played);
    mkdir("школа/4а/Борис");
    writeFile(t + "школа/4б/Вера/journal.csv", played);
    writeFile(t + "школа/список.txt", "4а 4б");
    writeFile(t + "с-пустым-классом/4а/Аня/journal.csv", played);
    mkdir("с-пустым-классом/4в");
    writeFile(t + "класс/Аня/journal.csv", played);
    mkdir("класс/Борис");
    writeFile(t + "игрок/journal.csv", played);
    writeFile(t + "класс-и-игрок/4а/Аня/journal.csv", played);
    writeFile(t + "класс-и-игрок/Петя/journal.csv", played);
    writeFile(t + "класс-с-рекордом/4а/Аня/journal.csv", played);
    writeFile(t + "класс-с-рекордом/Петя/record.dat", "12\n");
    mkdir("никто-не-играл/Аня");
    mkdir("никто-не-играл/Борис");
    writeFile(t + "журнал-наверху/journal.csv", played);
    writeFile(t + "журнал-наверху/4а/Аня/journal.csv", played);
    writeFile(t + "скрытый-класс/.4а/Аня/journal.csv", played);
    mkdir("скрытый-класс/пусто");
    writeFile(t + "скрытое-рядом/.git/objects/x", "");
    writeFile(t + "скрытое-рядом/4а/Аня/journal.csv", played);
    mkdir("ссылка-на-себя/пусто");
    ASSERT_EQ(::symlink(".", (t + "ссылка-на-себя/сама").c_str()), 0);
    mkdir("школа-по-ссылкам");
    ASSERT_EQ(::symlink("../класс", (t + "школа-по-ссылкам/4а").c_str()), 0);

    const struct {
        const char* folder;
        bool school;
    } cases[] = {
        {"школа", true},
        {"с-пустым-классом", true},
        {"класс", false},
        {"игрок", false},
        {"класс-и-игрок", false},
        {"класс-с-рекордом", false},  // Петя's folder holds the game's files: a player's
        {"никто-не-играл", false},
        {"журнал-наверху", false},
        {"скрытый-класс", false},
        {"скрытое-рядом", true},
        {"ссылка-на-себя", false},
        {"школа-по-ссылкам", true},
        {"школа/4а", false},
        {"школа/список.txt", false},
        {"нет-такой", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSchoolFolder(t + c.folder), c.school) << c.folder;
}

// Each class is a row: its players (the rows of its table, a child who has
// not played among them), the answers and right answers of all of them
// summed, the trend of the class as a whole, the latest game of any of
// its players. A class folder with no players is a row with no figures.
TEST(School, RowPerClass)
{
    TempFolder temp;
    const std::string school = temp.path() + "/школа";
    // 4а: Аня and Борис each with 10 answers in each fortnight, too few
    // each for a trend of their own, enough together: 0 of 20, then 19 of
    // 20. Борис played last.
    writeFile(school + "/4а/Аня/journal.csv",
              journalOf(answers("00000000000000a1", "2026-12-01", 10, 10, 0) +
                        answers("00000000000000a2", "2026-12-20", 10, 10, 10)));
    writeFile(school + "/4а/Борис/journal.csv",
              journalOf(answers("00000000000000b1", "2026-12-02", 10, 10, 0) +
                        answers("00000000000000b2", "2026-12-21", 12, 10, 9)));
    std::filesystem::create_directories(school + "/4а/Гоша");
    // 4б: one player, 2 of 3.
    writeFile(school + "/4б/Вера/journal.csv", journalOf(answers("00000000000000c1", "2026-12-22", 9, 3, 2)));
    std::filesystem::create_directories(school + "/4в");

    ReadOptions options;
    options.today = "2026-12-24";
    const SchoolResult r = readSchool(school, options);
    ASSERT_EQ(r.rows.size(), 3u);
    const SchoolRow& a = r.rows[0];
    EXPECT_EQ(a.name, "4а");
    EXPECT_EQ(a.folder, school + "/4а");
    EXPECT_EQ(a.players, 3);
    EXPECT_EQ(a.answers, 40);
    EXPECT_EQ(a.rightAnswers, 19);
    EXPECT_EQ(a.rightPercent(), 48);
    EXPECT_EQ(a.trend.word, TrendWord::Better);
    EXPECT_EQ(a.trend.recentAnswers, 20);
    EXPECT_EQ(a.lastPlayed, "2026-12-21T12:00:09.000+03:00");
    const SchoolRow& b = r.rows[1];
    EXPECT_EQ(b.name, "4б");
    EXPECT_EQ(b.players, 1);
    EXPECT_EQ(b.rightPercent(), 67);
    EXPECT_EQ(b.trend.word, TrendWord::TooFew);
    const SchoolRow& c = r.rows[2];
    EXPECT_EQ(c.name, "4в");
    EXPECT_EQ(c.players, 0);
    EXPECT_EQ(c.rightPercent(), std::nullopt);
    EXPECT_FALSE(c.lastPlayedUtcMs);
    EXPECT_EQ(c.report.state, FolderState::NoPlayers);

    EXPECT_EQ(r.report.state, FolderState::Read);
    EXPECT_EQ(r.report.counts.entries, 43);
    EXPECT_EQ(r.report.notPlayed, (std::vector<std::string>{"Гоша (4а)"}));
    EXPECT_EQ(schoolReportText(r), "Ещё не играли: Гоша (4а).\nКлассы без папок игроков: 4в.");

    // The CSV: the same rows, a whole percent, an empty cell for no value.
    EXPECT_EQ(schoolTableCsv(r.rows),
              "\xEF\xBB\xBF"
              "Класс,Игроков,\"Верно, %\",Тренд,Последняя игра\r\n"
              "4а,3,48,лучше,2026-12-21 12:00\r\n"
              "4б,1,67,мало данных,2026-12-22 09:00\r\n"
              "4в,0,,,\r\n");
}

// A folder that is no school reads as well as it can: one that is not
// there, a file, a folder with no sub-folder.
TEST(School, FoldersThatHoldNoClasses)
{
    TempFolder temp;
    writeFile(temp.path() + "/файл", "x");
    std::filesystem::create_directories(temp.path() + "/пусто");
    const struct {
        const char* folder;
        FolderState state;
    } cases[] = {{"нет-такой", FolderState::Missing}, {"файл", FolderState::NotAFolder}, {"пусто", FolderState::NoPlayers}};
    for (const auto& c : cases) {
        const SchoolResult r = readSchool(temp.path() + "/" + c.folder);
        EXPECT_EQ(r.report.state, c.state) << c.folder;
        EXPECT_TRUE(r.rows.empty()) << c.folder;
    }
}

// The progress counts against the whole school's journal bytes from its
// first report on, so that its bar never goes back, and ends at their sum;
// a read stopped while its first class is read keeps no half-read
// class and says it was stopped.
TEST(School, ProgressAndCancel)
{
    TempFolder temp;
    const std::string school = temp.path() + "/школа";
    const std::string bytes = journalOf(answers("00000000000000a1", "2026-12-20", 10, 200, 150));
    for (const char* player : {"/4а/Аня", "/4а/Борис", "/4б/Вера"})
        writeFile(school + player + "/journal.csv", bytes);

    const std::int64_t sum = 3 * std::int64_t(bytes.size());
    ReadProgress last;
    int reports = 0;
    bool backwards = false;
    const SchoolResult whole = readSchool(school, {}, [&](const ReadProgress& p) {
        backwards = backwards || p.bytesRead < last.bytesRead || p.bytesTotal != sum;
        last = p;
        ++reports;
    });
    EXPECT_GT(reports, 1);
    EXPECT_FALSE(backwards);
    EXPECT_EQ(last.bytesRead, sum);
    EXPECT_EQ(whole.rows.size(), 2u);
    EXPECT_FALSE(whole.report.cancelled);

    bool begun = false;
    const SchoolResult stopped = readSchool(
        school, {}, [&](const ReadProgress& p) { begun = begun || p.bytesRead > 0; }, [&] { return begun; });
    EXPECT_TRUE(stopped.report.cancelled);
    // What was kept is whole: 4а as it reads unstopped, never 4б.
    ASSERT_LT(stopped.rows.size(), 2u);
    for (const SchoolRow& kept : stopped.rows) {
        EXPECT_EQ(kept.name, "4а");
        EXPECT_EQ(kept.players, 2);
        EXPECT_EQ(kept.answers, whole.rows[0].answers);
    }
}

// The table of classes sorts by any column both ways, rows equal in it
// kept in their order, a row with no value last either way: the share
// exactly (1 of 3 before 2 of 5), the trend «хуже», «без перемен»,
// «лучше» with «мало данных» and a class not read no value.
TEST(School, SortByColumn)
{
    const auto row = [](const char* name, std::int64_t players, std::int64_t right, std::int64_t answers,
                        TrendWord trend, std::optional<std::int64_t> last) {
        SchoolRow r;
        r.name = name;
        r.folder = std::string("/школа/") + name;
        r.players = players;
        r.rightAnswers = right;
        r.answers = answers;
        r.trend.word = trend;
        r.lastPlayedUtcMs = last;
        if (players == 0)
            r.report.state = FolderState::NoPlayers;
        return r;
    };
    const std::vector<SchoolRow> rows{
        row("5а", 25, 2, 5, TrendWord::Better, 300),
        row("10б", 20, 1, 3, TrendWord::Worse, 100),
        row("1а", 0, 0, 0, TrendWord::Same, std::nullopt),
        row("Ёлки", 20, 5, 10, TrendWord::TooFew, 200),
        row("елка", 22, 1, 2, TrendWord::Same, 400),
    };
    const struct {
        SchoolColumn column;
        bool ascending;
        std::vector<std::string> order;
    } cases[] = {
        {SchoolColumn::Name, true, {"10б", "1а", "5а", "елка", "Ёлки"}},
        {SchoolColumn::Name, false, {"Ёлки", "елка", "5а", "1а", "10б"}},
        {SchoolColumn::Players, true, {"1а", "10б", "Ёлки", "елка", "5а"}},
        {SchoolColumn::Players, false, {"5а", "елка", "10б", "Ёлки", "1а"}},
        {SchoolColumn::Share, true, {"10б", "5а", "Ёлки", "елка", "1а"}},
        {SchoolColumn::Share, false, {"Ёлки", "елка", "5а", "10б", "1а"}},
        {SchoolColumn::Trend, true, {"10б", "елка", "5а", "1а", "Ёлки"}},
        {SchoolColumn::Trend, false, {"5а", "елка", "10б", "1а", "Ёлки"}},
        {SchoolColumn::LastPlayed, true, {"10б", "Ёлки", "5а", "елка", "1а"}},
        {SchoolColumn::LastPlayed, false, {"елка", "5а", "Ёлки", "10б", "1а"}},
    };
    for (const auto& c : cases) {
        std::vector<SchoolRow> sorted = rows;
        sortSchoolRows(sorted, c.column, c.ascending);
        std::vector<std::string> names;
        for (const SchoolRow& r : sorted)
            names.push_back(r.name);
        EXPECT_EQ(names, c.order) << int(c.column) << (c.ascending ? " up" : " down");
    }
}

// A class's name in the CSV is as it is, made text where a spreadsheet
// would take it as a formula, quoted where it holds a comma; a class that
// could not be opened has no count of players.
TEST(School, CsvCells)
{
    SchoolRow formula;
    formula.name = "=1+1";
    formula.players = 2;
    SchoolRow comma;
    comma.name = "4а, 4б";
    comma.report.state = FolderState::Missing;
    EXPECT_EQ(schoolTableCsv({formula, comma}),
              "\xEF\xBB\xBF"
              "Класс,Игроков,\"Верно, %\",Тренд,Последняя игра\r\n"
              "'=1+1,2,,мало данных,\r\n"
              "\"4а, 4б\",,,,\r\n");
}

// The logins of this machine's user database with their comment fields,
// read from /etc/passwd itself.
std::vector<std::pair<std::string, std::string>> passwdEntries()
{
    std::vector<std::pair<std::string, std::string>> entries;
    std::istringstream lines(fileBytes("/etc/passwd"));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, ':');)
            fields.push_back(field);
        if (fields.size() >= 5 && !fields[0].empty() && fields[0][0] != '+')
            entries.emplace_back(fields[0], fields[4]);
    }
    return entries;
}

// A folder named after a login shows the login's full name: the comment
// field up to its first comma, trimmed; a login with no full name, and a
// name that is no login, show the folder's name.
TEST(People, DisplayName)
{
    const auto entries = passwdEntries();
    const auto find = [&](auto wanted) -> std::optional<std::pair<std::string, std::string>> {
        for (const auto& e : entries)
            if (wanted(e.second))
                return e;
        return std::nullopt;
    };
    const auto trim = [](std::string text) {
        text = text.substr(0, text.find(','));
        const auto first = text.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
    };
    std::string rootName = "root";
    for (const auto& e : entries)
        if (e.first == "root" && !trim(e.second).empty())
            rootName = trim(e.second);
    const struct {
        std::string folder;
        std::string shown;
    } cases[] = {
        {"root", rootName},
        {"нет-такого-логина", "нет-такого-логина"},
        {"Аня", "Аня"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(displayName(c.folder), c.shown) << c.folder;

    // A full name followed by the room and the telephones: «Имя,,,».
    if (const auto withComma = find([&](const std::string& g) { return g.find(',') != std::string::npos && !trim(g).empty(); }))
        EXPECT_EQ(displayName(withComma->first), trim(withComma->second)) << withComma->first;
    else
        std::cout << "no login here has a full name with a comma after it\n";
    if (const auto blank = find([&](const std::string& g) { return trim(g).empty(); }))
        EXPECT_EQ(displayName(blank->first), blank->first) << blank->first;
    else
        std::cout << "no login here lacks a full name\n";
}

}  // namespace
}  // namespace tivirim::progress
