// Films read back by the game's film reader: the portrait drawing turned a quarter
// counter-clockwise, the sound track present, the same bytes on every run.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>

#include "BundleError.h"
#include "FilmEncoder.h"
#include "FilmStories.h"
#include "Picture.h"
#include "platform/movie/FilmReader.h"
#include "support/TempDir.h"

namespace {

// A white bar along the top of the portrait drawing, a red block in its bottom-left corner.
bundle::FilmDef markedFilm()
{
    bundle::FilmDef def;
    def.width = 96;
    def.height = 64;
    def.framesPerSecond = 12;
    def.frames = 12;
    def.drawPortrait = [](cairo_t* cr, int) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 0, 0, 64, 16);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 0, 80, 16, 16);
        cairo_fill(cr);
    };
    for (int i = 0; i < 44100; ++i)
        def.sound.push_back(float(0.5 * std::sin(2 * 3.141592653589793 * 440 * i / 44100.0)));
    return def;
}

TEST(FilmEncoder, ThePortraitDrawingLiesTurnedInTheLandscapePicture)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("intro_640_960.mp4");
    bundle::encodeFilm(path, markedFilm());

    platform::movie::FilmReader reader;
    ASSERT_TRUE(reader.open(path, false));
    EXPECT_EQ(96, reader.width());
    EXPECT_EQ(64, reader.height());
    platform::movie::FilmPicture picture;
    int pictures = 0;
    while (reader.next(picture, -1) == platform::movie::FilmReader::Read::Picture) {
        if (pictures++ > 0)
            continue;
        auto at = [&](int x, int y, int c) { return int(picture.rgba[(size_t(y) * 96 + size_t(x)) * 4 + size_t(c)]); };
        // The portrait's top is the picture's left edge; its bottom-left corner the bottom-right.
        EXPECT_GT(at(6, 32, 1), 200) << "no white bar on the left";
        EXPECT_LT(at(40, 32, 1), 40) << "the middle is not black";
        EXPECT_GT(at(88, 58, 0), 180);
        EXPECT_LT(at(88, 58, 1), 60) << "no red block at the bottom right";
    }
    EXPECT_EQ(12, pictures);

    platform::movie::FilmSound sound;
    ASSERT_TRUE(platform::movie::FilmReader::readSound(path, false, sound));
    EXPECT_NEAR(1.0, sound.seconds(), 0.1);
}

TEST(FilmEncoder, SameBytesEveryTimeAndFaultsNameTheFile)
{
    testsupport::TempDir dir;
    bundle::encodeFilm(dir.file("a.mp4"), markedFilm());
    bundle::encodeFilm(dir.file("b.mp4"), markedFilm());
    EXPECT_EQ(testsupport::readFile(dir.file("a.mp4")), testsupport::readFile(dir.file("b.mp4")));

    bundle::FilmDef odd = markedFilm();
    odd.width = 95;
    try {
        bundle::encodeFilm(dir.file("odd.mp4"), odd);
        FAIL();
    } catch (const bundle::BundleError& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("odd.mp4")) << e.what();
    }
    EXPECT_THROW(bundle::encodeFilm("/no/such/folder/x.mp4", markedFilm()), bundle::BundleError);
}

} // namespace

namespace {

// The stories are drawn by the art code: a few of their pictures, not the whole film.
TEST(FilmStories, PicturesOfTheStoryFillTheCanvasAndMove)
{
    const std::string art = std::string(WUMPET_SOURCE_DIR) + "/data/art";
    auto picture = [&](const std::string& story, double t, int w, int h) {
        bundle::Picture p(w, h);
        cairo_t* cr = p.newContext();
        bundle::drawStory(cr, story, t, w, h, art);
        cairo_destroy(cr);
        p.flush();
        return p;
    };
    for (const char* story : {"intro", "outro"}) {
        SCOPED_TRACE(story);
        const bundle::Picture a = picture(story, 2.0, 160, 240), b = picture(story, 13.0, 160, 240);
        int changed = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 160; ++x) {
                ASSERT_EQ(0xffu, a.at(x, y) >> 24) << "a film picture is opaque";
                changed += a.at(x, y) != b.at(x, y);
            }
        EXPECT_GT(changed, 160 * 240 / 50) << "the story does not move";
        // The tablet canvas is filled too.
        const bundle::Picture tablet = picture(story, 2.0, 192, 256);
        EXPECT_EQ(0xffu, tablet.at(0, 0) >> 24);
        EXPECT_EQ(0xffu, tablet.at(191, 255) >> 24);
        EXPECT_GE(bundle::storyLength(story), 15.0);
        EXPECT_LE(bundle::storyLength(story), 30.0);
    }
    EXPECT_THROW(bundle::storyLength("sequel"), bundle::BundleError);
}

} // namespace
