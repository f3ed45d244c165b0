#pragma once
// The catalogue ids the scene addresses, under the catalogue's names: those the level elements
// name too (game/ResourceIds.h), and the scene's own here; an id only one system uses sits in
// that system's file. A texture quad is (id << 16) | quad (QUAD). Tables of ids by pack or look
// stay as numbers beside their tables.
#include "game/ResourceIds.h"

namespace sceneres {

enum : int {
    SET_IMG_OBJ_SUPPORT_SHADOW = 38,
    SET_IMG_HUD = 39,
    SET_IMG_OBJ_LASSO = 43,
    SET_FX_HUD_STAR = 69,
    SET_FX_FLASH = 70,
    SET_FX_SPIRAL = 71,
    SET_FX_GLASSES_APPEAR = 73,
    SET_FX_SLEEP = 78,
    SET_SND_MONSTER_EXCITED = 85,
    SET_SND_MONSTER_CHEWING = 86,
    SET_SND_MONSTER_CLOSE = 87,
    SET_SND_MONSTER_OPEN = 88,
    SET_SND_MONSTER_SAD = 89,
    SET_SND_MONSTER_SLEEP01 = 90,
    SET_SND_MONSTER_SLEEP02 = 91,
    SET_SND_MONSTER_SLEEP03 = 92,
    SET_SND_MONSTER_GREETING = 93,
    SET_SND_MONSTER_SPIRAL_IN = 94,
    SET_SND_MONSTER_SPIRAL_OUT = 95,
    SET_SND_ROPE_BLEAK1 = 96, // to 99: by the rope's stretch
    SET_SND_SP_FIELD = 103,
    SET_SND_CANDY_BREAK = 108,
    SET_SND_SUPERPOWERS_HINT = 114,
    SET_IMG_OBJ_MAGNET_SWITCHER = 144,
    SET_FX_MAGNET_EFFECT = 145,
    SET_FX_CUT_CHAIN = 146,
    SET_FX_PAUSE_SWITCHER_ANI = 151,
    SET_SND_CHAIN_CUT = 153,
    SET_SND_SYNCHRO_IDLE = 156,
    SET_SND_SYNCHRO_END = 157,
    SET_SND_PAUSE_UP = 167,
    SET_SND_PAUSE_DOWN = 168,
    SET_SND_SHIELD_TRIGGER_SUPPORT = 173,
    SET_FX_PIRATE_BUBBLES = 211,
    SET_FX_SUPPORT_05_ANI = 235,
    SET_SND_LASSO = 283,
    SET_SND_MAGNET_ACTIVATED = 301,
    SET_SND_MAGNET_IDLE = 303,
    SET_FX_CANDY_RADIOSIGNAL_YELLOW = 317,
    SET_FX_SUPPORT_11_YELLOW = 318,
};

constexpr int QUAD(int resource, int quad)
{
    return (resource << 16) | quad;
}

} // namespace sceneres
