/*
 * Defines the permanent string "magnet_fx_glow" behind one shared constant pointer.
 */
#include "game/ResourceIds.h"

#include "graphics/element/ActionNames.h"

YString* const FL_CANDY_magnet_fx_glow = makePermanentString("magnet_fx_glow");
