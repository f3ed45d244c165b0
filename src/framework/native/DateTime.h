#pragma once
// Wall-clock time and the local dates sent with analytics events. Times are seconds since 1970 UTC
// unless a name says milliseconds; dates are in the local time zone and the Gregorian calendar.
class YString;
struct tm;

namespace YNative {
namespace DateTime {

// Now, rounded to the nearest whole second (halves away from zero).
double getAsDouble();
// Now in milliseconds, the microseconds as a fraction.
double getAsDoubleMSec();
// "MM/DD/YYYY" of that moment; "" for a moment the calendar cannot hold.
YString* doubleToStringForAnalytics(double seconds);
// Day of the year, 1 to 366; 0 for a moment the calendar cannot hold.
int getDayFromDoubleForAnalytics(double seconds);
int getYearFromDoubleForAnalytics(double seconds);
// False for an invalid date (year below 2000, month outside 1..12, day outside 1..31); else
// whether now is later than 00:00 of that date.
bool isExpired(int year, int month, int day);
bool isExpiredAt(double now, int year, int month, int day);
// Whole weeks since 31 December 2012 00:00 local standard time, plus 1.
int getNumberOfWeek();
int numberOfWeekAt(double now);
// ISO 8601 week of the local date of that moment, 1 to 53; 0 for a moment the calendar cannot hold.
int isoWeekAt(double seconds);
int getCurrentMonth();
// Local calendar fields of a moment (false for one the calendar cannot hold).
bool localFieldsAt(double seconds, struct tm& fields);

// The program's clock: once set (`--now`), "now" starts at that moment and moves only when the
// frame loop advances it, so runs and tests meet the same dates.
void setClock(double seconds);
void advanceClock(double seconds);
// Back to the system clock.
void clearClock();
bool clockIsSet();
int getCurrentDay();

} // namespace DateTime
} // namespace YNative
