// The school's folder: the administrator's file, its pattern expanded for a
// login and refused where it would leave the share, and the player's folder
// made and entered on the real disk.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "school/folder_pattern.h"

namespace {

using namespace tivirim::school;
namespace fs = std::filesystem;

// The words after every message: the play goes on in the game's own folder.
const std::string ownFolderWords =
    "\n\nИгры, сыгранные сейчас, не попадут в класс. Игра откроется и будет играть в своей папке.";

std::string currentFolder()
{
    char buffer[PATH_MAX] = {};
    return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

void put(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A folder of the test's own, and the working directory given back after.
class SchoolFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string name = (fs::temp_directory_path() / "tivirim-school-XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        root_ = fs::canonical(name);
        before_ = currentFolder();
    }
    void TearDown() override
    {
        ASSERT_EQ(::chdir(before_.c_str()), 0);
        std::error_code ignored;
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root_, ignored);
    }

    fs::path root_;
    std::string before_;
};

}  // namespace

// Only the value of a `folder=` line is the setting; blanks around the key
// and the value, comments, blank lines and other keys are not, and the
// last line of the key counts.
TEST(FolderPattern, TheFileNamesThePatternOnAFolderLine)
{
    const struct {
        const char* text;
        const char* pattern;
    } cases[] = {
        {"", ""},
        {"folder=/srv/%g/%u", "/srv/%g/%u"},
        {"folder=/srv/%g/%u\n", "/srv/%g/%u"},
        {"  folder = /srv/%u  \r\n", "/srv/%u"},
        {"\tfolder\t=\t/srv/%u\t", "/srv/%u"},
        {"# folder=/srv/%u", ""},
        {"   # folder=/srv/%u", ""},
        {"folder=", ""},
        {"folder=   ", ""},
        {"\n\ncolour=red\nfolder=/a\nsize=3\n", "/a"},
        {"folder=/a\nfolder=/b\n", "/b"},
        {"folder=/a\nfolder=\n", ""},
        {"Folder=/a", ""},
        {"folders=/a", ""},
        {"folder /a", ""},
        {"folder=/srv/a=b/%u", "/srv/a=b/%u"},
        {"folder=/srv/#7/%u", "/srv/#7/%u"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(folderPattern(c.text), c.pattern);
    }
}

// %u is the login, %g the group, %% a percent sign; a login or group not
// used by the pattern does not matter; `..` inside a name is no `..`.
TEST(FolderPattern, ExpansionOfTheLoginAndTheGroup)
{
    const struct {
        const char* pattern;
        const char* login;
        const char* group;
        const char* path;
    } cases[] = {
        {"/srv/tivirim/%g/%u", "anya", "7b", "/srv/tivirim/7b/anya"},
        {"/srv/100%%/%u", "anya", "7b", "/srv/100%/anya"},
        {"/srv/%%u", "anya", "7b", "/srv/%u"},
        {"/srv/%%%u", "anya", "7b", "/srv/%anya"},
        {"/srv/%g-%u%u", "anya", "7b", "/srv/7b-anyaanya"},
        {"/srv/%g/%u/", "anya", "7b", "/srv/7b/anya/"},
        {"/srv/tivirim", "", "", "/srv/tivirim"},
        {"/srv/%g", "a/b", "7b", "/srv/7b"},
        {"/srv/%u", "anya", "..", "/srv/anya"},
        {"/srv/a..b/.class/%u", "anya", "7b", "/srv/a..b/.class/anya"},
        {"/srv/.%u", "anya", "7b", "/srv/.anya"},
        {"/srv/%u", "анна", "7б", "/srv/анна"},
        {"/srv//%u", "anya", "7b", "/srv//anya"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const Expansion expansion = expandPattern(c.pattern, c.login, c.group);
        EXPECT_EQ(expansion.refusal, "");
        EXPECT_EQ(expansion.path, c.path);
    }
}

// A pattern that could leave the share, or that the game cannot read as
// the administrator meant it, is refused, and says why.
TEST(FolderPattern, PatternsThatWouldLeaveTheShareAreRefused)
{
    const std::string longName(PATH_MAX, 'a');
    const struct {
        std::string pattern;
        std::string login;
        std::string group;
        std::string refusal;
    } cases[] = {
        {"srv/%u", "anya", "7b", "путь «srv/anya» не начинается с «/»"},
        {"%u/x", "anya", "7b", "путь «anya/x» не начинается с «/»"},
        {"~/tivirim", "anya", "7b", "путь «~/tivirim» не начинается с «/»"},
        {"", "anya", "7b", "путь «» не начинается с «/»"},
        {"/srv/%x", "anya", "7b", "в шаблоне неизвестный знак «%x»"},
        {"/srv/%U", "anya", "7b", "в шаблоне неизвестный знак «%U»"},
        {"/srv/%G/%u", "anya", "7b", "в шаблоне неизвестный знак «%G»"},
        {"/srv/%", "anya", "7b", "шаблон кончается знаком «%»"},
        {"/srv/%u%", "anya", "7b", "шаблон кончается знаком «%»"},
        {"/srv/../etc/%u", "anya", "7b", "в пути «/srv/../etc/anya» есть папка «.» или «..»"},
        {"/srv/./%u", "anya", "7b", "в пути «/srv/./anya» есть папка «.» или «..»"},
        {"/srv/%u/..", "anya", "7b", "в пути «/srv/anya/..» есть папка «.» или «..»"},
        {"/srv/%u/.", "anya", "7b", "в пути «/srv/anya/.» есть папка «.» или «..»"},
        {"/..", "anya", "7b", "в пути «/..» есть папка «.» или «..»"},
        {"/srv/%u", "..", "7b", "имя входа «..» не годится для имени папки"},
        {"/srv/%u", ".", "7b", "имя входа «.» не годится для имени папки"},
        {"/srv/%u", "", "7b", "имя входа «» не годится для имени папки"},
        {"/srv/%u", "../root", "7b", "имя входа «../root» не годится для имени папки"},
        {"/srv/%u", "a/b", "7b", "имя входа «a/b» не годится для имени папки"},
        {"/srv/%g/%u", "anya", "..", "имя группы «..» не годится для имени папки"},
        {"/srv/%g/%u", "anya", "", "имя группы «» не годится для имени папки"},
        {"/srv/%g/%u", "anya", "x/y", "имя группы «x/y» не годится для имени папки"},
        {std::string("/srv/\0/%u", 9), "anya", "7b", "в шаблоне есть нулевой байт"},
        {"/srv/%u", std::string("an\0ya", 5), "7b", "имя входа «" + std::string("an\0ya", 5) + "» не годится для имени папки"},
        {"/" + longName.substr(0, PATH_MAX - 1), "anya", "7b", "путь длиннее " + std::to_string(PATH_MAX - 1) + " байт"},
        {"/%u", longName.substr(0, PATH_MAX - 1), "7b", "путь длиннее " + std::to_string(PATH_MAX - 1) + " байт"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern.substr(0, 40) + " / " + c.login.substr(0, 20) + " / " + c.group);
        const Expansion expansion = expandPattern(c.pattern, c.login, c.group);
        EXPECT_EQ(expansion.refusal, c.refusal);
        EXPECT_EQ(expansion.path, "");
    }
    // One byte less than PATH_MAX is a path, the longest one.
    const std::string longest = "/" + longName.substr(0, PATH_MAX - 2);
    EXPECT_EQ(expandPattern(longest, "anya", "7b").path, longest);
}

// The file as the package installs it, every line commented, is no
// setting: the installed game plays as it did before. Its example, taken
// out of its comment, is the pattern of the class and the login.
TEST(FolderPattern, TheShippedFileSetsNothingAndItsExampleWorks)
{
    std::ifstream file(SHIPPED_SETTINGS, std::ios::binary);
    ASSERT_TRUE(file);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(reckonSetting(text.str(), "anya", "7b").kind, Reckoning::Kind::NoSetting);

    std::string example;
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("# folder=", 0) == 0)
            example = line.substr(2);
    const Reckoning reckoning = reckonSetting(example, "anya", "7b");
    EXPECT_EQ(reckoning.kind, Reckoning::Kind::Folder);
    EXPECT_EQ(reckoning.path, "/srv/tivirim/7b/anya");
}

// The reckoning of the whole file: no setting, a folder, or a refusal.
TEST(FolderPattern, TheFileReckonedForALogin)
{
    EXPECT_EQ(reckonSetting("# nothing here\n", "anya", "7b").kind, Reckoning::Kind::NoSetting);
    const Reckoning folder = reckonSetting("folder=/srv/%g/%u\n", "anya", "7b");
    EXPECT_EQ(folder.kind, Reckoning::Kind::Folder);
    EXPECT_EQ(folder.path, "/srv/7b/anya");
    const Reckoning refused = reckonSetting("folder=/srv/%g/%u\n", "a/../b", "7b");
    EXPECT_EQ(refused.kind, Reckoning::Kind::Refused);
    EXPECT_EQ(refused.refusal, "имя входа «a/../b» не годится для имени папки");
    EXPECT_EQ(refused.path, "");
}

// The real user's login and group are those of the user database.
TEST(FolderPattern, TheRealAccount)
{
    const Account account = realAccount();
    EXPECT_FALSE(account.login.empty());
    EXPECT_FALSE(account.group.empty());
    if (::getuid() == 0) {
        EXPECT_EQ(account.login, "root");
    }
}

// Only the last folder is made, mode 0750 under a umask of 022, and the
// game then plays in it; a folder already there is entered as it stands.
TEST_F(SchoolFolder, TheLastFolderIsMadeAndEntered)
{
    const fs::path klass = root_ / "7b";
    fs::create_directory(klass);
    const mode_t mask = ::umask(022);
    const std::string why = enterFolder((klass / "anya").string());
    ::umask(mask);
    ASSERT_EQ(why, "");
    struct stat status {};
    ASSERT_EQ(::stat((klass / "anya").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0750u);
    EXPECT_EQ(fs::canonical(currentFolder()), fs::canonical(klass / "anya"));
    EXPECT_TRUE(fs::is_empty(klass / "anya")) << "the probe file stayed";

    put(klass / "anya" / "record.dat", "0\r\n");
    ASSERT_EQ(::chdir("/"), 0);
    ASSERT_EQ(enterFolder((klass / "anya").string() + "/"), "");
    EXPECT_EQ(fs::canonical(currentFolder()), fs::canonical(klass / "anya"));
    EXPECT_TRUE(fs::exists(klass / "anya" / "record.dat"));
}

// A probe file left by a copy killed under the same process id does not
// make the folder look unwritable; it goes.
TEST_F(SchoolFolder, AProbeLeftByAKilledCopyIsNoHindrance)
{
    const fs::path anya = root_ / "7b" / "anya";
    fs::create_directories(anya);
    put(anya / (".tivirim-probe-" + std::to_string(::getpid())), "0");
    EXPECT_EQ(enterFolder(anya.string()), "");
    EXPECT_EQ(fs::canonical(currentFolder()), fs::canonical(anya));
    EXPECT_TRUE(fs::is_empty(anya));
}

// The folders above the player's are never made: a class folder the
// administrator has not made, a file or a link in the player's folder's
// place, a folder where no file can be made, all leave the working folder
// as it was and make nothing.
TEST_F(SchoolFolder, WhatCannotBeReachedIsNotEntered)
{
    put(root_ / "a-file", "not a folder");
    fs::create_directory(root_ / "elsewhere");
    fs::create_directory(root_ / "7b");
    fs::create_directory_symlink(root_ / "elsewhere", root_ / "7b" / "linked");
    fs::create_symlink(root_ / "nowhere", root_ / "7b" / "dangling");
    const struct {
        std::string path;
        const char* what;
    } cases[] = {
        {(root_ / "no-class" / "anya").string(), "a class folder not made"},
        {(root_ / "a-file" / "anya").string(), "a file above"},
        {(root_ / "a-file").string(), "a file in its place"},
        {(root_ / "7b" / "linked").string(), "a link to a folder in its place"},
        {(root_ / "7b" / "dangling").string(), "a link to nothing in its place"},
        // Not even root makes a file here.
        {"/proc/1", "a folder that takes no file"},
        {"/proc/1/anya", "a folder that takes no folder"},
    };
    const fs::path start = root_ / "start";
    fs::create_directory(start);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chdir(start.c_str()), 0);
        EXPECT_NE(enterFolder(c.path), "");
        EXPECT_EQ(currentFolder(), start.string());
    }
    EXPECT_FALSE(fs::exists(root_ / "no-class"));
    EXPECT_FALSE(fs::exists(root_ / "nowhere"));
    EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
    EXPECT_TRUE(fs::is_empty(start));
}

// The installed game's choice from the file: no file or no setting, play
// as before with nothing said; a folder that can be used, played in; a
// refused pattern, an unreachable folder or a file that cannot be read,
// said once, and play in the game's own folder.
TEST_F(SchoolFolder, TheChoiceAtStartUp)
{
    const Account anya{"anya", "7b"};
    const fs::path settings = root_ / "tivirim.conf";
    const fs::path start = root_ / "start";
    fs::create_directory(start);
    fs::create_directory(root_ / "share");
    fs::create_directory(root_ / "share" / "7b");
    const struct {
        const char* what;
        std::string text;  // the file's text; "(none)": no file; "(folder)", "(loop)": a folder or a link to itself in its place
        std::string folder;
        std::string message;
    } cases[] = {
        {"no file", "(none)", "", ""},
        {"no setting", "# folder=/srv/%g/%u\n", "", ""},
        {"an empty value", "folder=\n", "", ""},
        {"a folder", "folder=" + (root_ / "share").string() + "/%g/%u\n", (root_ / "share/7b/anya").string(), ""},
        {"refused", "folder=" + (root_ / "share").string() + "/%x/%u\n", "",
         "Папка школы в " + settings.string() + " задана неверно: в шаблоне неизвестный знак «%x»." + ownFolderWords},
        {"unreachable", "folder=" + (root_ / "share").string() + "/8a/%u\n", "",
         "Папка школы недоступна:\n" + (root_ / "share/8a/anya").string() + ownFolderWords},
        {"unreadable", "(folder)", "",
         "Не удаётся прочитать настройку папки школы:\n" + settings.string() + ownFolderWords},
        {"a link round in a loop", "(loop)", "",
         "Не удаётся прочитать настройку папки школы:\n" + settings.string() + ownFolderWords},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(settings);
        if (c.text == "(folder)")
            fs::create_directory(settings);
        else if (c.text == "(loop)")
            fs::create_symlink(settings, settings);
        else if (c.text != "(none)")
            put(settings, c.text);
        ASSERT_EQ(::chdir(start.c_str()), 0);
        const Choice choice = chooseSchoolFolder(settings.string(), anya);
        EXPECT_EQ(choice.folder, c.folder);
        EXPECT_EQ(choice.message, c.message);
        EXPECT_EQ(currentFolder(), c.folder.empty() ? start.string() : c.folder);
        EXPECT_EQ(choice.detail.empty(), c.text.find("/8a/") == std::string::npos);
    }
    EXPECT_FALSE(fs::exists(root_ / "share" / "8a"));
}
