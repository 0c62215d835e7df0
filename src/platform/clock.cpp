/*
 * Answers local time and epoch seconds from the system, or from a fixed moment while one is set.
 * One flag switches both.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace pl {

namespace {

bool g_fixed = false;
LocalTime g_fixedTime;

// Days from 1970-01-01 to a proleptic Gregorian date.
i64 DaysFromCivil(i64 y, int m, int d) {
    // Years are counted from March, so the leap day falls last. 1970-01-01 becomes year 1969 in
    // era 4, day 306, which makes 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    const i64 era = (y >= 0 ? y : y - 399) / 400;
    const i64 yoe = y - era * 400;
    const i64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const i64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

LocalTime GetLocalTime() {
    if (g_fixed) return g_fixedTime;
    using namespace std::chrono;
    // One reading feeds both the seconds and the milliseconds, so they belong to the same instant.
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&secs, &tm);
    LocalTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return t;
}

i64 GetTimeSeconds() {
    if (!g_fixed) return static_cast<i64>(std::time(nullptr));
    const LocalTime& t = g_fixedTime;
    // Milliseconds are dropped.
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

void FixLocalTime(const LocalTime& t) {
    g_fixed = true;
    g_fixedTime = t;
}

void ReleaseLocalTime() { g_fixed = false; }

}  // namespace pl
