#pragma once
// Local notifications by integer id. On the desktop they are kept in the schedule of
// platform/system/LocalNotifications.h and never shown.
class YString;

namespace YNative {
namespace LocalNotification {

// Fires `seconds` from now with the text, a badge of 1, the default sound when asked, no repeat.
void schedule(int id, YString* text, int seconds, bool sound);
// Cancels the first scheduled notification of that id; nothing when there is none.
void cancel(int id);

} // namespace LocalNotification
} // namespace YNative
