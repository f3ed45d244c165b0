#pragma once
// GeoLocation: one lookup of the player's country on the maker's server. Its answer is kept under
// "CACHED_GEO_LOCATION" as two upper-case letters, or the empty text when there is no usable
// answer. Main thread only.
#include <functional>

#include "framework/YObject.h"

class YData;
class YString;

class GeoLocation : public YObject {
public:
    Y_OBJECT_ALLOC(GeoLocation)

    using Callback = std::function<void(YData* data, YString* url, bool ok)>;

    static GeoLocation* create();
    // A GET of "/feeder/geo" on BANNER_SERVER (plain http is fine: nothing of the player goes
    // with it); the answer reaches `callback` at the start of a later frame. No usable
    // BANNER_SERVER: nothing is requested and the callback is never called.
    void request(Callback callback, bool async);
    // The lookup's answer: a failure, or anything but exactly two letters, stores the empty text.
    // Not saved: the value rides on the next save.
    static void acceptAnswer(YData* data, bool ok);

    static constexpr const char* kPath = "/feeder/geo";
};
