// The order of players' names in the class table.
#pragma once

#include <string>

namespace tivirim::progress {

// Whether name a comes before name b: letters as a Russian list orders
// them, whatever their case (ё just after е, Latin before Cyrillic), then
// byte for byte.
bool nameBefore(const std::string& a, const std::string& b);

}  // namespace tivirim::progress
