#pragma once
// The catalogue ids the scene addresses, under the catalogue's names: those the level elements
// name too (game/ResourceIds.h), and the scene's own here. A texture quad is (id << 16) | quad
// (QUAD). Tables of ids by pack or look stay as numbers beside their tables.
#include "game/ResourceIds.h"

namespace sceneres {

enum : int {
    SET_IMG_OBJ_SUPPORT_SHADOW = 38,
    SET_IMG_HUD = 39,
    SET_IMG_OBJ_LASSO = 43,
    SET_FX_HUD_STAR = 69,
    SET_FX_FLASH = 70,
    SET_FX_SP_AURA = 72,
    SET_FX_GLASSES_APPEAR = 73,
    SET_SND_MONSTER_CHEWING = 86,
    SET_SND_MONSTER_SLEEP01 = 90,
    SET_SND_MONSTER_SLEEP02 = 91,
    SET_SND_MONSTER_SLEEP03 = 92,
    SET_IMG_OBJ_MAGNET_SWITCHER = 144,
    SET_FX_MAGNET_EFFECT = 145,
    SET_FX_PAUSE_SWITCHER_ANI = 151,
    SET_SND_SYNCHRO_IDLE = 156,
    SET_SND_CLOCK_ARROW = 158,
    SET_FX_SUPPORT_05_ANI = 235,
    SET_SND_MAGNET_IDLE = 303,
    SET_FX_CANDY_RADIOSIGNAL_YELLOW = 317,
    SET_FX_SUPPORT_11_YELLOW = 318,
    SET_SND_UFO_FLY = 329,
    SET_SND_UFO_IDLE = 330,
};

constexpr int QUAD(int resource, int quad)
{
    return (resource << 16) | quad;
}

} // namespace sceneres
