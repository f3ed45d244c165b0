#pragma once
// Small helpers the game screen's files share: strings of the game's table, the tap sound.
#include "framework/ResourceLookup.h"
#include "framework/YString.h"
#include "graphics/element/BaseElement.h"
#include "graphics/timeline/Timeline.h"

namespace play {

// String n of the game's table (363:n); the empty string when the table lacks it.
inline YString* tableString(int index)
{
    YString* s = resourceMgr ? resourceMgr->getString((363 << 16) | index) : nullptr;
    return s ? s : YString::createWithAscii("", -1);
}

// One of the two tap sounds, picked by the decoration stream: drawing never touches the level's.
void playClick();

// A short shake sideways around the element's place: a timeline of 0.3 s, not yet added.
Timeline* makeShake(const BaseElement* element);

} // namespace play
