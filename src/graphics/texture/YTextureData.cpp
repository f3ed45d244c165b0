/*
 * Builds atlas records whose byte holder exists before any reader fills it.
 */
#include "graphics/texture/YTextureData.h"

YTextureData* YTextureData::create()
{
    YTextureData* t = alloc();
    t->init();
    t->autorelease();
    return t;
}

YObject* YTextureData::init()
{
    data.acquire(YData::alloc());
    return this;
}
