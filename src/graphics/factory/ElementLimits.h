#pragma once
// Bounds on what an element description may ask of an element. A timeline id is the slot index in
// the element's timeline list, which grows to hold it: more slots than any animation uses, but
// small enough that a damaged id cannot make a huge list.
constexpr int MAX_TIMELINE_ID = 255;

inline bool isValidTimelineId(long long id)
{
    return id >= 0 && id <= MAX_TIMELINE_ID;
}
