// The periods a teacher chooses, in local dates, and the date arithmetic
// under them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "progress/period.h"

namespace tivirim::progress {
namespace {

// This week runs from its Monday, this month from its 1st, this term from
// the first day of its school quarter (1 Sep, 1 Nov, 1 Jan, 1 Apr), each to
// today; «all» is open at both ends.
TEST(Period, ForEachChoice)
{
    struct Case {
        PeriodChoice choice;
        std::string today;
        std::string from;
    };
    const std::vector<Case> cases{
        {PeriodChoice::Week, "2026-12-20", "2026-12-14"},  // a Sunday
        {PeriodChoice::Week, "2026-12-21", "2026-12-21"},  // a Monday
        {PeriodChoice::Week, "2027-01-01", "2026-12-28"},  // across the year
        {PeriodChoice::Week, "2028-02-29", "2028-02-28"},
        {PeriodChoice::Week, "2027-09-01", "2027-08-30"},
        {PeriodChoice::Month, "2026-12-20", "2026-12-01"},
        {PeriodChoice::Month, "2027-01-01", "2027-01-01"},
        {PeriodChoice::Month, "2028-02-29", "2028-02-01"},
        {PeriodChoice::Term, "2026-12-20", "2026-11-01"},
        {PeriodChoice::Term, "2026-11-01", "2026-11-01"},
        {PeriodChoice::Term, "2026-10-31", "2026-09-01"},
        {PeriodChoice::Term, "2027-01-01", "2027-01-01"},
        {PeriodChoice::Term, "2027-03-31", "2027-01-01"},
        {PeriodChoice::Term, "2027-04-01", "2027-04-01"},
        {PeriodChoice::Term, "2028-02-29", "2028-01-01"},
        {PeriodChoice::Term, "2027-08-31", "2027-04-01"},
        {PeriodChoice::Term, "2027-09-01", "2027-09-01"},
    };
    for (const Case& c : cases) {
        const Period p = periodFor(c.choice, c.today);
        EXPECT_EQ(p.from, c.from) << int(c.choice) << " " << c.today;
        EXPECT_EQ(p.to, c.today) << int(c.choice) << " " << c.today;
    }
    for (const PeriodChoice choice : {PeriodChoice::All, PeriodChoice::Week}) {
        const Period all = periodFor(choice, choice == PeriodChoice::All ? "2026-12-20" : "no date");
        EXPECT_EQ(all.from, "") << int(choice);
        EXPECT_EQ(all.to, "") << int(choice);
    }
}

// Days added by the calendar: across months, years and 29 February, back
// as well as forth; no date for text that is none.
TEST(Period, AddDays)
{
    struct Case {
        std::string date;
        int days;
        std::string result;
    };
    const std::vector<Case> cases{
        {"2026-12-31", 1, "2027-01-01"},
        {"2027-01-01", -1, "2026-12-31"},
        {"2028-02-28", 1, "2028-02-29"},
        {"2028-02-29", 1, "2028-03-01"},
        {"2027-02-28", 1, "2027-03-01"},
        {"2100-02-28", 1, "2100-03-01"},
        {"2000-02-28", 1, "2000-02-29"},
        {"2026-12-31", -27, "2026-12-04"},
        {"2026-12-20", 0, "2026-12-20"},
        {"1970-01-01", -1, "1969-12-31"},
        {"2026-12-20", 365, "2027-12-20"},
        {"2027-02-29", 1, ""},
        {"2000-02-29", 1, "2000-03-01"},  // every 400th year is a leap year
        {"2100-02-29", 1, ""},            // a century's is not
        {"2026-13-01", 1, ""},
        {"", 1, ""},
        {"2026-1-01", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addDays(c.date, c.days), c.result) << c.date << " + " << c.days;
}

// An instant's local date is taken on this computer's time zone.
TEST(Period, LocalDateOnTheTimeZone)
{
    const char* before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    struct Case {
        const char* zone;
        std::int64_t utcMs;
        std::string date;
    };
    // 2026-12-20 21:30 UTC
    const std::int64_t evening = 1797800000000 - (1797800000000 % 86400000) + 77400000;
    const std::vector<Case> cases{
        {"UTC0", evening, "2026-12-20"},
        {"MSK-3", evening, "2026-12-21"},
        {"EST5", evening, "2026-12-20"},
        {"UTC0", -1, "1969-12-31"},
    };
    for (const Case& c : cases) {
        setenv("TZ", c.zone, 1);
        tzset();
        EXPECT_EQ(localDate(c.utcMs), c.date) << c.zone;
    }
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    const ReadOptions now = optionsNow(Period{"2026-12-01", ""});
    EXPECT_EQ(now.period.from, "2026-12-01");
    ASSERT_TRUE(now.nowUtcMs);
    EXPECT_EQ(now.today, localDate(*now.nowUtcMs));
}

}  // namespace
}  // namespace tivirim::progress
