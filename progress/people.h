// The names the progress program shows for players' folders: a folder
// named after a login shows that login's full name. Plain C++.
#pragma once

#include <string>

namespace tivirim::progress {

// The full name of the login that a folder is named after: the user
// database's comment field (GECOS) up to its first comma, with the blanks
// around it trimmed. The folder's own name when it names no login, or a
// login with no full name.
std::string displayName(const std::string& folderName);

}  // namespace tivirim::progress
