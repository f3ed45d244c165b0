#pragma once
// The catalogue ids the level elements address, under the catalogue's own row names, and the
// scene indices and part names of their element files (the resources library's).
#include "resources/ElementScenes.h"

// Resource ids: a texture quad is addressed as (id << 16) | quad, a string as (363 << 16) | index.
enum : int {
    SET_IMG_OBJ_HOOK_01 = 35,
    SET_IMG_OBJ_HOOK_AUTO = 37,
    SET_IMG_STAR_IDLE = 41,
    SET_IMG_OBJ_CANDY_01 = 42,
    SET_IMG_OBJ_STAR_DISAPPEAR = 44,
    SET_IMG_WUMPET_ORIGINAL_PARTS = 50,
    SET_FX_WUMPET_ORIGINAL = 65,
    SET_FX_WUMPET_HAT = 66,
    SET_FX_WUMPET_HALLOWEEN_HAT = 67,
    SET_FX_CANDY_DOOR_TRIGGER = 68,
    SET_FX_SNOWFLAKE = 80,
    SET_FX_HALLOWEEN_PUMPKIN = 81,
    SET_SND_ROPE_GET = 100,
    SET_SND_STAR1 = 105,
    SET_SND_STAR2 = 106,
    SET_SND_STAR3 = 107,
    SET_IMG_OBJ_HOOK_03 = 118,
    SET_IMG_OBJ_HOOK_AUTO_2 = 119,
    SET_IMG_OBJ_BUBBLE_ATTACHED = 121,
    SET_IMG_OBJ_BUBBLE_FLIGHT = 123,
    SET_IMG_OBJ_SHIELD_TRIGGER = 134,
    SET_IMG_OBJ_SNAIL = 139,
    SET_IMG_OBJ_HOOK_MOVABLE = 142,
    SET_FX_SHIELD_TRIGGER_ANI = 152,
    SET_SND_BUBBLE = 160,
    SET_SND_BUBBLE_BREAK = 161,
    SET_SND_TELEPORT = 166,
    SET_SND_SHIELD_TRIGGER = 172,
    SET_SND_SNAIL_IN = 174,
    SET_SND_SNAIL_OUT = 175,
    SET_FL_CANDY = 300,
    SET_STR_STRINGS = 363,
};
