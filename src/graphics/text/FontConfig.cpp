/*
 * Keeps a static table of configurations, each owning the platform font it opens. getConfig fills
 * an empty entry on first request, redefine puts a caller's configuration there instead, and
 * rebuild reopens the fonts of ids 1 and 2. Both initialisers open the font through rebuildFont,
 * so code that changes fontName or fontSize later has to call it again.
 */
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

// The renderer's own defaults for ids 1 and 2, used only when the game's settings did not
// define them.
const FontConfigValues BIG_DEFAULTS = {22, 10, 10, 1, 10, -1, -12, true, {0, 0, 0, 1}, {1, 1, 1, 1}, 2, {0, 1}};
// Values are matched to FontConfigValues by position: here size is 16, o_top 18, o_bottom 9, and
// the false turns the outline pass off.
const FontConfigValues SMALL_DEFAULTS = {16, 18, 9, 0, 5, 0, -30, false, {0, 0, 0, 0}, {0, 0, 0, 1}, 0, {0, 0}};

FontConfig* newDefaultConfig(int id)
{
    FontConfig* c = FontConfig::alloc();
    if (id == 1)
        return c->initWithFontNameSizeValues("Marker Felt", 26, BIG_DEFAULTS);
    if (id == 2)
        return c->initWithFontNameSizeValues("Marker Felt", 16, SMALL_DEFAULTS);
    // Ids 0 and 3 get an empty name, for which rebuildFont opens no platform font.
    return c->initWithFontNameSize(std::string(), 0);
}

} // namespace

FontConfig* FontConfig::getConfig(int id)
{
    if (!validId(id))
        return nullptr;
    // The table keeps the reference that alloc gave, so callers get a borrowed pointer.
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
        // An entry not requested yet needs no rebuild: getConfig opens its font when it creates
        // it.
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

FontConfig* FontConfig::initWithFontNameSizeValues(const std::string& name, float fontSize_,
                                                   const FontConfigValues& values)
{
    initWithFontNameSize(name, fontSize_);
    // size is separate from fontSize: the defaults of id 1 open the font at 26 but set size to 22.
    size = values.size;
    o_top = values.o_top;
    o_bottom = values.o_bottom;
    o_xTotal = values.o_xTotal;
    spaceWidth = values.spaceWidth;
    charOffset = values.charOffset;
    lineOffset = values.lineOffset;
    hasStrokeColor = values.hasStrokeColor;
    strokeColor = values.strokeColor;
    letterColor = values.letterColor;
    strokeWidth = values.strokeWidth;
    strokeOffset = values.strokeOffset;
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
    // The new font is opened before the assignment destroys the old one, so a raw pointer taken
    // from font earlier dangles afterwards.
    font = fontName.empty() ? nullptr : platform::GlyphFont::open(fontName, fontSize);
}
