/*
 * Both overrides pass false to the base dictionary's pair routines, so storing a key and freeing
 * its pair agree that it was never retained.
 */
#include "framework/YWeakDictionary.h"

YWeakDictionary* YWeakDictionary::create()
{
    YWeakDictionary* d = alloc();
    d->init();
    d->autorelease();
    return d;
}

void YWeakDictionary::removePair(KeyValuePair* pair)
{
    unlinkAndFree(pair, false);
}

void YWeakDictionary::setObjectforKey(YObject* object, YObject* key)
{
    storePair(object, key, false);
}
