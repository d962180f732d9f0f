// Squares drawn from the clock: the code of a draw and the square that a
// code names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tivirim {

// The code 0..256 of a draw: |cos((elapsedSeconds + 1) * (minutes + 1) * seconds)| * 256,
// truncated.
std::int16_t drawCode(std::int16_t minutes, std::int16_t seconds, std::int64_t elapsedSeconds);

// The square name of a code 1..256 (each square has four codes); none for
// any other code.
std::optional<std::string> squareOfDrawCode(int code);

}  // namespace tivirim
