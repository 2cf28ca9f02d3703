#include "engine/network/training_clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>

namespace sv {

namespace {

// Days since 1 January 1970 of a date of the proleptic Gregorian calendar, and back.
long long daysFromCivil(long long y, int m, int d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CalendarTime civilFromSeconds(long long s)
{
    long long days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    long long rest = s - days * 86400;
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    CalendarTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

long long secondStamp(const CalendarTime& t)
{
    return daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600LL + t.minute * 60LL + t.second;
}

}  // namespace

long long minuteStamp(const CalendarTime& t)
{
    return daysFromCivil(t.year, t.month, t.day) * 1440 + t.hour * 60LL + t.minute;
}

std::optional<CalendarTime> parseCalendarTime(std::string_view text)
{
    // YYYY-MM-DD, "T" or a blank, hh:mm, optionally :ss; every field its fixed number of digits.
    const auto digits = [&](std::size_t at, std::size_t n) -> std::optional<int> {
        if (at + n > text.size()) return std::nullopt;
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    if (text.size() != 16 && text.size() != 19) return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') || text[13] != ':') return std::nullopt;
    if (text.size() == 19 && text[16] != ':') return std::nullopt;
    const auto y = digits(0, 4), mo = digits(5, 2), d = digits(8, 2), h = digits(11, 2), mi = digits(14, 2);
    const auto s = text.size() == 19 ? digits(17, 2) : std::optional<int>(0);
    if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
    const CalendarTime t{*s, *mi, *h, *d, *mo, *y};
    if (*mo < 1 || *mo > 12 || *d < 1 || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
    // A day the month lacks (30 February) would come back as another day.
    const CalendarTime back = civilFromSeconds(secondStamp(t));
    if (back.day != t.day || back.month != t.month) return std::nullopt;
    return t;
}

TrainingClock TrainingClock::system()
{
    TrainingClock c;
    c.local = [] {
        const std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        return CalendarTime{tm.tm_sec, tm.tm_min, tm.tm_hour, tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
    };
    c.monotonicSeconds = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    return c;
}

TrainingClock TrainingClock::set(const CalendarTime& start, double secondsPerIteration, double monotonicOrigin)
{
    // The iterations ended since the start; the time is counted from them rather than summed step
    // by step, and its whole seconds are taken with a microsecond to spare, so that a step such as
    // 0.02, which no double holds exactly, makes a second of 50 iterations, not of 51.
    auto iterations = std::make_shared<long long>(0);
    const auto elapsed = [iterations, secondsPerIteration] { return static_cast<double>(*iterations) * secondsPerIteration; };
    const long long from = secondStamp(start);
    TrainingClock c;
    c.monotonicSeconds = [elapsed, monotonicOrigin] { return monotonicOrigin + elapsed(); };
    c.local = [elapsed, from] { return civilFromSeconds(from + static_cast<long long>(std::floor(elapsed() + 1e-6))); };
    c.iterationDone = [iterations] { ++*iterations; };
    return c;
}

}  // namespace sv
