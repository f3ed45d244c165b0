/*
 * Hands out one shared stream, built on the first call.
 */
#include "game/LevelRandom.h"

LevelRandom& LevelRandom::shared()
{
    static LevelRandom stream;
    return stream;
}
