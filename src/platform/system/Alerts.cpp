/*
 * Holds the waiting alerts in one process-wide queue that is answered strictly from the front. An
 * alert gets its id on entry and is shown to the observer; answering checks the button, takes the
 * alert out and only then runs its callback. Clearing drops the alerts but keeps the id counter
 * and the observer.
 */
#include "platform/system/Alerts.h"

#include <deque>

namespace platform {
namespace system {
namespace Alerts {

namespace {

struct Queue {
    std::deque<Alert> alerts;
    std::function<void(const Alert&)> observer;
    int lastId = 0;
};

Queue& queue()
{
    static Queue q;
    return q;
}

} // namespace

int show(Alert alert)
{
    Queue& q = queue();
    // The counter is raised before use, so the first id is 1 and 0 stays the mark of an alert not
    // yet queued.
    alert.id = ++q.lastId;
    q.alerts.push_back(std::move(alert));
    if (q.observer)
        q.observer(q.alerts.back());
    return q.lastId;
}

std::vector<Alert> pending()
{
    const std::deque<Alert>& alerts = queue().alerts;
    return std::vector<Alert>(alerts.begin(), alerts.end());
}

bool answer(int button, const std::string& text)
{
    Queue& q = queue();
    if (q.alerts.empty())
        return false;
    Alert& front = q.alerts.front();
    // With two buttons only 0 and 1 pass; a refused index leaves the alert at the front.
    if (button < 0 || button >= static_cast<int>(front.buttons.size()))
        return false;
    // Taken out first: the callback may show the next alert.
    Alert answered = std::move(front);
    q.alerts.pop_front();
    if (answered.onAnswer)
        answered.onAnswer(button, text);
    return true;
}

void clear()
{
    queue().alerts.clear();
}

void setObserver(std::function<void(const Alert&)> observer)
{
    queue().observer = std::move(observer);
}

} // namespace Alerts
} // namespace system
} // namespace platform
