// Text: creation, content, drawing and copies.
#include "graphics/text/Text.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>

#include "framework/ResourceLookup.h"
#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "graphics/Drawing.h"
#include "graphics/YGLBatch.h"
#include "graphics/element/Image.h"
#include "graphics/element/ImageMultiDrawer.h"
#include "graphics/text/FontGeneric.h"
#include "graphics/texture/Texture2D.h"

// The cast gives null both when nothing is loaded under the id and when the resource is of another
// kind, so both cases end in the same message.
FontGeneric* Text::fontWithID(int fontId)
{
    YObject* resource = resourceMgr ? resourceMgr->getResource(fontId) : nullptr;
    FontGeneric* f = dynamic_cast<FontGeneric*>(resource);
    if (!f)
        std::fprintf(stderr, "text: resource %d is not a loaded font; the text shows nothing\n", fontId);
    return f;
}

Text* Text::createWithFontandString(int fontId, YString* s)
{
    Text* t = allocAndAutorelease();
    t->initWithFontandString(fontId, s);
    return t;
}

Text* Text::createWithFontStringAlignandWidth(int fontId, YString* s, int a, float w)
{
    Text* t = allocAndAutorelease();
    t->initWithFontStringAlignandWidth(fontId, s, a, w);
    return t;
}

Text* Text::createFromXML(XMLNode* node)
{
    if (!node)
        return nullptr;
    Text* t = allocAndAutorelease();
    // Comes before the other attributes are read, because initWithFont resets the alignment to
    // left and the maximum height to none.
    t->initWithFont(fontWithID(node->intAttr(ascii("font"))));
    YString* align = node->stringAttr(ascii("align"));
    if (align)
        t->alignment = BaseElement::parseAlignmentString(align);
    // Without this attribute no layout runs, so width and height stay -1.
    if (node->hasAttr(ascii("string"))) {
        const int stringId = node->intAttr(ascii("string"));
        YString* s = resourceMgr ? resourceMgr->getString(stringId) : nullptr;
        if (node->hasAttr(ascii("width")))
            t->setStringandWidth(s, node->floatAttr(ascii("width")));
        else
            t->setString(s);
    }
    // The layout above has already run without a limit, so the text is not cut to this height
    // until it is laid out again.
    if (node->hasAttr(ascii("height")))
        t->maxHeight = node->floatAttr(ascii("height"));
    return t;
}

Text* Text::initWithFont(FontGeneric* f)
{
    BaseElement::init();
    retainInto(font, f);
    formattedStrings = YArray<FormattedString>::alloc()->initWithCapacityandOverReallocValue(10, 10);
    multiDrawers = YArray<ImageMultiDrawer>::alloc()->initWithCapacityandOverReallocValue(10, 10);
    width = -1;
    height = -1;
    alignment = LEFT;
    maxHeight = -1;
    drawnQuads = 0;
    wrapWidth = 0;
    if (font)
        font->notifyTextCreated(this);
    return this;
}

Text* Text::initWithFontandString(int fontId, YString* s)
{
    initWithFont(fontWithID(fontId));
    setString(s);
    return this;
}

Text* Text::initWithFontStringAlignandWidth(int fontId, YString* s, int a, float w)
{
    initWithFont(fontWithID(fontId));
    // Has to precede the layout: the alignment goes into the glyph positions computed there, and
    // changing it later moves nothing by itself.
    setAlignment(a);
    setStringandWidth(s, w);
    return this;
}

void Text::dealloc()
{
    // Must come while string and font are still held. A SystemFont keeps an unretained pointer to
    // this text together with its registered letters, and this call is where it gives both up.
    if (font)
        font->notifyTextDeleted(this);
    releaseAndClear(string);
    releaseAndClear(font);
    releaseAndClear(formattedStrings);
    releaseAndClear(multiDrawers);
    BaseElement::dealloc();
}

void Text::setStringandWidth(YString* s, float w)
{
    retainInto(string, s);
    // The font hears of the new string before anything is measured. A SystemFont renders missing
    // letters at this point; until then they have width 0 and no quad, and the layout below would
    // come out wrong.
    if (font)
        font->notifyTextChanged(this);
    if (w == -1) {
        float widest = 0;
        if (string && font) {
            // Each part between line breaks is measured on its own. Parts 40 and 65 wide give a
            // wrap width of 65.1; a null or empty string gives 0.1 or little else.
            YArray<YString>* parts = string->componentsSeparatedByString(YString::createWithAscii("\n", 1));
            for (int i = 0; i < parts->count(); i++) {
                if (YString* part = parts->objectAtIndex(i))
                    widest = std::max(widest, font->stringWidth(part));
            }
        }
        // formatText wraps once a line's running sum exceeds the wrap width, so the margin absorbs
        // rounding differences between that sum and stringWidth.
        wrapWidth = widest + 0.1f;
    } else {
        wrapWidth = w;
    }
    if (string && font) {
        formatText();
        updateDrawerValues();
    } else {
        // The old lines and drawers are left in place; the zero count is what keeps
        // drawWithoutTexParams from drawing them.
        drawnQuads = 0;
    }
}

void Text::setString(YString* s)
{
    setStringandWidth(s, -1);
}

YString* Text::getString()
{
    return string;
}

void Text::setAlignment(int a)
{
    alignment = a;
}

// Unscaled, and it includes lines that maxHeight keeps from being drawn.
float Text::getRealWidth()
{
    float widest = 0;
    for (int i = 0; i < formattedStrings->count(); i++) {
        if (FormattedString* line = formattedStrings->objectAtIndex(i))
            widest = std::max(widest, line->width);
    }
    return widest;
}

// Counts the line offset after the last line too, unlike the height set by updateDrawerValues:
// three lines of height 20 with offset 2 give 66 here and 64 there.
float Text::getRealHeight()
{
    if (!font)
        return 0;
    return static_cast<float>(formattedStrings->count()) * (font->fontHeight() + font->getLineOffset());
}

Texture2D* Text::bindFirstCharmap()
{
    Image* charmap = font ? font->getCharmap(0) : nullptr;
    Texture2D* texture = charmap ? charmap->texture : nullptr;
    if (!texture)
        return nullptr;
    // A texture without a GL name has not been uploaded yet, and must be before it can be bound.
    if (texture->glName == NO_TEXTURE_NAME)
        texture->generateGLTexture();
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    return texture;
}

void Text::draw()
{
    if (Texture2D* texture = bindFirstCharmap())
        texture->applyTexParameters();
    drawWithoutTexParams();
}

void Text::drawWithoutTexParams()
{
    preDraw();
    if (drawnQuads >= 1) {
        // Glyph quads are placed relative to the text's own origin, so this translation moves them
        // to the element's position; moving the text needs no new layout.
        YGLBatch::applyAndPushMatrix(Matrix3x3{{1, 0, 0, 0, 1, 0, drawX, drawY, 1}});
        for (int i = 0; i < multiDrawers->count(); i++) {
            // Charmaps without glyphs in this string have a null entry.
            if (ImageMultiDrawer* drawer = multiDrawers->objectAtIndex(i))
                drawer->drawAllQuads();
        }
        YGLBatch::popMatrix();
    }
    postDraw();
}

BaseElement* Text::clone()
{
    Text* copy = Text::allocAndAutorelease();
    copy->initWithFont(font);
    cloneIvarsFor(copy);
    return copy;
}

void Text::cloneIvarsFor(Text* target)
{
    // Set before the string, since the next call lays the glyphs out with it.
    target->alignment = alignment;
    // Passing the stored wrap width instead of -1 keeps the copy's line breaks the same as here.
    target->setStringandWidth(getString(), wrapWidth);
    BaseElement::cloneIvarsFor(target, true);
}

ImageMultiDrawer* Text::newDrawer(Texture2D* texture, int capacity)
{
    ImageMultiDrawer* drawer = ImageMultiDrawer::alloc();
    drawer->initWithTextureandCapacity(texture, capacity);
    return drawer;
}
