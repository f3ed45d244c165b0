#pragma once
// The in-level tutorial hints the map places: a text and a picture. They behave as their bases
// do; their own classes let the scene keep tutorial elements apart from the others.
#include "game/GameObject.h"
#include "graphics/text/Text.h"

class FontGeneric;

class TutorialText : public Text {
public:
    Y_OBJECT_ALLOC(TutorialText)

    // A text without a string in `font`. Autoreleased.
    static TutorialText* createWithFont(FontGeneric* font);

    int32_t special; // the level's trigger it waits for; 0 shown at load
};

class TutorialImage : public GameObject {
public:
    Y_OBJECT_ALLOC(TutorialImage)

    // (resource id << 16) | quad: that quad of the resource's texture. Autoreleased.
    static TutorialImage* createWithQuad(int quadId);

    int32_t special; // the level's trigger it waits for, or the kind of pointer hint; 0 at load
};
