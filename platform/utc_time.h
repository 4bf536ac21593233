#pragma once

// The current time in UTC, broken down the way the system clock reports it.
namespace qm {

struct UtcTime {
    int year = 0;   ///< all four digits
    int month = 0;  ///< 1-12
    int day = 0;    ///< 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

UtcTime CurrentUtcTime();

}  // namespace qm
