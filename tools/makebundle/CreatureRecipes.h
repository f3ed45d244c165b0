#pragma once
// The creature's element files: the plain Wumpet in its three costumes and the eleven ancestors,
// each a rig of parts (body, eyes, mouth, arms, costume) that every scene moves.
#include <string>
#include <vector>

#include "ElementScript.h"

namespace bundle {

// What a creature scene shows.
enum class Act {
    IDLE, IDLE2, IDLE3, EXCITED, MOUTH_OPEN, MOUTH_CLOSE, PUZZLED, FAIL, CHEW, CHEW_TO_SLEEP, SLEEP, APPEAR,
    DISAPPEAR, CHAT_LEFT, CHAT_RIGHT, CHAT_TOP, CHAT_DOWN, ENVY, GREETING, HUNGRY, ROLL, HAT_ON
};

struct CreatureLook {
    int texture = 50;         // the parts atlas
    int firstCostume = -1;    // headwear, face and prop quads from here; -1: none
    std::string costume;      // their names in the quad table: costume + "_headwear", "_face", "_prop"
    float tint[3] = {1, 1, 1}; // the body's colour
    int hatTexture = -1;      // the plain creature's hats
};

// One scene of a creature file: its index, what it shows, with the superpower glasses or not.
struct CreatureScene {
    int index;
    Act act;
    bool superpower = false;
};

ElementScript creatureFile(const std::string& what, const Sources* sources, const CreatureLook& look,
                           const std::vector<CreatureScene>& scenes);

// The scenes of the plain creature's files (and its hats), by index.
std::vector<CreatureScene> plainCreatureScenes();

} // namespace bundle
