/*
 * Defines the process-wide resource manager pointer, null until one is installed.
 */
#include "framework/ResourceLookup.h"

ResourceLookup* resourceMgr = nullptr;
