/*
 * Builds a notification record and passes it to the platform's schedule, where the decimal text of
 * the id is the key that cancel later looks for.
 */
#include "framework/native/LocalNotification.h"

#include <string>

#include "framework/YString.h"
#include "framework/native/DateTime.h"
#include "platform/system/LocalNotifications.h"

namespace YNative {
namespace LocalNotification {

void schedule(int id, YString* text, int seconds, bool sound)
{
    platform::system::LocalNotificationRecord n;
    // Counts from the rounded current second and follows a set clock: at 1000.4, a delay of 60
    // gives 1060.
    n.fireDate = DateTime::getAsDouble() + seconds;
    n.text = text ? text->asUtf8() : std::string();
    n.sound = sound;
    n.badge = 1;
    n.key = std::to_string(id);
    platform::system::LocalNotifications::schedule(n);
}

void cancel(int id)
{
    platform::system::LocalNotifications::cancelFirst(std::to_string(id));
}

} // namespace LocalNotification
} // namespace YNative
