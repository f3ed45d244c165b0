/*
 * Keeps timers in a doubly linked list and fires the due ones in list order, which is the order
 * they were added, not the order of their fire times. The linked flag guards both adding and
 * removing, so repeating either call is harmless.
 */
#include "framework/app/YTimer.h"

#include <ctime>

#include "framework/YObject.h"

namespace {
uint64_t processorClock()
{
    return static_cast<uint64_t>(std::clock());
}
} // namespace

uint64_t (*YTimer::clock)() = processorClock;
YTimer::Entry* YTimer::root = nullptr;
YTimer::Entry* YTimer::tail = nullptr;

void YTimer::addEntry(Entry* entry)
{
    if (!entry || entry->linked)
        return;
    entry->next = nullptr;
    entry->prev = tail;
    if (tail)
        tail->next = entry;
    else
        root = entry;
    tail = entry;
    entry->linked = true;
}

void YTimer::removeEntry(Entry* entry)
{
    if (!entry || !entry->linked)
        return;
    if (entry->prev)
        entry->prev->next = entry->next;
    else
        root = entry->next;
    if (entry->next)
        entry->next->prev = entry->prev;
    else
        tail = entry->prev;
    entry->next = nullptr;
    entry->prev = nullptr;
    entry->linked = false;
}

void YTimer::fireTimers()
{
    if (!root)
        return;
    const uint64_t now = clock();
    Entry* entry = root;
    while (entry) {
        // Read before the callback runs, because removal clears entry->next and a list-owned entry
        // is deleted below.
        Entry* next = entry->next;
        if (entry->fireTime <= now) {
            entry->firing = true;
            if (entry->callback)
                entry->callback(entry->target);
            entry->firing = false;
            if (entry->repeating) {
                // One that fell behind fires again at the next call, then keeps its period.
                const uint64_t due = entry->fireTime + entry->interval;
                // With fire time 100 and interval 50, a call at 120 sets 150. A call at 400 sets
                // 400, so missed periods collapse into one firing at the next call.
                entry->fireTime = due > now ? due : now;
            } else {
                // Unlinking must precede the delete, or the neighbours would keep pointing at
                // freed memory.
                removeEntry(entry);
                if (entry->ownedByList) {
                    if (entry->target)
                        entry->target->release();
                    delete entry;
                }
            }
        }
        entry = next;
    }
}
