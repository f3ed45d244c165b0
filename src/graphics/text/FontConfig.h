#pragma once
// FontConfig: how the glyphs of one system-font id are rendered: the platform font, the bands of a
// row of the glyph pages, the advances reported to the system font, and the two drawing passes
// (an optional outline under the fill). One configuration per font id 0 to 3 in a static table.
#include <memory>
#include <string>

#include "math/ValueTypes.h"
#include "framework/YObject.h"

namespace platform {
class GlyphFont;
}

// The fields of a configuration that follow its font name and size: one row of a table of
// configurations.
struct FontConfigValues {
    float size;
    float o_top;
    float o_bottom;
    float o_xTotal;
    float spaceWidth;
    float charOffset;
    float lineOffset;
    bool hasStrokeColor;
    RGBAColor strokeColor;
    RGBAColor letterColor;
    int strokeWidth;
    Vector strokeOffset;
};

class FontConfig : public YObject {
public:
    Y_OBJECT_ALLOC(FontConfig)

    static constexpr int CONFIG_COUNT = 4;

    // The family of the game's own texts.
    static const char* const DISPLAY_FONT;

    // Entry id of the table, created with the id's defaults when empty. Null for an id outside
    // 0 to 3.
    static FontConfig* getConfig(int id);
    // Replaces entry id (retained); ids outside 0 to 3 are ignored.
    static void redefine(int id, FontConfig* config);
    // Remakes the platform font of entries 1 and 2 (after the application comes back).
    static void rebuild();

    // fontName and fontSize set, the platform font made from them; every other field 0 and no
    // colours (the caller fills them).
    FontConfig* initWithFontNameSize(const std::string& name, float size);
    // initWithFontNameSize, then every other field from `values`.
    FontConfig* initWithFontNameSizeValues(const std::string& name, float size, const FontConfigValues& values);
    FontConfig();
    ~FontConfig() override;
    void dealloc() override;
    // font := the platform font of fontName at fontSize (null when there is none).
    void rebuildFont();

    std::string fontName;
    float fontSize;
    float size;
    float o_top;
    float o_bottom;
    float o_xTotal;
    float spaceWidth;
    float charOffset;
    float lineOffset;
    bool hasStrokeColor; // false: no outline pass
    RGBAColor strokeColor;
    RGBAColor letterColor;
    int strokeWidth;
    Vector strokeOffset;
    std::unique_ptr<platform::GlyphFont> font;
};
