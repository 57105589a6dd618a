#pragma once
#include <cstdint>

// A local calendar time: the full year, month 1..12, weekday 0..6 from Sunday.
struct DateTime {
    uint16_t year;
    uint8_t month;
    uint8_t weekday;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;

    static DateTime fromTime(int64_t secondsSince1970);
    int64_t toTime() const;
};
