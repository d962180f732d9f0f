// Squares as a screen reader says them.
#pragma once

#include <string>
#include <string_view>

namespace tivirim {

// A square's name as Russian chess players say it: the file letter as a
// word (а, бэ, цэ, дэ, е, эф, жэ, аш), a blank, the rank digit: "e4" is
// "е 4". Any other text stays as it is.
std::string spokenSquareName(std::string_view name);

}  // namespace tivirim
