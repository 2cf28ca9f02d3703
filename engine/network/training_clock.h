#pragma once
// The clock of a training run: the local calendar time and a monotonic count of seconds.
#include <functional>
#include <optional>
#include <string_view>

namespace sv {

// The clock of a run. Its local calendar time gives the ten-minute save slots, the records'
// times and the minute stamps of the worse-state test; the monotonic seconds give only the
// elapsed time the change log names. The window reads the system's clocks; the command line and
// the tests a set clock, which moves with the run's iterations, so that a run's course is a
// function of its project, seed, start time and pace.
struct CalendarTime {
    int second = 0, minute = 0, hour = 0, day = 1, month = 1, year = 2024;
};
// The minute stamp of a local time: whole minutes since 1 January 1970 of the calendar, so that
// stamps of any two moments differ by the minutes between them (across a month's or a year's end).
long long minuteStamp(const CalendarTime& t);
// The calendar time given as "YYYY-MM-DDThh:mm[:ss]" (a blank for the "T" too); nothing for a
// text that is no such time or names a day the calendar lacks.
std::optional<CalendarTime> parseCalendarTime(std::string_view text);
// The seconds a set clock moves on at each training iteration unless told otherwise: the pace of
// the network window on the sample project, about fifty iterations a second (a trial rejected
// costs as much time as one accepted).
constexpr double kSetClockSecondsPerIteration = 0.02;

struct TrainingClock {
    std::function<CalendarTime()> local;
    std::function<double()> monotonicSeconds;
    // Told once at the end of every training iteration, accepted or not. A set clock moves on
    // there; the system's clocks go on by themselves and ignore it.
    std::function<void()> iterationDone;
    static TrainingClock system();
    // A set clock: it reads `start` (and `monotonicOrigin` seconds) until the end of the run's first
    // iteration, and `secondsPerIteration` more at the end of each. Reading it moves nothing, so
    // that the time a run sees depends on how far it has come, not on how often it looks.
    static TrainingClock set(const CalendarTime& start, double secondsPerIteration = kSetClockSecondsPerIteration,
                             double monotonicOrigin = 0.0);
    // A set clock from midnight of 1 January.
    static TrainingClock fake(double secondsPerIteration = 1.0) { return set(CalendarTime{}, secondsPerIteration); }
};

}  // namespace sv
