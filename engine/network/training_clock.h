#pragma once
// The clock of a training run: the local calendar time and a monotonic count of seconds.
#include <functional>
#include <optional>
#include <string_view>

namespace sv {

// The clock of a run. Its local calendar time gives the ten-minute save slots, the records'
// times and the minute stamps of the worse-state test; the monotonic seconds give only the
// elapsed time the change log names. The window reads the system's clocks; the command line and
// the tests a set clock, so that a run's course is a function of its project, seed and start.
struct CalendarTime {
    int second = 0, minute = 0, hour = 0, day = 1, month = 1, year = 2024;
};
// The minute stamp of a local time: whole minutes since 1 January 1970 of the calendar, so that
// stamps of any two moments differ by the minutes between them (across a month's or a year's end).
long long minuteStamp(const CalendarTime& t);
// The calendar time given as "YYYY-MM-DDThh:mm[:ss]" (a blank for the "T" too); nothing for a
// text that is no such time or names a day the calendar lacks.
std::optional<CalendarTime> parseCalendarTime(std::string_view text);
struct TrainingClock {
    std::function<CalendarTime()> local;
    std::function<double()> monotonicSeconds;
    static TrainingClock system();
    // A set clock: its first reading is `start` (and `monotonicOrigin` seconds), and every reading
    // of either side moves both on by `step` seconds.
    static TrainingClock set(const CalendarTime& start, double step = 1.0, double monotonicOrigin = 0.0);
    // A set clock from midnight of 1 January.
    static TrainingClock fake(double step = 1.0) { return set(CalendarTime{}, step); }
};

}  // namespace sv
