// The school's folder: an administrator's file names the players' folders
// on the school's share as a pattern, one line `folder=/srv/tivirim/%g/%u`,
// and the installed game plays in the folder it gives for the player who
// runs it. Plain POSIX: the file read, the pattern reckoned and the folder
// made and entered here; the window only shows the message.
#pragma once

#include <string>
#include <string_view>

namespace tivirim::school {

// The value of the last `folder=` line of the file's text, blanks and tabs
// around the key and the value taken away; empty when there is none or it
// is empty. Blank lines, lines beginning with `#` and lines of any other
// key are no setting.
std::string folderPattern(std::string_view text);

// The pattern with `%u` the login, `%g` the group and `%%` a percent sign.
// refusal says in Russian why the folder cannot be used (any other `%`, a
// NUL, a login or group used that is empty, `.`, `..` or holds a `/`, a
// path not absolute or with a `.` or `..` folder, a path of PATH_MAX bytes
// or more); empty when path is the folder.
struct Expansion {
    std::string path;
    std::string refusal;
};
Expansion expandPattern(std::string_view pattern, std::string_view login, std::string_view group);

// What the file's text says for the player. With no setting, play is as
// before: in the player's own folder, and nothing is said.
struct Reckoning {
    enum class Kind { NoSetting, Folder, Refused } kind = Kind::NoSetting;
    std::string path;     // Folder: the player's folder on the share
    std::string refusal;  // Refused: why, in Russian
};
Reckoning reckonSetting(std::string_view text, std::string_view login, std::string_view group);

// The login of the real user and the name of its primary group, from the
// user database; empty where it has none.
struct Account {
    std::string login;
    std::string group;
};
Account realAccount();

// Makes the folder's last component when it is missing, and never any of
// its parents; opens it without following a link there, checks that a file
// can be made and written in it, and makes it the working directory. Empty
// when done; otherwise why not (the system's words), and the working
// directory is as it was.
std::string enterFolder(const std::string& path);

// The installed game's choice at start-up, from the file at settingsPath.
// folder: the school's folder, now the working directory; empty where the
// game plays in its own folder. message: what to tell the player once, in
// Russian; empty when there is nothing to tell.
struct Choice {
    std::string folder;
    std::string message;
    std::string detail;  // with a message: the system's words, for the technician
};
Choice chooseSchoolFolder(const std::string& settingsPath, const Account& account);

}  // namespace tivirim::school
