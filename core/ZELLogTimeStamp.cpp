/*
 * Turns a millisecond count into a fixed-width UTC stamp using integer calendar arithmetic only,
 * and reads the realtime clock in milliseconds.
 */
#include "core/ZELLogTimeStamp.h"

#include <ctime>

namespace
{
// Fills exactly digits characters from the right, zero-padded; the value must be non-negative, and
// digits beyond the width are dropped.
void writeDigits (char* destination, int64_t value, int digits) noexcept
{
    for (int i = digits - 1; i >= 0; --i)
    {
        destination[i] = (char) ('0' + (int) (value % 10));
        value /= 10;
    }
}
} // namespace

void ZELLogTimeStamp::format (int64_t millisecondsSinceEpoch, char (&buffer)[length + 1]) noexcept
{
    // Floor division, so times before 1970 still break down correctly.
    int64_t days = millisecondsSinceEpoch / 86400000;
    int64_t millisOfDay = millisecondsSinceEpoch % 86400000;

    // Example: -1 ms gives days 0 and remainder -1, corrected here to day -1 at 86399999 ms, which
    // is 1969-12-31T23:59:59.999Z.
    if (millisOfDay < 0)
    {
        millisOfDay += 86400000;
        --days;
    }

    // Civil date from a day count (proleptic Gregorian calendar, eras of 400 years).
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months run from March (0) to February (11), so a leap day falls last; January and February
    // therefore count in the next year, hence the +1 below.
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    if (year < 0)
        year = 0;   // not reachable from a real clock; keeps the field four digits wide

    char* p = buffer;
    // Every field has a fixed width, so the stamp always fills length characters.
    writeDigits (p, year % 10000, 4);                        p += 4; *p++ = '-';
    writeDigits (p, month, 2);                               p += 2; *p++ = '-';
    writeDigits (p, day, 2);                                 p += 2; *p++ = 'T';
    writeDigits (p, millisOfDay / 3600000, 2);               p += 2; *p++ = ':';
    writeDigits (p, (millisOfDay / 60000) % 60, 2);          p += 2; *p++ = ':';
    writeDigits (p, (millisOfDay / 1000) % 60, 2);           p += 2; *p++ = '.';
    writeDigits (p, millisOfDay % 1000, 3);                  p += 3; *p++ = 'Z';
    *p = 0;
}

int64_t ZELLogTimeStamp::now() noexcept
{
    timespec time {};
    ::clock_gettime (CLOCK_REALTIME, &time);
    // Nanoseconds are truncated to whole milliseconds.
    return (int64_t) time.tv_sec * 1000 + (int64_t) (time.tv_nsec / 1000000);
}
