// The periods a teacher chooses for the figures, in local dates.
#pragma once

#include <cstdint>
#include <string>

#include "progress/progress_model.h"

namespace tivirim::progress {

enum class PeriodChoice {
    Week,   // from this week's Monday to today
    Month,  // from the 1st of this month to today
    Term,   // from the first day of this school term to today
    All,    // every date
};
// today: a local date "2027-01-02".
Period periodFor(PeriodChoice choice, const std::string& today);

// The local date of an instant, on this computer's clock and time zone.
std::string localDate(std::int64_t utcMs);
// A date some days later (or earlier, for a negative count): "2026-12-31"
// and 1 give "2027-01-01". Empty for no date.
std::string addDays(const std::string& date, int days);

// What a reading counts now: the period, the clock and today's date.
ReadOptions optionsNow(const Period& period);

}  // namespace tivirim::progress
