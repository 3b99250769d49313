#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The one text form of stored dates and times: local time "YYYY-MM-DD HH:MM:SS", independent of
// the user's locale so a value written under one locale reads back under any other.
class DateTimeText {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // The date-time of now: the wall clock, or under the virtual clock the wall time at start plus
    // the virtual seconds, so headless runs measure the time they simulate; moved by the deploy
    // key ClockOffsetHours (a device clock set forward or back).
    static TimePoint Now();

    static std::string Format(TimePoint t);
    // Nothing when the text is not of that form or names no valid time.
    static std::optional<TimePoint> Parse(std::string_view text);
};
