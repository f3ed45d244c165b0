#pragma once
// Small fixtures for the font and text tests: bitmap fonts of fixed-width glyphs built in memory,
// glyph-renderer configurations installed for the length of a test, and readers of a text's lines
// and placed quads.
#include <cstdio>
#include <string>
#include <vector>

#include "framework/YString.h"
#include "graphics/element/ElementFixtures.h"
#include "graphics/element/ImageMultiDrawer.h"
#include "graphics/text/Font.h"
#include "graphics/text/FontConfig.h"
#include "graphics/text/Text.h"

namespace texttest {

inline YString* str(const char32_t* s)
{
    return YString::createWithUtf32(s, -1);
}

inline std::string utf8(const std::u32string& s)
{
    return YString::createWithUtf32(s.data(), static_cast<int>(s.size()))->asUtf8();
}

struct FontRecipe {
    float glyphWidth = 10;
    float height = 20;
    float spaceWidth = 5;
    float charOffset = 0;
    float lineOffset = 0;
    int quads = -1; // -1: one per character of the list
    YDictionary* kerning = nullptr;
};

// Character i is atlas quad i, glyphWidth × height at x = i × glyphWidth, of opaque white
// pixels. Autoreleased.
inline Font* makeFont(const char32_t* chars, const FontRecipe& recipe = FontRecipe())
{
    const std::u32string list(chars);
    const int n = recipe.quads < 0 ? static_cast<int>(list.size()) : recipe.quads;
    std::vector<elementtest::QuadDef> quads;
    for (int i = 0; i < n; i++)
        quads.push_back(elementtest::QuadDef{{i * recipe.glyphWidth, 0, recipe.glyphWidth, recipe.height}, {0, 0}});
    const int w = n > 0 ? static_cast<int>(n * recipe.glyphWidth) : 2;
    Texture2D* texture = elementtest::makeTexture(w, static_cast<int>(recipe.height), quads);
    Font* font = Font::alloc();
    font->initWithVariableSizeCharscharMapFileKerning(str(chars), texture, recipe.kerning);
    font->setCharOffsetLineOffsetSpaceWidth(recipe.charOffset, recipe.lineOffset, recipe.spaceWidth);
    font->autorelease();
    return font;
}

struct ConfigRecipe {
    std::string fontName; // empty: no platform font, every glyph 0 wide
    float fontSize = 0;
    float size = 0;
    float o_top = 0;
    float o_bottom = 0;
    float o_xTotal = 0;
    float spaceWidth = 0;
    float charOffset = 0;
    float lineOffset = 0;
    bool stroke = false;
    int strokeWidth = 0;
};

// The display font with an outline: glyph band `size` between bands `top` and `bottom`.
inline ConfigRecipe displayFont(float fontSize, float size, float top, float bottom, float margin, int strokeWidth)
{
    ConfigRecipe recipe;
    recipe.fontName = FontConfig::DISPLAY_FONT;
    recipe.fontSize = fontSize;
    recipe.size = size;
    recipe.o_top = top;
    recipe.o_bottom = bottom;
    recipe.o_xTotal = margin;
    recipe.stroke = true;
    recipe.strokeWidth = strokeWidth;
    return recipe;
}

// Autoreleased; strokes black, fills white.
inline FontConfig* makeConfig(const ConfigRecipe& s)
{
    const FontConfigValues values = {s.size,       s.o_top,  s.o_bottom,   s.o_xTotal,   s.spaceWidth,  s.charOffset,
                                     s.lineOffset, s.stroke, {0, 0, 0, 1}, {1, 1, 1, 1}, s.strokeWidth, {0, 0}};
    FontConfig* c = FontConfig::alloc()->initWithFontNameSizeValues(s.fontName, s.fontSize, values);
    c->autorelease();
    return c;
}

// Installs a configuration for a font id while alive, then puts the previous one back.
class ConfigScope {
public:
    ConfigScope(int id, FontConfig* config) : id_(id), previous_(FontConfig::getConfig(id))
    {
        previous_->retain();
        FontConfig::redefine(id, config);
    }
    ~ConfigScope()
    {
        FontConfig::redefine(id_, previous_);
        previous_->release();
    }
    ConfigScope(const ConfigScope&) = delete;
    ConfigScope& operator=(const ConfigScope&) = delete;

private:
    int id_;
    FontConfig* previous_;
};

// The text's formatted lines.
inline std::vector<std::u32string> lines(Text* t)
{
    std::vector<std::u32string> result;
    for (int i = 0; i < t->formattedStrings->count(); i++) {
        FormattedString* line = t->formattedStrings->objectAtIndex(i);
        result.push_back(line && line->string ? line->string->getUnits() : U"<null>");
    }
    return result;
}

inline std::string describe(const std::vector<std::u32string>& ls)
{
    std::string out = "[";
    for (size_t i = 0; i < ls.size(); i++)
        out += (i ? ", \"" : "\"") + utf8(ls[i]) + "\"";
    return out + "]";
}

// Top-left corner of the quad placed in slot `index` of the drawer of charmap `charmap`.
inline Vector quadAt(Text* t, int charmap, int index)
{
    ImageMultiDrawer* d = t->multiDrawers->objectAtIndex(charmap);
    if (!d || index < 0 || index >= d->capacity)
        return Vector{-1e9f, -1e9f};
    return d->vertexQuads[index].tl;
}

// Width of the quad in that slot (0 for a slot nothing was placed in).
inline float quadWidth(Text* t, int charmap, int index)
{
    ImageMultiDrawer* d = t->multiDrawers->objectAtIndex(charmap);
    if (!d || index < 0 || index >= d->capacity)
        return -1;
    return d->vertexQuads[index].tr.x - d->vertexQuads[index].tl.x;
}

inline Text* makeText(FontGeneric* font, const char32_t* s, float wrap = -1)
{
    Text* t = Text::allocAndAutorelease();
    t->initWithFont(font);
    t->setStringandWidth(s ? str(s) : nullptr, wrap);
    return t;
}

} // namespace texttest
