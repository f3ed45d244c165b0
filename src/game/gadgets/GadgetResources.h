#pragma once
// Catalogue ids of the pictures, element files and sounds the gadgets and the superpower visuals
// use: the catalogue's rows under their names without "SET_". The element files' scenes are the
// catalogue's (resources/ElementScenes.h).
namespace gadgetres {

enum : int {
    IMG_SUPER_POWERS = 49,
    IMG_OBJ_PUMP = 124,
    IMG_OBJ_BOMB = 125,
    IMG_OBJ_SPIKES_01 = 126, // sizes 1 to 4 follow in order
    IMG_OBJ_SPIKES_04 = 129,
    IMG_OBJ_BOUNCER_01 = 130,
    IMG_OBJ_BOUNCER_02 = 131,
    IMG_OBJ_FAN = 132,
    IMG_OBJ_PORTAL = 133,
    IMG_OBJ_CLOCK = 136,
    IMG_OBJ_ROCKET = 138,
    IMG_OBJ_AXE = 141,
    FX_PORTAL_GLOW = 148,
    FX_PORTAL_SPIRAL = 149,
};

enum : int {
    SND_ROCKET_START = 169,
    SND_ROCKET_FLY = 170,
    SND_FAN1 = 180, // SND_FAN2 and SND_FAN3 follow
};

// (resource << 16) | quad.
constexpr int quadId(int resource, int quad)
{
    return (resource << 16) | quad;
}

} // namespace gadgetres
