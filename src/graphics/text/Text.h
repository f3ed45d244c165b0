#pragma once
// Text: the element that shows a string in a font. It breaks the string into lines at a wrap
// width, places the glyphs line by line with an alignment, cuts the text after a maximum height
// with three dots, and draws the glyphs of each charmap with one multi-quad drawer. Four ways of
// scaling a text into a box come with it.
//
//   Text.cpp         creation, content, drawing, copies
//   TextLayout.cpp   line breaking and glyph placement
//   TextScaling.cpp  the scale-to-fit operations
//
// Line breaks: '\n' forces one, ' ' is a break point (a line broken there ends before it), '*' is
// an invisible break point of width 0; U+00A0 is as wide as a space and never breaks. None of the
// four gets a glyph quad. Alignment: exactly 1 left, exactly 2 centred, any other value right.
#include <vector>

#include "math/ValueTypes.h"
#include "framework/YArray.h"
#include "graphics/element/BaseElement.h"
#include "graphics/text/FormattedString.h"

class FontGeneric;
class ImageMultiDrawer;
class Texture2D;
class XMLNode;

class Text : public BaseElement {
public:
    Y_OBJECT_ALLOC(Text)

    static Text* createWithFontandString(int fontId, YString* s);
    static Text* createWithFontStringAlignandWidth(int fontId, YString* s, int alignment, float width);
    // "font" resource id, "align" alignment string, "string" string id, "width" wrap width,
    // "height" maximum height (from the next layout on).
    static Text* createFromXML(XMLNode* node);

    void dealloc() override;
    // Binds charmap 0's texture with its own parameters, then drawWithoutTexParams().
    void draw() override;
    // A plain Text, also for subclasses that do not override it.
    BaseElement* clone() override;
    using BaseElement::cloneIvarsFor;

    // Retains the font; no layout yet (width and height -1). A null font makes a text that
    // shows nothing.
    virtual Text* initWithFont(FontGeneric* font);
    virtual Text* initWithFontandString(int fontId, YString* s);
    virtual Text* initWithFontStringAlignandWidth(int fontId, YString* s, int alignment, float width);
    // Alignment and string at this text's wrap width, then the element's fields and children.
    virtual void cloneIvarsFor(Text* target);
    // width -1: the widest line of the string (at its '\n's) plus 0.1, so that no line wraps.
    virtual void setStringandWidth(YString* s, float width);
    virtual void setString(YString* s);
    virtual YString* getString();
    // Takes effect at the next layout.
    virtual void setAlignment(int a);
    virtual void drawWithoutTexParams();
    // Places the glyphs of the formatted lines and sets the element's size.
    virtual void updateDrawerValues();
    // Breaks the string into formattedStrings.
    virtual void formatText();
    virtual void scaleToFitWidth(float w);
    virtual void scaleToFitRect(Vector size);
    // Widens the wrap width in steps until the text's shape fits the box's, then scales it down.
    virtual void scaleToFitRect2(Vector size, int steps);
    virtual void multilineScaleToFitRect(Vector size);
    // The widest formatted line; 0 without lines.
    virtual float getRealWidth();
    virtual float getRealHeight();
    // One drawer per charmap that has glyphs in the string, sized for all of them.
    virtual void createMultidrawers(int count);

    int alignment;
    YString* string;
    int drawnQuads;
    FontGeneric* font;
    float wrapWidth;
    YArray<FormattedString>* formattedStrings;
    YArray<ImageMultiDrawer>* multiDrawers;
    float maxHeight;

protected:
    // An empty drawer of this text's kind (owned by the caller).
    virtual ImageMultiDrawer* newDrawer(Texture2D* texture, int capacity);
    // The font loaded under a resource id; null, said on stderr, when there is none.
    static FontGeneric* fontWithID(int fontId);
    // Binds charmap 0's texture (uploading it first when needed); null when the font has none.
    Texture2D* bindFirstCharmap();

private:
    // Three more slots in the drawer of the charmap of '.', created when missing.
    void reserveEllipsis();
};
