/*
 * Calls the registered delegates once more than a minute has passed since the time stored in the
 * preferences. checkForUpdate runs no timer of its own: it acts when someone calls it, and without
 * preferences it does nothing.
 */
#include "progress/PeriodicalUpdateDispatcher.h"

#include "framework/Preferences.h"
#include "framework/YArray.h"
#include "framework/YString.h"
#include "framework/native/DateTime.h"

namespace {

YString* lastUpdateKey()
{
    return YString::createWithAscii("PREFS_LAST_PERIODICAL_UPDATE", -1);
}

} // namespace

PeriodicalUpdateDispatcher* PeriodicalUpdateDispatcher::sharedInstance()
{
    static PeriodicalUpdateDispatcher* dispatcher = alloc()->init();
    return dispatcher;
}

PeriodicalUpdateDispatcher* PeriodicalUpdateDispatcher::init()
{
    delegates = YArray<PeriodicalUpdateDispatcherDelegate>::alloc();
    delegates->initWithCapacityandOverReallocValue(10, 10);
    clock = YNative::DateTime::getAsDouble;
    return this;
}

void PeriodicalUpdateDispatcher::dealloc()
{
    releaseAndClear(delegates);
    YObject::dealloc();
}

bool PeriodicalUpdateDispatcher::registerForPeriodicalUpdates(PeriodicalUpdateDispatcherDelegate* delegate)
{
    if (!delegate || delegates->getObjectIndex(delegate) >= 0)
        return false;
    delegates->addObject(delegate);
    return true;
}

void PeriodicalUpdateDispatcher::checkForUpdate()
{
    if (!prefs)
        return;
    const double last = prefs->getDoubleForKey(lastUpdateKey());
    // Seconds become minutes and the comparison is strict: 60 s gives 1.0 and waits, 61 s goes on.
    if (!((clock() - last) / 60.0 > 1.0))
        return;
    // The count is fixed before the calls, so a delegate registered during one of them waits for
    // the next dispatch.
    const int n = delegates->count();
    for (int i = 0; i < n; ++i) {
        if (PeriodicalUpdateDispatcherDelegate* delegate = delegates->objectAtIndex(i))
            delegate->firePeriodicalUpdate();
    }
    // The clock is read again here, so the next minute counts from the end of the calls.
    prefs->setDoubleForKey(clock(), lastUpdateKey(), false);
}
