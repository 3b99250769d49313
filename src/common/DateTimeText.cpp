/*
 * Turns time points into the stored date text and back, and supplies the present time that such
 * texts are made from. Now() picks its base by clock mode and adds the deploy offset in both
 * modes. Format() and Parse() both go through the local time zone, so a text names the same
 * instant again only while that zone stays the same. Fractions of a second are lost in Format().
 */
#include "common/DateTimeText.h"

#include <cstdio>
#include <ctime>

#include "platform/core/Clock.h"
#include "platform/core/DeploySettings.h"

namespace {
// Taken once at static initialisation, so under the virtual clock the time moves only with
// Clock::Now() and the offset.
const DateTimeText::TimePoint g_processStart = std::chrono::system_clock::now();
}

DateTimeText::TimePoint DateTimeText::Now() {
    // A deployment may move the device clock (trying the daily gifts over several days).
    const auto offset = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(DeploySettings::GetFloat("ClockOffsetHours", 0) * 3600.0));
    if (!Clock::IsVirtual()) return std::chrono::system_clock::now() + offset;
    return g_processStart + offset +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(Clock::Now()));
}

std::string DateTimeText::Format(TimePoint t) {
    std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&secs, &tm);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::optional<DateTimeText::TimePoint> DateTimeText::Parse(std::string_view text) {
    // Has to come first: the checks below index up to text[18] without a bounds test of their own.
    if (text.size() != 19) return std::nullopt;
    auto digits = [&](std::size_t at, std::size_t n, int& out) {
        out = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int y, mo, d, h, mi, s;
    if (!digits(0, 4, y) || text[4] != '-' || !digits(5, 2, mo) || text[7] != '-' || !digits(8, 2, d) ||
        text[10] != ' ' || !digits(11, 2, h) || text[13] != ':' || !digits(14, 2, mi) || text[16] != ':' ||
        !digits(17, 2, s))
        return std::nullopt;
    // A second of 60 passes and mktime carries it on: 12:00:60 becomes 12:01:00.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;  // let the zone rules decide
    std::time_t secs = std::mktime(&tm);
    // mktime normalises 31 February into March: such a text names no day.
    if (secs == static_cast<std::time_t>(-1) || tm.tm_mday != d || tm.tm_mon != mo - 1) return std::nullopt;
    return std::chrono::system_clock::from_time_t(secs);
}
