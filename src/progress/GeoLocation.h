#pragma once
// GeoLocation: one lookup of the player's country on the maker's server. Its answer is kept under
// "CACHED_GEO_LOCATION" as two upper-case letters, or the empty text when there is no usable
// answer. Main thread only.
#include "framework/YObject.h"

class YData;

class GeoLocation : public YObject {
public:
    Y_OBJECT_ALLOC(GeoLocation)

    static GeoLocation* create();
    // The lookup's answer: a failure, or anything but exactly two letters, stores the empty text.
    // Not saved: the value rides on the next save.
    static void acceptAnswer(YData* data, bool ok);
};
