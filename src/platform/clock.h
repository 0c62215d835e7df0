// The local date and time of the system, as the program reads it. Tests fix it to a known
// moment; the fixed clock also answers the seconds count, so that seeding is repeatable.
#pragma once
#include "platform/core.h"

namespace pl {

struct LocalTime {
    int year = 0, month = 0, day = 0;  // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

LocalTime GetLocalTime();
// Seconds since 1970-01-01 00:00 UTC.
i64 GetTimeSeconds();

// While fixed, GetLocalTime answers t and GetTimeSeconds the seconds of t read as UTC.
void FixLocalTime(const LocalTime& t);
void ReleaseLocalTime();  // back to the system clock

}  // namespace pl
