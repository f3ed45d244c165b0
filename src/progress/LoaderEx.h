#pragma once
// LoaderEx: a Loader that is its own delegate and hands the answer to a stored function; with
// releaseWhenDone it gives its creation reference to the autorelease pool once answered, so a
// caller can start it and forget it.
#include <functional>

#include "progress/Loader.h"

class LoaderEx : public Loader, public LoaderDelegate {
public:
    Y_OBJECT_ALLOC(LoaderEx)

    void loaderFinished(YData* data, YString* url, bool ok) override;

    std::function<void(YData*, YString*, bool)> callback;
    bool releaseWhenDone;
};
