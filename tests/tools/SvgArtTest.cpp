// SVG sources drawn by librsvg: an element by its id, in place on the frame, at a scale.
#include <gtest/gtest.h>

#include "BundleError.h"
#include "SvgArt.h"

namespace {

// The two shapes lie well apart, the button in x 19 to 61 with its stroke and the badge in x 125
// to 175, so either one showing up in the other's picture can be detected.
const char* const DRAWING = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100" width="200" height="100">
  <rect id="button" x="20" y="30" width="40" height="20" rx="6" fill="#ffc93c" stroke="#2b2340" stroke-width="2"/>
  <g id="badge"><circle cx="150" cy="50" r="25" fill="#ff5f7e"/></g>
</svg>)";

// Only a BundleError is turned into text; an exception of another type passes through and fails
// the calling test.
std::string errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const bundle::BundleError& e) {
        return e.what();
    }
    return "";
}

TEST(SvgArt, AnElementIsDrawnAloneInPlaceAtEachScale)
{
    const bundle::SvgArt art("hud.svg", DRAWING);
    EXPECT_EQ(200, art.width());
    EXPECT_EQ(100, art.height());
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const bundle::Picture badge = art.render("badge", scale);
        // The picture keeps the whole frame's width, 200 or 400 pixels, although the badge covers
        // only a part of it.
        EXPECT_EQ(int(200 * scale), badge.width());
        const bundle::Rect r = badge.opaqueBounds();
        // The circle's left edge is 150 - 25 = 125 and its top 50 - 25 = 25, so scale 2 expects
        // 250 and 50. The tolerance allows for antialiased edge pixels.
        EXPECT_NEAR(125 * scale, r.x, 1);
        EXPECT_NEAR(25 * scale, r.y, 1);
        EXPECT_NEAR(50 * scale, r.w, 2);
        // The button is not in the badge's picture.
        EXPECT_EQ(0u, badge.at(int(40 * scale), int(40 * scale)) >> 24);
    }
    const bundle::Rect button = art.render("button", 1).opaqueBounds();
    // A stroke straddles its outline, so a width of 2 adds 1 on each side: x is 20 - 1 = 19 and
    // the width 40 + 2 = 42.
    EXPECT_NEAR(19, button.x, 1);
    EXPECT_NEAR(42, button.w, 1);
}

TEST(SvgArt, FaultsNameTheFileAndTheId)
{
    const bundle::SvgArt art("hud.svg", DRAWING);
    // The drawing itself loads, so this error comes from render, which must still know the name
    // given to the constructor.
    const std::string missing = errorOf([&] { art.render("pause", 1); });
    EXPECT_NE(std::string::npos, missing.find("hud.svg")) << missing;
    EXPECT_NE(std::string::npos, missing.find("\"pause\"")) << missing;

    const std::string broken = errorOf([] { bundle::SvgArt("menu.svg", "<svg><rect</svg>"); });
    EXPECT_NE(std::string::npos, broken.find("menu.svg: unparsable SVG")) << broken;

    // This source is well-formed and has a size, so the missing viewBox alone must be enough to
    // reject it.
    const std::string unframed =
        errorOf([] { bundle::SvgArt("logo.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="5" height="5"/>)"); });
    EXPECT_NE(std::string::npos, unframed.find("viewBox")) << unframed;

    EXPECT_NE(std::string::npos, errorOf([] { bundle::SvgArt("/no/such/file.svg"); }).find("/no/such/file.svg"));
}

} // namespace
