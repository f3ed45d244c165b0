#include "graphics/text/FontConfig.h"

#include "platform/font/FontFamilies.h"
#include "platform/font/GlyphFont.h"

const char* const FontConfig::DISPLAY_FONT = platform::DISPLAY_FONT_FAMILY;

namespace {

FontConfig* configs[FontConfig::CONFIG_COUNT];

bool validId(int id)
{
    return id >= 0 && id < FontConfig::CONFIG_COUNT;
}

// The renderer's own defaults, used only when the game's settings did not define the id.
FontConfig* newDefaultConfig(int id)
{
    FontConfig* c = FontConfig::alloc();
    const bool big = id == 1, small = id == 2;
    if (!big && !small) {
        c->initWithFontNameSize(std::string(), 0);
        return c;
    }
    c->initWithFontNameSize("Marker Felt", big ? 26 : 16);
    c->size = big ? 22 : 16;
    c->o_top = big ? 10 : 18;
    c->o_bottom = big ? 10 : 9;
    c->o_xTotal = big ? 1 : 0;
    c->spaceWidth = big ? 10 : 5;
    c->charOffset = big ? -1 : 0;
    c->lineOffset = big ? -12 : -30;
    c->hasStrokeColor = big;
    c->strokeColor = RGBAColor{0, 0, 0, big ? 1.0f : 0.0f};
    c->letterColor = big ? RGBAColor{1, 1, 1, 1} : RGBAColor{0, 0, 0, 1};
    c->strokeWidth = big ? 2 : 0;
    c->strokeOffset = Vector{0, big ? 1.0f : 0.0f};
    return c;
}

} // namespace

FontConfig* FontConfig::getConfig(int id)
{
    if (!validId(id))
        return nullptr;
    if (!configs[id])
        configs[id] = newDefaultConfig(id);
    return configs[id];
}

void FontConfig::redefine(int id, FontConfig* config)
{
    if (validId(id))
        retainInto(configs[id], config);
}

void FontConfig::rebuild()
{
    for (int id = 1; id <= 2; id++) {
        if (configs[id])
            configs[id]->rebuildFont();
    }
}

FontConfig* FontConfig::initWithFontNameSize(const std::string& name, float fontSize_)
{
    fontName = name;
    fontSize = fontSize_;
    rebuildFont();
    return this;
}

FontConfig::FontConfig() {}
FontConfig::~FontConfig() {}

void FontConfig::dealloc()
{
    font.reset();
    YObject::dealloc();
}

void FontConfig::rebuildFont()
{
    font = fontName.empty() ? nullptr : platform::GlyphFont::open(fontName, fontSize);
}
