#pragma once
// Local notifications on the desktop: the game keeps its schedule here, as the phone's scheduler
// would, but nothing is shown when one falls due (a desktop game that is not running cannot
// remind anyone). Main thread only.
#include <string>
#include <vector>

namespace platform {
namespace system {

struct LocalNotificationRecord {
    double fireDate = 0; // seconds since 1970
    std::string text;
    bool sound = false;
    int badge = 0;
    std::string key; // the one key of its user information
};

namespace LocalNotifications {

void schedule(const LocalNotificationRecord& notification);
// Removes the first scheduled notification with that key; false when there is none.
bool cancelFirst(const std::string& key);
std::vector<LocalNotificationRecord> scheduled();
void clear();

} // namespace LocalNotifications
} // namespace system
} // namespace platform
