/*
 * Converts between seconds since 1970 and local calendar fields through the C library, so both
 * directions depend on the process's time zone.
 */
#include "engine/app/date_time.h"

#include <ctime>

DateTime DateTime::fromTime(int64_t secondsSince1970) {
    time_t t = static_cast<time_t>(secondsSince1970);
    tm local{};
    localtime_r(&t, &local);
    DateTime d{};
    d.year = static_cast<uint16_t>(local.tm_year + 1900);
    d.month = static_cast<uint8_t>(local.tm_mon + 1);
    d.weekday = static_cast<uint8_t>(local.tm_wday);
    d.day = static_cast<uint8_t>(local.tm_mday);
    d.hour = static_cast<uint8_t>(local.tm_hour);
    d.minute = static_cast<uint8_t>(local.tm_min);
    d.second = static_cast<uint8_t>(local.tm_sec);
    return d;
}

int64_t DateTime::toTime() const {
    tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value lets mktime decide whether daylight saving applies; zero would shift summer
    // times by the saving offset.
    local.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&local));
}
