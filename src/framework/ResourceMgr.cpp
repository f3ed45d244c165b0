/*
 * Holds the global resource manager pointer, which is null at start.
 */
#include "framework/ResourceMgr.h"

ResourceMgr* resourceMgr = nullptr;
