/*
 * Keeps the scheduled notifications in memory, in the order schedule() received them; nothing
 * sorts them by date, so among equal keys cancelFirst() removes the one scheduled earliest.
 */
#include "platform/system/LocalNotifications.h"

namespace platform {
namespace system {
namespace LocalNotifications {

namespace {

std::vector<LocalNotificationRecord>& list()
{
    static std::vector<LocalNotificationRecord> notifications;
    return notifications;
}

} // namespace

void schedule(const LocalNotificationRecord& notification)
{
    list().push_back(notification);
}

bool cancelFirst(const std::string& key)
{
    std::vector<LocalNotificationRecord>& l = list();
    for (auto it = l.begin(); it != l.end(); ++it) {
        if (it->key == key) {
            // Erasing invalidates the iterator, so the loop must end here.
            l.erase(it);
            return true;
        }
    }
    return false;
}

std::vector<LocalNotificationRecord> scheduled()
{
    return list();
}

void clear()
{
    list().clear();
}

} // namespace LocalNotifications
} // namespace system
} // namespace platform
