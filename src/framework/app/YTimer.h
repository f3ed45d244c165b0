#pragma once
// A static list of callback timers measured on the processor clock. The frame loop fires the due
// ones once per frame, before the root controller's tick. The game adds none, so the list stays
// empty and firing costs one look at its head. Main thread only.
#include <cstdint>

class YObject;

class YTimer {
public:
    struct Entry {
        uint64_t fireTime; // processor clock ticks
        uint64_t interval; // ticks, for a repeating entry
        bool repeating;
        bool linked;
        // After its last firing the list releases `target` and deletes the entry (made with new).
        bool ownedByList;
        bool firing;
        void (*callback)(YObject* target);
        YObject* target;
        Entry* next;
        Entry* prev;
    };

    // Calls every entry whose fire time has come, walking the list from its head.
    static void fireTimers();
    // Appends an entry that is not linked yet.
    static void addEntry(Entry* entry);
    // Unlinks a linked entry; does nothing to one that is not.
    static void removeEntry(Entry* entry);

    // The processor clock (std::clock()); tests put their own in.
    static uint64_t (*clock)();

    static Entry* root;
    static Entry* tail;
};
