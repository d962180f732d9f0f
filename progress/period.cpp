/*
 * Works out periods and date steps on dates written as text. A date is read and checked by
 * parseDate, becomes a count of days where a step may cross a month or a year, and is written back
 * by formatDate. Text that is no date gives an empty result: a period open at both ends, or an
 * empty string. Only localDate depends on the time zone and only optionsNow reads the clock.
 */
#include "progress/period.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>

namespace tivirim::progress {

namespace {

struct Civil {
    int year;
    int month;
    int day;
};

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(Civil date)
{
    // Years are counted from March, which puts the leap day last: January and February belong to
    // the year before.
    const std::int64_t y = std::int64_t(date.year) - (date.month <= 2 ? 1 : 0);
    // Division cuts toward zero, so 399 is taken off first to round a negative year down.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t monthFromMarch = date.month > 2 ? date.month - 3 : date.month + 9;
    // The fraction gives the days before each month, counted from March: 0, 31, 61, 92 and so on.
    const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

Civil civilFromDays(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Takes the leap days out before dividing: the last day of an era, 146096, becomes 145999 and
    // stays in year 399.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    return Civil{int(yearOfEra + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

bool leapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : days[month - 1];
}

// "2027-01-02" read; nothing for text that is no date of the calendar.
std::optional<Civil> parseDate(const std::string& text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    const Civil date{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2))};
    // The month is checked before daysInMonth uses it as an index.
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > daysInMonth(date.year, date.month))
        return std::nullopt;
    return date;
}

std::string formatDate(Civil date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

}  // namespace

Period periodFor(PeriodChoice choice, const std::string& today)
{
    const auto date = parseDate(today);
    if (choice == PeriodChoice::All || !date)
        return {};
    switch (choice) {
    case PeriodChoice::Week: {
        const std::int64_t days = daysFromCivil(*date);
        // 1970-01-01 was a Thursday: three days after a Monday.
        const std::int64_t sinceMonday = ((days + 3) % 7 + 7) % 7;
        // "2027-01-01" is a Friday, four days after its Monday, so its week starts at
        // "2026-12-28".
        return {formatDate(civilFromDays(days - sinceMonday)), today};
    }
    case PeriodChoice::Month:
        return {formatDate({date->year, date->month, 1}), today};
    case PeriodChoice::Term: {
        // The school year's quarters: September and October, November and
        // December, January to March, April to August.
        const int m = date->month;
        // Each term starts in the date's own calendar year: "2027-02-10" gives "2027-01-01".
        const int first = m >= 9 ? (m <= 10 ? 9 : 11) : (m <= 3 ? 1 : 4);
        return {formatDate({date->year, first, 1}), today};
    }
    case PeriodChoice::All:
        break;
    }
    return {};
}

std::string localDate(std::int64_t utcMs)
{
    std::int64_t seconds = utcMs / 1000;
    // Rounds down before 1970: -1 ms belongs to second -1, not to second 0.
    if (utcMs % 1000 < 0)
        --seconds;
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return {};
    return formatDate({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

std::string addDays(const std::string& date, int days)
{
    const auto civil = parseDate(date);
    if (!civil)
        return {};
    return formatDate(civilFromDays(daysFromCivil(*civil) + days));
}

ReadOptions optionsNow(const Period& period)
{
    ReadOptions options;
    options.period = period;
    options.nowUtcMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    // Taken from the instant just stored, so that the date and the clock can't fall on different
    // sides of midnight.
    options.today = localDate(*options.nowUtcMs);
    return options;
}

}  // namespace tivirim::progress
