// The class list: its lines as a teacher's editor writes them, the file's
// states on the real disk (nothing but a regular file of its own name is
// read, and nothing is ever written), and each child's folder made and
// entered never through a link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "roster/class_list.h"

namespace {

using namespace tivirim::roster;
namespace fs = std::filesystem;

std::string repeated(std::string_view piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

void put(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string contents(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Every name under a folder, with its kind and bytes, to show that nothing
// in it was made, changed or removed.
std::set<std::string> everything(const fs::path& root)
{
    std::set<std::string> seen;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string line = entry.path().string();
        if (entry.is_symlink())
            line += " -> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            line += " = " + contents(entry.path());
        else if (entry.is_directory())
            line += "/";
        seen.insert(line);
    }
    return seen;
}

// A folder of the test's own, as the game's folder.
class ListFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string name = (fs::temp_directory_path() / "tivirim-roster-XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        root_ = fs::canonical(name);
        game_ = root_ / "game";
        outside_ = root_ / "outside";
        fs::create_directory(game_);
        fs::create_directory(outside_);
    }
    void TearDown() override
    {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(root_, ignored))
            if (entry.is_directory() && !entry.is_symlink())
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root_, ignored);
    }

    fs::path list() const { return game_ / listFileName; }

    fs::path root_;
    fs::path game_;
    fs::path outside_;
};

const std::string cyrillic64 = repeated("Я", 64);

}  // namespace

// A list as any editor saves it reads as the teacher meant it: a leading
// byte-order mark, LF, CR LF or a lone CR, blank lines, blanks, tabs and
// NBSP around a name, a last line with no line end. A line that cannot be
// a child's folder, or is too long, or no UTF-8, is left out and counted;
// a name written twice is kept at its first place and counted. A list
// with no name left but some bad line is only bad lines.
TEST(ClassListReading, TheLinesAsATeacherWritesThem)
{
    const std::string megabyte(1 << 20, 'x');
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
        std::int64_t leftOut;
        std::int64_t repeated;
        std::int64_t notUtf8;
    } cases[] = {
        {"an empty file", "", {}, 0, 0, 0},
        {"only blank lines", "\n\r\n  \n\t\n\xC2\xA0\n", {}, 0, 0, 0},
        {"LF", "Аня\nБорис\n", {"Аня", "Борис"}, 0, 0, 0},
        {"no line end at the last line", "Аня\nБорис", {"Аня", "Борис"}, 0, 0, 0},
        {"CR LF", "Аня\r\nБорис\r\n", {"Аня", "Борис"}, 0, 0, 0},
        {"a lone CR", "Аня\rБорис\rВера", {"Аня", "Борис", "Вера"}, 0, 0, 0},
        {"CR CR LF", "Аня\r\r\nБорис", {"Аня", "Борис"}, 0, 0, 0},
        {"a byte-order mark", "\xEF\xBB\xBF" "Аня\r\nБорис", {"Аня", "Борис"}, 0, 0, 0},
        {"a byte-order mark, then a blank line", "\xEF\xBB\xBF\r\nАня", {"Аня"}, 0, 0, 0},
        {"only a byte-order mark", "\xEF\xBB\xBF", {}, 0, 0, 0},
        {"a cut byte-order mark is no UTF-8", "\xEF\xBB" "Аня", {}, 1, 0, 1},
        {"blank lines between", "\n\nАня\n\n\n  \nБорис\n\n", {"Аня", "Борис"}, 0, 0, 0},
        {"spaces and tabs around", "  Аня  \n\t\tБорис\t \n", {"Аня", "Борис"}, 0, 0, 0},
        {"NBSP around", "\xC2\xA0" "Аня\xC2\xA0\xC2\xA0\n \xC2\xA0\tБорис", {"Аня", "Борис"}, 0, 0, 0},
        {"spaces and NBSP inside are the name's, a tab is a control character",
         "Анна  Петрова\nАнна\tП.\nАнна\xC2\xA0П",
         {"Анна  Петрова", "Анна\xC2\xA0П"},
         1, 0, 0},
        {"a slash", "Аня\nа/б\n/\nБорис/\nБорис", {"Аня", "Борис"}, 3, 0, 0},
        {"dot names and hidden names", ".\n..\n.Аня\n  .Борис\nА..я\nВера.", {"А..я", "Вера."}, 4, 0, 0},
        {"control characters",
         std::string("Ан\x01я\nАн\x1Fя\nАн\x7Fя\nАн\xC2\x80я\nАн\xC2\x9Fя\nАн\x0Bя\n") + std::string("Ан\0я\nАня", 14),
         {"Аня"},
         7, 0, 0},
        {"the guest's name", "Гость\n  Гость\t\nГостья\nГость Петров", {"Гостья", "Гость Петров"}, 2, 0, 0},
        {"a name written twice", "Аня\nБорис\nАня\n  Аня \r\nБорис\nВера", {"Аня", "Борис", "Вера"}, 0, 3, 0},
        {"names differing in case are two", "Аня\nаня", {"Аня", "аня"}, 0, 0, 0},
        {"64 characters, and 65", cyrillic64 + "\n" + cyrillic64 + "Я\n  " + cyrillic64 + "  ", {cyrillic64}, 1, 1, 0},
        {"255 bytes in 64 characters, and 256",
         repeated("\xF0\x9F\x90\xB6", 63) + "Я" + "\n" + repeated("\xF0\x9F\x90\xB6", 64),
         {repeated("\xF0\x9F\x90\xB6", 63) + "Я"},
         1, 0, 0},
        {"a 1 MiB line between two names", "Аня\n" + megabyte + "\nБорис", {"Аня", "Борис"}, 1, 0, 0},
        {"a 1 MiB line at the end with no line end", "Аня\n" + megabyte, {"Аня"}, 1, 0, 0},
        {"a 1 MiB of blanks around a name",
         std::string(1 << 20, ' ') + "Аня" + std::string(1 << 20, '\t') + "\nБорис",
         {"Аня", "Борис"},
         0, 0, 0},
        {"a long run of blanks inside a name", "Аня" + std::string(300, ' ') + "Б\nБорис", {"Борис"}, 1, 0, 0},
        {"invalid UTF-8",
         "Аня\n\xD0\nА\xC0\xAFя\n\xED\xA0\x80\n\xF4\x90\x80\x80\n\xFF\nАня\xC2\n\xC2\nБорис",
         {"Аня", "Борис"},
         7, 0, 7},
        {"Windows-1251, no UTF-8", "\xC0\xED\xFF\r\n\xC1\xEE\xF0\xE8\xF1\r\n", {}, 2, 0, 2},
        {"UTF-16 with its mark", std::string("\xFF\xFE\x10\x04\x0A\x00", 6), {}, 2, 0, 1},
        {"only bad lines", "Гость\nГость\n..\n", {}, 3, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ClassList list = parseClassList(c.bytes);
        EXPECT_EQ(list.names, c.names);
        EXPECT_EQ(list.leftOut, c.leftOut);
        EXPECT_EQ(list.repeated, c.repeated);
        EXPECT_EQ(list.notUtf8, c.notUtf8);
        EXPECT_EQ(list.state, c.names.empty() && c.leftOut > 0 ? ListState::OnlyBadLines : ListState::Read);
    }
}

// A name the list keeps is exactly one that can be a child's folder: the
// check the child's folder makes agrees with the list's.
TEST(ClassListReading, AChildsNameIsWhatTheListKeeps)
{
    for (const std::string name : {"Аня", "Анна Петрова", "А..я", "Гостья", cyrillic64.c_str()})
        EXPECT_TRUE(isChildName(name)) << name;
    for (const std::string name : {"", ".", "..", ".Аня", "а/б", "Гость", "Ан\tя", "\xD0", (cyrillic64 + "Я").c_str()})
        EXPECT_FALSE(isChildName(name)) << name;
}

// What the game says once: nothing without a list or with a clean one; for
// a list it cannot use, the file's name, why, and that play goes on as
// usual; for a list with lines left out, how many, and that the rest are
// offered.
TEST(ClassListReading, WhatTheGameSaysOfTheList)
{
    const auto make = [](ListState state, std::int64_t leftOut, std::int64_t twice, std::int64_t notUtf8) {
        ClassList list;
        list.state = state;
        list.leftOut = leftOut;
        list.repeated = twice;
        list.notUtf8 = notUtf8;
        if (state == ListState::Read)
            list.names = {"Аня"};
        return list;
    };
    const struct {
        const char* what;
        ClassList list;
        std::vector<std::string> words;  // empty: nothing is said
        bool asUsual;
    } cases[] = {
        {"no list", make(ListState::None, 0, 0, 0), {}, false},
        {"a clean list", make(ListState::Read, 0, 0, 0), {}, false},
        {"unreadable", make(ListState::Unreadable, 0, 0, 0), {"не удаётся прочитать"}, true},
        {"not a file", make(ListState::NotAFile, 0, 0, 0), {"не обычный файл"}, true},
        {"only bad lines", make(ListState::OnlyBadLines, 3, 0, 1), {"ни одна строка", "пропущено строк: 3"}, true},
        {"only lines that are no UTF-8", make(ListState::OnlyBadLines, 2, 0, 2), {"не в кодировке UTF-8"}, true},
        {"lines left out", make(ListState::Read, 4, 0, 0), {"пропущено строк: 4", "Остальные имена"}, false},
        {"names twice", make(ListState::Read, 0, 2, 0), {"повторённых имён: 2", "Остальные имена"}, false},
        {"both", make(ListState::Read, 5, 6, 0), {"пропущено строк: 5", "повторённых имён: 6"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = listProblemText(c.list);
        if (c.words.empty()) {
            EXPECT_EQ(text, "");
            continue;
        }
        EXPECT_NE(text.find("«ученики.txt»"), std::string::npos) << text;
        for (const auto& word : c.words)
            EXPECT_NE(text.find(word), std::string::npos) << text;
        EXPECT_EQ(text.find("Игра идёт как обычно") != std::string::npos, c.asUsual) << text;
    }
}

// The file on disk reads as its bytes do, read in pieces: a character or a
// line end split between two reads of the file is read whole.
TEST_F(ListFolder, TheFileReadsAsItsBytes)
{
    // The NBSP after the name straddles the first 64 KiB.
    const std::string name = "Аня";
    const std::string bytes = std::string(65535 - name.size(), ' ') + name + "\xC2\xA0\r\nБорис\r\n" +
                              std::string(3 << 20, 'x') + "\nВера\nБорис";
    put(list(), bytes);
    const ClassList fromFile = readClassList(game_.string());
    const ClassList fromBytes = parseClassList(bytes);
    EXPECT_EQ(fromFile.state, ListState::Read);
    EXPECT_EQ(fromFile.names, (std::vector<std::string>{"Аня", "Борис", "Вера"}));
    EXPECT_EQ(fromFile.names, fromBytes.names);
    EXPECT_EQ(fromFile.leftOut, 1);
    EXPECT_EQ(fromFile.repeated, 1);
    // The game's folder given with a slash at its end is the same folder.
    EXPECT_EQ(readClassList(game_.string() + "/").names, fromFile.names);
}

// Only a regular file of the list's own name is a list: no file is none; a
// link (even to a good list, even dangling), a folder or a pipe is not a
// file, and a pipe is never waited on; a file too large, or that may not be
// read, is unreadable. Nothing in the folder, nor where a link leads, is
// ever changed.
TEST_F(ListFolder, TheFilesStates)
{
    put(outside_ / "good.txt", "Аня\nБорис\n");
    const struct {
        const char* what;
        std::function<void(const fs::path&)> plant;
        ListState state;
    } cases[] = {
        {"no file", [](const fs::path&) {}, ListState::None},
        {"a good list", [](const fs::path& at) { put(at, "Аня\n"); }, ListState::Read},
        {"a link to a good list", [this](const fs::path& at) { fs::create_symlink(outside_ / "good.txt", at); },
         ListState::NotAFile},
        {"a dangling link", [this](const fs::path& at) { fs::create_symlink(outside_ / "none.txt", at); },
         ListState::NotAFile},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, ListState::NotAFile},
        {"a folder holding a list", [](const fs::path& at) {
             fs::create_directory(at);
             put(at / listFileName, "Аня\n");
         },
         ListState::NotAFile},
        {"16 MiB exactly", [](const fs::path& at) {
             put(at, "");
             fs::resize_file(at, listByteLimit);
         },
         ListState::OnlyBadLines},
        {"a byte over 16 MiB", [](const fs::path& at) {
             put(at, "Аня\n");
             fs::resize_file(at, listByteLimit + 1);
         },
         ListState::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(game_);
        fs::create_directory(game_);
        c.plant(list());
        const auto before = everything(root_);
        const ClassList read = readClassList(game_.string());
        EXPECT_EQ(read.state, c.state);
        if (c.state != ListState::Read) {
            EXPECT_TRUE(read.names.empty());
        }
        EXPECT_EQ(everything(root_), before);
    }
    // A game's folder that is not there has no list.
    EXPECT_EQ(readClassList((root_ / "missing").string()).state, ListState::None);
}

// A pipe at the list's name is refused at once: with no writer, an open or
// a read that waited would never return.
TEST_F(ListFolder, APipeIsNeverWaitedOn)
{
    ASSERT_EQ(::mkfifo(list().c_str(), 0600), 0);
    auto reading = std::async(std::launch::async, [this] { return readClassList(game_.string()); });
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the list's reading waits on a pipe";
        // A writer that comes and goes lets a waiting open or read return.
        const int writer = ::open(list().c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    EXPECT_EQ(reading.get().state, ListState::NotAFile);
}

// A list this login may not read is unreadable, not missing. Needs a login
// other than root, which reads it anyway.
TEST_F(ListFolder, AListThatMayNotBeRead)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a file of any mode";
    put(list(), "Аня\n");
    fs::permissions(list(), fs::perms::none);
    EXPECT_EQ(readClassList(game_.string()).state, ListState::Unreadable);
    // A game's folder that may not be searched hides the list from this
    // login: it cannot be read either.
    fs::permissions(list(), fs::perms::owner_read);
    fs::permissions(game_, fs::perms::owner_read);
    EXPECT_EQ(readClassList(game_.string()).state, ListState::Unreadable);
}

// A child's folder is made when missing, with mode 0750 under a umask of
// 022, and entered: the fd is that folder. An existing one is entered as
// it is, its mode and its journal untouched.
TEST_F(ListFolder, TheChildsFolderIsMadeOrEntered)
{
    const mode_t before = ::umask(022);
    ChildFolder made = openChildFolder(game_.string(), "Аня Петрова");
    ::umask(before);
    ASSERT_GE(made.fd, 0) << made.problem;
    EXPECT_EQ(made.problem, "");
    EXPECT_EQ(made.path, (game_ / "Аня Петрова").string());
    struct stat byName {};
    struct stat byFd {};
    ASSERT_EQ(::lstat(made.path.c_str(), &byName), 0);
    ASSERT_EQ(::fstat(made.fd, &byFd), 0);
    EXPECT_TRUE(S_ISDIR(byName.st_mode));
    EXPECT_EQ(byName.st_mode & 07777, 0750u);
    EXPECT_EQ(byName.st_ino, byFd.st_ino);
    EXPECT_EQ(byName.st_dev, byFd.st_dev);

    fs::create_directory(game_ / "Борис");
    fs::permissions(game_ / "Борис", fs::perms::owner_all);
    put(game_ / "Борис" / "journal.csv", "the journal\n");
    const auto kept = everything(root_);
    ChildFolder entered = openChildFolder(game_.string() + "/", "Борис");
    ASSERT_GE(entered.fd, 0) << entered.problem;
    EXPECT_EQ(entered.path, (game_ / "Борис").string());
    EXPECT_EQ(::faccessat(entered.fd, "journal.csv", F_OK, 0), 0);
    EXPECT_EQ(everything(root_), kept);
    EXPECT_EQ(fs::status(game_ / "Борис").permissions(), fs::perms::owner_all);

    // The game's folder itself may be reached through a link.
    fs::create_directory_symlink(game_, root_ / "linked");
    ChildFolder throughLink = openChildFolder((root_ / "linked").string(), "Борис");
    EXPECT_GE(throughLink.fd, 0) << throughLink.problem;
}

// A link or a file planted at a child's name is never followed nor
// replaced, nor anything made where a link leads: that child's answers
// are not written, and the game says so. A name that is no child's makes
// nothing.
TEST_F(ListFolder, AChildsFolderIsNeverALink)
{
    fs::create_directory(game_ / "real");
    const struct {
        const char* what;
        std::string name;
        std::function<void(const fs::path&)> plant;
        std::string problem;
    } cases[] = {
        {"a link to a folder beside", "Аня", [this](const fs::path& at) { fs::create_directory_symlink(game_ / "real", at); },
         "в папке игры — не папка, а ссылка или файл"},
        {"a link to a folder outside", "Аня", [this](const fs::path& at) { fs::create_directory_symlink(outside_, at); },
         "в папке игры — не папка, а ссылка или файл"},
        {"a dangling link to outside", "Аня",
         [this](const fs::path& at) { fs::create_directory_symlink(outside_ / "made", at); },
         "в папке игры — не папка, а ссылка или файл"},
        {"a link to a file", "Аня", [this](const fs::path& at) {
             put(outside_ / "file", "x");
             fs::create_symlink(outside_ / "file", at);
         },
         "в папке игры — не папка, а ссылка или файл"},
        {"a file", "Аня", [](const fs::path& at) { put(at, "not a folder"); }, "в папке игры — не папка, а ссылка или файл"},
        {"a pipe", "Аня", [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); }, "в папке игры — не папка, а ссылка или файл"},
        {"the parent", "..", [](const fs::path&) {}, "не годится для папки"},
        {"a path", "real/Аня", [](const fs::path&) {}, "не годится для папки"},
        {"a path out", "../outside", [](const fs::path&) {}, "не годится для папки"},
        {"nothing", "", [](const fs::path&) {}, "не годится для папки"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.plant(game_ / c.name);
        const auto before = everything(root_);
        const ChildFolder child = openChildFolder(game_.string(), c.name);
        EXPECT_EQ(child.fd, -1);
        EXPECT_NE(child.problem.find(c.problem), std::string::npos) << child.problem;
        EXPECT_NE(child.problem.find("«" + c.name + "»"), std::string::npos) << child.problem;
        EXPECT_NE(child.problem.find("ответы этого игрока не записываются"), std::string::npos) << child.problem;
        EXPECT_EQ(everything(root_), before);
        std::error_code ignored;
        if (!c.name.empty() && c.name.find('/') == std::string::npos && c.name != "..")
            fs::remove(game_ / c.name, ignored);
    }
}

// A game's folder where no folder may be made: the child plays with no
// journal, and the game says why. Needs a login other than root.
TEST_F(ListFolder, AChildsFolderThatCannotBeMade)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root makes a folder in a folder of any mode";
    fs::permissions(game_, fs::perms::owner_read | fs::perms::owner_exec);
    const ChildFolder child = openChildFolder(game_.string(), "Аня");
    EXPECT_EQ(child.fd, -1);
    EXPECT_NE(child.problem.find("не удаётся создать"), std::string::npos) << child.problem;
    EXPECT_FALSE(fs::exists(game_ / "Аня"));
}

// The folder owns its fd: it is closed with it, handed on by a move, and
// given away by release().
TEST_F(ListFolder, TheChildsFolderClosesItsFd)
{
    int fd = -1;
    {
        ChildFolder child = openChildFolder(game_.string(), "Аня");
        ASSERT_GE(child.fd, 0) << child.problem;
        fd = child.fd;
        ChildFolder moved = std::move(child);
        EXPECT_EQ(child.fd, -1);
        EXPECT_EQ(moved.fd, fd);
        ChildFolder assigned = openChildFolder(game_.string(), "Борис");
        const int replaced = assigned.fd;
        assigned = std::move(moved);
        EXPECT_EQ(assigned.fd, fd);
        EXPECT_EQ(::fcntl(replaced, F_GETFD), -1) << "the fd a move replaced stays open";
        EXPECT_NE(::fcntl(fd, F_GETFD), -1);
    }
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the child's folder left its fd open";

    ChildFolder kept = openChildFolder(game_.string(), "Аня");
    int given = -1;
    {
        ChildFolder child = std::move(kept);
        given = child.release();
        EXPECT_EQ(child.fd, -1);
    }
    EXPECT_NE(::fcntl(given, F_GETFD), -1);
    ::close(given);
}
