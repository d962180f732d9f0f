// The game's folder of children who share one login, opened as a class:
// the class list's names are its rows, played or not, beside the children's
// folders and the journal they shared before the list; a list the game
// can't use changes nothing; a list followed while shown is read again
// when its file changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "journal/journal.h"
#include "progress/reading.h"
#include "progress/school.h"
#include "tests/progress/folders.h"

namespace tivirim::progress {
namespace {

using testing::snapshot;
using testing::TempFolder;
using testing::writeFile;

namespace fs = std::filesystem;

// A journal of `games` games of «Нажми на поле», each three answers and an
// end, by the journal's own writer.
std::string journalOfGames(int first, int games)
{
    std::string text = journal::headerLine();
    for (int g = first; g < first + games; ++g) {
        char id[17];
        std::snprintf(id, sizeof id, "%016x", 0xb000 + g);
        journal::Entry e;
        e.gameId = id;
        e.game = journal::Game::Click;
        e.level = 3;
        e.distance = 20;
        for (int a = 0; a < 3; ++a) {
            e.time = journal::formatTime(2026, 11, 1 + g % 9, 15, g % 60, a * 7, 0, 180);
            e.target = "e4";
            e.right = a != 1;
            e.answer = e.answerSquare = e.right ? "e4" : "a1";
            e.ms = 900 + 100 * a;
            text += journal::formatLine(e);
        }
        journal::Entry end = e;
        end.event = journal::Event::End;
        end.target = end.answer = end.answerSquare = "";
        end.end = journal::End::Wrong;
        end.score = 2;
        text += journal::formatLine(end);
    }
    return text;
}

struct RowSeen {
    std::string name;
    std::int64_t games;
    std::string note;
    bool operator==(const RowSeen&) const = default;
};

void PrintTo(const RowSeen& row, std::ostream* out)
{
    *out << "{" << row.name << ", " << row.games << ", «" << row.note << "»}";
}

std::vector<RowSeen> rowsOf(const ClassResult& result)
{
    std::vector<RowSeen> rows;
    for (const ClassRow& row : result.rows)
        rows.push_back({row.name, row.games, rowNote(row)});
    return rows;
}

std::vector<std::string> namesOf(const ClassResult& result)
{
    std::vector<std::string> names;
    for (const ClassRow& row : result.rows)
        names.push_back(row.name);
    return names;
}

const std::string notPlayed = "ещё не играл";

}  // namespace

// A folder holding a class list is a class, even with a journal at its
// top: a row for each child's folder, for each listed name with no folder
// yet («ещё не играл»), and «Общий журнал» for the journal shared before
// the list, in the table's order by name. The whole class holds the shared
// journal's games too. Nothing in the folder is made or changed.
TEST(ClassListRows, EveryListedNameIsARow)
{
    TempFolder dir;
    const std::string game = dir.path() + "/игра";
    writeFile(game + "/ученики.txt", "\xEF\xBB\xBFВера\r\nАня\r\nБоря\r\nГость\r\n");
    writeFile(game + "/Аня/journal.csv", journalOfGames(0, 2));
    fs::create_directories(game + "/Боря");
    writeFile(game + "/Дима/journal.csv", journalOfGames(10, 1));
    writeFile(game + "/journal.csv", journalOfGames(20, 3));
    writeFile(game + "/record.dat", "12\n");
    const auto before = snapshot(dir.path());

    EXPECT_EQ(folderKind(game), FolderKind::Class);
    const ClassResult read = readClass(game);
    const std::vector<RowSeen> expected{
        {"Аня", 2, ""}, {"Боря", 0, notPlayed}, {"Вера", 0, notPlayed}, {"Дима", 1, ""}, {"Общий журнал", 3, ""}};
    EXPECT_EQ(rowsOf(read), expected);
    EXPECT_EQ(read.report.state, FolderState::Read);
    EXPECT_EQ(read.report.notPlayed, (std::vector<std::string>{"Боря", "Вера"}));
    EXPECT_EQ(read.whole.games, 6);
    // A listed child's row is at the folder the game will make for them;
    // the shared journal's row opens as the game's folder, where it stands.
    EXPECT_EQ(read.rows[2].folder, game + "/Вера");
    EXPECT_EQ(read.rows.back().folder, game);

    FolderFollower follower(game, FolderFollower::As::Found, "", {});
    follower.update();
    ASSERT_TRUE(follower.isClass());
    EXPECT_EQ(rowsOf(follower.klass()), expected);
    EXPECT_EQ(snapshot(dir.path()), before);
}

// A login's folder on a school's share where the children of a class
// share that login (it holds a class list) stands, in its class's table
// and in the school's, for its children: each child's folder, each listed
// name and the journal they shared are rows named with the login, and
// none of them reads «ещё не играл» for play that is there.
TEST(ClassListRows, ASharedLoginsFolderInAClassIsItsChildren)
{
    TempFolder dir;
    const std::string school = dir.path() + "/школа";
    const std::string klass = school + "/4б";
    writeFile(klass + "/петя/journal.csv", journalOfGames(0, 1));
    writeFile(klass + "/класс/ученики.txt", "Аня\nБоря\n");
    writeFile(klass + "/класс/Аня/journal.csv", journalOfGames(10, 2));
    writeFile(klass + "/класс/journal.csv", journalOfGames(20, 3));
    writeFile(klass + "/класс/record.dat", "12\n");
    const auto before = snapshot(dir.path());

    const std::vector<RowSeen> expected{{"Аня (класс)", 2, ""},
                                        {"Боря (класс)", 0, notPlayed},
                                        {"Общий журнал (класс)", 3, ""},
                                        {"петя", 1, ""}};
    const ClassResult read = readClass(klass);
    EXPECT_EQ(rowsOf(read), expected);
    EXPECT_EQ(read.report.notPlayed, (std::vector<std::string>{"Боря (класс)"}));
    EXPECT_EQ(read.whole.games, 6);
    EXPECT_EQ(read.rows[0].folder, klass + "/класс/Аня");

    FolderFollower follower(klass, FolderFollower::As::Found, "", {});
    follower.update();
    ASSERT_TRUE(follower.isClass());
    EXPECT_EQ(rowsOf(follower.klass()), expected);

    ASSERT_TRUE(isSchoolFolder(school));
    const SchoolResult whole = readSchool(school);
    ASSERT_EQ(whole.rows.size(), 1u);
    EXPECT_EQ(whole.rows[0].players, 4);
    EXPECT_EQ(whole.rows[0].answers, 3 * (1 + 2 + 3));
    EXPECT_EQ(snapshot(dir.path()), before);

    // A child who plays later is a row with their games at the next look.
    writeFile(klass + "/класс/Боря/journal.csv", journalOfGames(30, 1));
    follower.update();
    EXPECT_EQ(rowsOf(follower.klass())[1], (RowSeen{"Боря (класс)", 1, ""}));
}

// A class list the game can't use (a link to a good list, a folder, a list
// of only bad lines, an empty one) changes nothing: the folder is what it
// was without it, a player's with its journal at the top, else a class of
// its sub-folders alone, with no «Общий журнал».
TEST(ClassListRows, AListTheGameCantUseChangesNothing)
{
    const struct {
        const char* what;
        std::function<void(const std::string& list, const std::string& outside)> plant;
        std::vector<std::string> rows;  // of the class without a journal at its top
    } cases[] = {
        {"a link to a good list", [](const std::string& list, const std::string& outside) {
             writeFile(outside + "/good.txt", "Вера\nАня\n");
             fs::create_symlink(outside + "/good.txt", list);
         },
         {"Аня"}},
        // A folder of that name is a sub-folder as any other.
        {"a folder", [](const std::string& list, const std::string&) { fs::create_directories(list); },
         {"Аня", "ученики.txt"}},
        {"only bad lines", [](const std::string& list, const std::string&) { writeFile(list, "Гость\n../Вера\n"); },
         {"Аня"}},
        {"an empty list", [](const std::string& list, const std::string&) { writeFile(list, "\n"); }, {"Аня"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string game = dir.path() + "/игра";
        writeFile(game + "/Аня/journal.csv", journalOfGames(0, 1));
        c.plant(game + "/ученики.txt", dir.path());
        EXPECT_EQ(folderKind(game), FolderKind::Class);
        EXPECT_EQ(namesOf(readClass(game)), c.rows);

        writeFile(game + "/journal.csv", journalOfGames(5, 1));
        EXPECT_EQ(folderKind(game), FolderKind::Player);
        FolderFollower follower(game, FolderFollower::As::Class, "", {});
        follower.update();
        EXPECT_EQ(namesOf(follower.klass()), c.rows);
    }
}

// Followed while shown, the list is read again when its file changed: a
// name added becomes a row at the next look, a child who then plays has
// games in it, and a name taken off stays while the child's folder does.
// The list is watched. A list whose file stands as it was (its size, its
// time and its inode) is not read again.
TEST(ClassListRows, AListFollowedWhileShown)
{
    TempFolder dir;
    const std::string game = dir.path() + "/игра";
    const std::string list = game + "/ученики.txt";
    writeFile(list, "Аня\n");
    FolderFollower follower(game, FolderFollower::As::Found, "", {});
    follower.update();
    ASSERT_TRUE(follower.isClass());
    EXPECT_EQ(rowsOf(follower.klass()), (std::vector<RowSeen>{{"Аня", 0, notPlayed}}));
    const std::vector<std::string> watched = follower.watched();
    EXPECT_NE(std::find(watched.begin(), watched.end(), list), watched.end());

    {
        std::ofstream out(list, std::ios::binary | std::ios::app);
        out << "Боря\n";
    }
    EXPECT_TRUE(follower.update());
    EXPECT_EQ(rowsOf(follower.klass()), (std::vector<RowSeen>{{"Аня", 0, notPlayed}, {"Боря", 0, notPlayed}}));

    writeFile(game + "/Боря/journal.csv", journalOfGames(0, 2));
    EXPECT_TRUE(follower.update());
    EXPECT_EQ(rowsOf(follower.klass()), (std::vector<RowSeen>{{"Аня", 0, notPlayed}, {"Боря", 2, ""}}));
    EXPECT_EQ(rowsOf(follower.klass()), rowsOf(readClass(game)));

    // The same bytes' count, the same time, the same file: not read again.
    struct stat was {};
    ASSERT_EQ(::stat(list.c_str(), &was), 0);
    {
        std::fstream out(list, std::ios::binary | std::ios::in | std::ios::out);
        out << "Яна\nБоря\n";
    }
    const struct timespec times[2] = {was.st_atim, was.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, list.c_str(), times, 0), 0);
    EXPECT_FALSE(follower.update());
    EXPECT_EQ(namesOf(follower.klass()), (std::vector<std::string>{"Аня", "Боря"}));
    ASSERT_EQ(fs::file_size(list), std::uintmax_t(was.st_size));
    // Its time changed: read again, Аня off the list and with no folder, gone.
    const struct timespec later[2] = {{0, UTIME_OMIT}, {was.st_mtim.tv_sec + 1, was.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, list.c_str(), later, 0), 0);
    EXPECT_TRUE(follower.update());
    EXPECT_EQ(rowsOf(follower.klass()), (std::vector<RowSeen>{{"Боря", 2, ""}, {"Яна", 0, notPlayed}}));

    // Taken off the list, a child with a folder stays a row.
    writeFile(list + ".new", "Яна\n");
    ASSERT_EQ(std::rename((list + ".new").c_str(), list.c_str()), 0);
    EXPECT_TRUE(follower.update());
    EXPECT_EQ(namesOf(follower.klass()), (std::vector<std::string>{"Боря", "Яна"}));
    EXPECT_EQ(rowsOf(follower.klass()), rowsOf(readClass(game)));
}

}  // namespace tivirim::progress
