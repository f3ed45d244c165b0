#pragma once
// A text drawn without texture smoothing.
#include "graphics/text/Text.h"

class AliasedText : public Text {
public:
    Y_OBJECT_ALLOC(AliasedText)

    static AliasedText* createWithFontandString(int fontId, YString* s);

    // As Text, with nearest filtering instead of the texture's own parameters.
    void draw() override;
    Text* initWithFont(FontGeneric* font) override;
};
