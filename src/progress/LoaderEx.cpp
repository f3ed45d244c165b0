/*
 * Passes the answer to the callback, then optionally autoreleases itself.
 */
#include "progress/LoaderEx.h"

void LoaderEx::loaderFinished(YData* data, YString* url, bool ok)
{
    if (callback)
        callback(data, url, ok);
    if (releaseWhenDone)
        autorelease();
}
