/*
 * Tells the time and turns moments into local calendar values. The current moment comes from a
 * process-wide clock when setClock has set one, otherwise from the system. Functions that take a
 * moment never look at that clock; isExpired and getNumberOfWeek simply pass the current moment to
 * them.
 */
#include "framework/native/DateTime.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <sys/time.h>

#include "framework/YString.h"

namespace YNative {
namespace DateTime {

namespace {

bool g_clockSet = false;
double g_clock = 0.0;
// Kept apart from the start so that many small steps add up without losing precision.
double g_clockOffset = 0.0;

double nowExact()
{
    if (g_clockSet)
        return g_clock + g_clockOffset;
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6;
}

// The local calendar fields of a moment; false when it is no moment time_t can hold.
bool localFields(double seconds, struct tm& fields)
{
    // The bound keeps the cast to time_t defined; NaN and infinities are refused for the same
    // reason.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e15)
        return false;
    // Rounding down matters before 1970: -0.5 belongs to second -1, while a plain cast would give
    // 0.
    std::time_t t = static_cast<std::time_t>(std::floor(seconds));
    return localtime_r(&t, &fields) != nullptr;
}

struct tm nowFields()
{
    // Zeroed first, so a set clock that cannot be converted yields month 1 and day 0 rather than
    // garbage.
    struct tm fields = {};
    localFields(nowExact(), fields);
    return fields;
}

} // namespace

double getAsDouble()
{
    return std::round(nowExact());
}

double getAsDoubleMSec()
{
    if (g_clockSet)
        return (g_clock + g_clockOffset) * 1000.0;
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return static_cast<double>(tv.tv_sec) * 1000.0 + tv.tv_usec / 1000.0;
}

YString* doubleToStringForAnalytics(double seconds)
{
    struct tm f;
    if (!localFields(seconds, f))
        return YString::createWithAscii("", 0);
    char text[64];
    std::snprintf(text, sizeof text, "%02ld/%02ld/%04ld", static_cast<long>(f.tm_mon + 1), static_cast<long>(f.tm_mday),
                  static_cast<long>(f.tm_year) + 1900);
    return YString::createWithAscii(text, -1);
}

int getDayFromDoubleForAnalytics(double seconds)
{
    struct tm f;
    // tm_yday counts from 0, so 1 January gives 1 and 0 is left free to mean failure.
    return localFields(seconds, f) ? f.tm_yday + 1 : 0;
}

int getYearFromDoubleForAnalytics(double seconds)
{
    struct tm f;
    return localFields(seconds, f) ? f.tm_year + 1900 : 0;
}

bool isExpiredAt(double now, int year, int month, int day)
{
    if (year < 2000 || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    struct tm start = {};
    start.tm_year = year - 1900;
    start.tm_mon = month - 1;
    start.tm_mday = day;
    // -1 lets mktime work out whether summer time applies on that date.
    start.tm_isdst = -1;
    std::time_t t = mktime(&start);
    // The comparison is strict: at exactly 00:00 the date has not expired, a fraction of a second
    // later it has.
    return now > static_cast<double>(t);
}

bool isExpired(int year, int month, int day)
{
    return isExpiredAt(nowExact(), year, month, day);
}

int numberOfWeekAt(double now)
{
    // Fills `timezone`, which is read below.
    tzset();
    struct tm reference = {};
    reference.tm_year = 2012 - 1900;
    reference.tm_mon = 11;
    reference.tm_mday = 31;
    // `timezone` is the local standard time's distance west of UTC, whatever the season.
    double start = static_cast<double>(timegm(&reference)) + static_cast<double>(timezone);
    // 604800 is the seconds in a week: start + 604799 still gives 1, start + 604800 gives 2.
    return static_cast<int>((now - start) / 604800.0) + 1;
}

int isoWeekAt(double seconds)
{
    // Written as a negation so that NaN is refused too.
    if (!(std::fabs(seconds) < 1e15))
        return 0;
    const time_t t = static_cast<time_t>(seconds);
    struct tm local = {};
    char text[8];
    if (!localtime_r(&t, &local) || strftime(text, sizeof text, "%V", &local) == 0)
        return 0;
    // %V has two digits, "01" becoming 1. Early January may belong to the old year's last week: 1
    // January 2021 gives 53.
    return std::atoi(text);
}

int getNumberOfWeek()
{
    return numberOfWeekAt(nowExact());
}

int getCurrentMonth()
{
    return nowFields().tm_mon + 1;
}

int getCurrentDay()
{
    return nowFields().tm_mday;
}

bool localFieldsAt(double seconds, struct tm& fields)
{
    return localFields(seconds, fields);
}

void setClock(double seconds)
{
    g_clock = seconds;
    g_clockOffset = 0.0;
    g_clockSet = true;
}

void advanceClock(double seconds)
{
    // Steps are ignored while the system clock is in use, and a negative or NaN step never moves
    // the set clock.
    if (g_clockSet && seconds > 0.0)
        g_clockOffset += seconds;
}

void clearClock()
{
    g_clockSet = false;
}

bool clockIsSet()
{
    return g_clockSet;
}

} // namespace DateTime
} // namespace YNative
