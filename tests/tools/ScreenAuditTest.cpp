// The screen checks on a small screen drawn in the test: a popup over a dark backdrop holding a
// text and two buttons. Clean, it passes; each fault planted in it (a text moved out of its panel,
// a text as pale as its panel, a button drawn over the other, the popup pushed past the screen's
// edge) is found, and only that one. Then the gallery's first screens, over the built bundle, at
// the smallest and the largest screen and in a long-text language, pass them.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ScreenAudit.h"
#include "ScreenCapture.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/text/Text.h"
#include "graphics/text/TextFixtures.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/VRLPopup.h"
#include "support/GlobalServices.h"
#include "support/HeadlessGL.h"
#include "support/TestAtlases.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"
#include "support/TestResources.h"
#include "BuiltBundlePaths.h"

using screenaudit::Fault;
using testsupport::Pixel;
using testsupport::QuadArt;

namespace {

constexpr int FONT = 354;
constexpr int FRAME = VRLPopup::FRAME_RESOURCE;
constexpr int ART = 8;
const Pixel CREAM{250, 240, 215, 255};

// What a planted fault moves or paints.
struct Parts {
    VRLPopup* popup = nullptr;
    Text* text = nullptr;
    std::vector<Button*> buttons;
};

class ScreenAudit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl) << "expected a headless GL ES 2.0 canvas";
        resources = services.setResourceMgr(testsupport::TestResources::alloc());
        resources->put(FONT, texttest::makeFont(U"abcdefghijklmnopqrstuvwxyz "));
        // The popup's frame: bottom, body and top, all cream.
        resources->put(FRAME, testsupport::makeSizedAtlas(FRAME, {QuadArt{500, 40}, QuadArt{500, 20}, QuadArt{500, 40}},
                                                          {0, 0}, [](int) { return CREAM; }));
        // A dark backdrop and a green button, pressed and not.
        resources->put(ART, testsupport::makeSizedAtlas(ART, {QuadArt{640, 960}, QuadArt{200, 80}, QuadArt{200, 80}},
                                                        {0, 0}, [](int q) {
                                                            return q == 0 ? Pixel{30, 30, 60, 255} : Pixel{40, 140, 40, 255};
                                                        }));
    }

    // The screen: the backdrop, and over it the popup with its text and two buttons.
    View* screen()
    {
        View* view = View::alloc()->initFullscreen();
        view->autorelease();
        view->addChild(Image::createWithQuad(ART << 16));
        VRLPopup* popup = VRLPopup::alloc();
        popup->initWithHeight(500);
        popup->autorelease();
        popup->setAnchors(CENTER);
        view->addChild(popup);
        parts = Parts{};
        parts.popup = popup;
        Text* text = Text::createWithFontandString(FONT, YString::createWithAscii("read me", -1));
        text->color = RGBAColor{0, 0, 0, 1};
        text->setAnchors(TOP | HCENTER);
        text->y = 60;
        popup->addChild(text);
        parts.text = text;
        for (int i = 0; i < 2; ++i) {
            Button* b = Button::create(Image::createWithQuad(ART << 16 | 1), Image::createWithQuad(ART << 16 | 2), i + 1);
            b->setAnchors(TOP | HCENTER);
            b->y = 200 + 120 * i;
            popup->addChild(b);
            parts.buttons.push_back(b);
        }
        return view;
    }

    std::vector<screenaudit::Finding> findings(View* view)
    {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        return screenaudit::check(screenaudit::captureView(view, gl.canvas(), "test"));
    }

    testsupport::HeadlessCanvas gl{640, 960};
    testsupport::GlobalServices services;
    testsupport::TestResources* resources = nullptr;
    Parts parts;
};

TEST_F(ScreenAudit, ACleanScreenPasses)
{
    const std::vector<screenaudit::Finding> found = findings(screen());
    for (const screenaudit::Finding& f : found)
        ADD_FAILURE() << screenaudit::faultName(f.fault) << ": " << f.what;
}

TEST_F(ScreenAudit, EachPlantedFaultIsFoundAndOnlyIt)
{
    struct Case {
        const char* plant;
        Fault fault;
        std::function<void(Parts&)> make;
    };
    const Case cases[] = {
        {"text moved out of its popup", Fault::OutOfPanel, [](Parts& t) { t.text->x = 260; }},
        {"text as pale as its panel", Fault::LowContrast,
         [](Parts& t) { t.text->color = RGBAColor{0.9f, 0.88f, 0.8f, 1}; }},
        {"a button drawn over the other", Fault::Overlap, [](Parts& t) { t.buttons[1]->y = 240; }},
        {"the popup pushed past the screen's edge", Fault::CutByEdge, [](Parts& t) { t.popup->x = 120; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plant);
        View* view = screen();
        c.make(parts);
        const std::vector<screenaudit::Finding> found = findings(view);
        ASSERT_FALSE(found.empty());
        for (const screenaudit::Finding& f : found)
            EXPECT_EQ(screenaudit::faultName(c.fault), std::string(screenaudit::faultName(f.fault))) << f.what;
    }
}

// The contrast is read from the pixels: plain letters against what lies behind them, outlined
// letters against their outline.
TEST(TextInk, ReadsLettersAgainstTheirBackdropOrTheirOutline)
{
    constexpr int W = 8, H = 1;
    auto row = [](std::initializer_list<int> greys) {
        std::vector<uint8_t> p;
        for (int g : greys)
            p.insert(p.end(), {uint8_t(g), uint8_t(g), uint8_t(g), 255});
        return p;
    };
    const screenaudit::Box all{0, 0, W, H};
    struct Case {
        const char* what;
        std::vector<uint8_t> with, without;
        double low, high;
    };
    const Case cases[] = {
        {"white on black", row({255, 255, 255, 255, 0, 0, 0, 0}), row({0, 0, 0, 0, 0, 0, 0, 0}), 20.9, 21.1},
        {"white on cream", row({255, 255, 255, 255, 230, 230, 230, 230}), row({230, 230, 230, 230, 230, 230, 230, 230}),
         1.0, 1.3},
        {"white letters outlined in black on cream", row({255, 255, 0, 0, 230, 230, 230, 230}),
         row({230, 230, 230, 230, 230, 230, 230, 230}), 20.9, 21.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const screenaudit::TextInk ink = screenaudit::textInk(c.with, c.without, W, H, all);
        EXPECT_GE(ink.contrast, c.low);
        EXPECT_LE(ink.contrast, c.high);
    }
    EXPECT_EQ(-1, screenaudit::textInk(row({9, 9, 9, 9, 9, 9, 9, 9}), row({9, 9, 9, 9, 9, 9, 9, 9}), W, H, all).contrast)
        << "a text that changes no pixel is not read";
}

// The routes through the menu, the settings' views, a won level's panel, the hint offer, the
// leaderboards, the daily gift's respin offer, the level select's pages and the cartoons' badges:
// a popup of each kind, the settings' texts, the counted result, a long text in a popup; the menu
// and the result at the tablet's sizes. About a minute on four free cores.
TEST(ScreenGallery, TheFirstScreensPassTheChecksAtEverySizeAndInRussian)
{
    struct stat info = {};
    if (stat((BUNDLE + "/maps/sortedlist.xml").c_str(), &info) != 0)
        GTEST_SKIP() << "no built bundle in " << BUNDLE << ": make it with `cmake --build <build> --target bundle`";
    struct Run {
        const char* sizes;
        const char* languages;
        const char* routes;
    };
    const Run runs[] = {{"640x960", "en,ru", "menu,settings,result,hints_popup,leaderboards,dailygift,levelselect,cartoons"},
                        {"768x1024,1536x2048", "en", "menu,result"}};
    for (const Run& r : runs) {
        SCOPED_TRACE(std::string(r.sizes) + " " + r.languages);
        testsupport::TempDir out;
        const testsupport::ProgramRun run = testsupport::runCommand(
            std::string(WUMPET_SCREENGALLERY) + " --data " + BUNDLE + " --out " + out.path() + " --sizes " + r.sizes +
            " --languages " + r.languages + " --routes " + r.routes + " --jobs 4");
        std::stringstream report;
        report << std::ifstream(out.file("report.txt")).rdbuf();
        EXPECT_EQ(0, run.exit) << report.str() << run.err;
        EXPECT_NE(std::string::npos, report.str().find("worst contrast")) << report.str();
    }
}

} // namespace
