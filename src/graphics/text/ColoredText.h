#pragma once
// ColoredText: a Text whose string may carry colour marks [#RRGGBB]; from a mark on, the glyphs
// take its colour until the next mark. The marks leave the text before it is broken into lines,
// and each glyph quad gets its colour in drawers with a colour per quad. Glyphs before the first
// mark take the element's colour as it is at layout time; a text without marks stays white.
#include "framework/YArray.h"
#include "graphics/text/ColorChange.h"
#include "graphics/text/Text.h"

class ColoredText : public Text {
public:
    Y_OBJECT_ALLOC(ColoredText)

    void dealloc() override;
    BaseElement* clone() override;
    Text* initWithFont(FontGeneric* font) override;
    // Keeps the marked string; getString() then gives the text without marks.
    void setStringandWidth(YString* s, float width) override;
    void updateDrawerValues() override;
    void formatText() override;
    using Text::cloneIvarsFor;
    // Alignment, colour and the marked string at this text's wrap width, then the element's fields.
    virtual void cloneIvarsFor(ColoredText* target);

    YString* markedString;
    YArray<ColorChange>* colorChanges;
    YArray<YArray<ColorChange>>* drawerColors;

protected:
    ImageMultiDrawer* newDrawer(Texture2D* texture, int capacity) override;

private:
    // The colour runs of each drawer, in quad indices.
    void collectDrawerRuns();
    void colourQuads();
};
