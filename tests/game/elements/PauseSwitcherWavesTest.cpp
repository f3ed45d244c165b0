// The pause switch's overlay: its tint and timelines at 80 % speed, the batches of waves from the
// four screen edges and their removal; the tutorial text and picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/YString.h"
#include "game/elements/PauseSwitcherWaves.h"
#include "game/elements/Tutorials.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/particles/ParticleRandom.h"
#include "graphics/text/Font.h"
#include "graphics/timeline/Timeline.h"
#include "support/FixedStep.h"
#include "support/LevelCanvas.h"

namespace {

// Checks the pause overlay by stepping it with chosen times and looking at its children, colour
// and timer, and the tutorial elements by creating them from packed resource and quad numbers. The
// delegate stores finished timelines in order, which lets a test see what the overlay passes on to
// its owner. Wave places come from the shared decoration stream, so the tests that depend on them
// seed it before making an overlay. A last fixture draws the overlay on a canvas and reads pixels
// back.
class RecordingDelegate : public TimelineDelegate {
public:
    void timelineFinished(Timeline* t) override { finished.push_back(t); }
    std::vector<Timeline*> finished;
};

class PauseSwitcherWavesTest : public testsupport::EffectsTest {
protected:
    PauseSwitcherWavesTest()
    {
        // Waves are placed from this shared stream; a fixed seed keeps a test independent of
        // whatever ran before it.
        ParticleRandom::decoration().seed(11);
        // A wave scene that would go round for ever unless the overlay plays it once.
        FlashAnimation::createWithResNoClone(SET_FX_PAUSE_SWITCHER_WAVE)->getTimeline(0)->setTimelineLoopType(LOOP_REPLAY);
        overlay = PauseSwitcherWaves::allocAndAutorelease()->initWith(&delegate);
    }
    // The waves now on the overlay (its first child is the tint).
    std::vector<BaseElement*> waves()
    {
        std::vector<BaseElement*> list;
        // Starts at 1 to leave out the tint. A slot can be null once its wave has been removed, so
        // childrenCount() may exceed the number of waves returned.
        for (int i = 1; i < overlay->childrenCount(); i++)
            if (BaseElement* c = overlay->getChild(i))
                list.push_back(c);
        return list;
    }

    RecordingDelegate delegate;
    PauseSwitcherWaves* overlay;
};

TEST_F(PauseSwitcherWavesTest, CoversTheScreenAdditively)
{
    EXPECT_EQ(overlay->width, ScreenSizeMgr::FULL_SCREEN.x);
    EXPECT_EQ(overlay->height, ScreenSizeMgr::FULL_SCREEN.y);
    EXPECT_EQ(overlay->blendingMode, BLENDING_ADDITIVE);
    BaseElement* tint = overlay->getChild(0);
    ASSERT_NE(tint, nullptr);
    EXPECT_FLOAT_EQ(tint->scaleX, ScreenSizeMgr::FULL_SCREEN.x / 64);
    EXPECT_FLOAT_EQ(tint->scaleY, ScreenSizeMgr::FULL_SCREEN.y / 96);
    ASSERT_NE(tint->getChild(0), nullptr);
    EXPECT_EQ(tint->getChild(0)->blendingMode, BLENDING_ADDITIVE);
}

TEST_F(PauseSwitcherWavesTest, TimelinesRunAtEightyPercentAndReportToTheScene)
{
    overlay->playTimeline(0);
    // Playing the timeline applies its first key frame at once, before any update.
    EXPECT_EQ(overlay->color.a, 0);
    overlay->update(0.1f);
    EXPECT_LT(overlay->color.a, 1) << "0.08 s of a 0.1 s fade";
    // Together 0.13 s, which at 80 % is 0.104 s of timeline time and so just past the 0.1 s fade.
    overlay->update(0.03f);
    EXPECT_EQ(overlay->color.a, 1);
    ASSERT_EQ(delegate.finished.size(), 1u);
    EXPECT_EQ(delegate.finished[0], overlay->getTimeline(0));

    overlay->stopAllTimelines();
    overlay->playTimeline(1);
    overlay->update(0.13f);
    EXPECT_EQ(overlay->color.a, 0);
    ASSERT_EQ(delegate.finished.size(), 2u);
    EXPECT_EQ(delegate.finished[1], overlay->getTimeline(1));
}

TEST_F(PauseSwitcherWavesTest, ABatchOfWavesRisesFromEveryEdgeOnceTheTimerPassesEightTenths)
{
    // The comparison is strict: 0.8 s makes nothing, and one more step of 1/60 s brings the timer
    // to about 0.817 s and releases the batch.
    overlay->update(0.8f);
    EXPECT_TRUE(waves().empty()) << "at 0.8 s exactly, not yet";
    overlay->update(kStep);
    const std::vector<BaseElement*> batch = waves();
    ASSERT_EQ(batch.size(), 26u);
    EXPECT_EQ(overlay->waveTimer, 0);

    const float w = overlay->width, h = overlay->height;
    // A wave is counted only if its rotation and its edge agree, for example 90 degrees at x = 0.
    // Since 5 + 5 + 8 + 8 = 26, the totals below also show that no wave was left uncounted.
    int bottom = 0, top = 0, left = 0, right = 0;
    for (BaseElement* wave : batch) {
        EXPECT_EQ(wave->anchor, CENTER);
        EXPECT_EQ(wave->parentAnchor, LEFT | TOP);
        EXPECT_GE(wave->x, 0);
        EXPECT_LE(wave->x, w);
        EXPECT_GE(wave->y, 0);
        EXPECT_LE(wave->y, h);
        Timeline* scene = wave->getTimeline(0);
        ASSERT_NE(scene, nullptr);
        // The fixture set this scene to replay. It has to be reset, because a looping scene would
        // not finish and its wave would stay on the overlay.
        EXPECT_EQ(scene->timelineLoopType, LOOP_NONE);
        EXPECT_EQ(scene->delegate, static_cast<TimelineDelegate*>(overlay));
        EXPECT_TRUE(wave->isTimelineAtIndexPlaying(0));
        if (wave->rotation == 0 && wave->y == h)
            bottom++;
        else if (wave->rotation == 180 && wave->y == 0)
            top++;
        else if (wave->rotation == 90 && wave->x == 0)
            left++;
        else if (wave->rotation == -90 && wave->x == w)
            right++;
    }
    EXPECT_EQ(bottom, 5);
    EXPECT_EQ(top, 5);
    EXPECT_EQ(left, 8);
    EXPECT_EQ(right, 8);
}

TEST_F(PauseSwitcherWavesTest, ALongStepMakesOneBatch)
{
    // The step holds three periods of 0.8 s, yet the timer returns to 0 instead of keeping the
    // remainder. The 26 waves are still there afterwards, so the long step was not also spent on
    // their 0.625 s scenes.
    overlay->update(2.5f);
    EXPECT_EQ(waves().size(), 26u);
    EXPECT_EQ(overlay->waveTimer, 0);
}

TEST_F(PauseSwitcherWavesTest, WavesRemoveThemselves)
{
    overlay->update(0.81f);
    ASSERT_EQ(waves().size(), 26u);
    // A wave's scene lasts 0.5 s at 80 %: 0.625 s.
    for (int i = 0; i < 36; i++)
        overlay->update(kStep);
    EXPECT_EQ(waves().size(), 26u) << "0.6 s";
    for (int i = 0; i < 3; i++)
        overlay->update(kStep);
    EXPECT_TRUE(waves().empty()) << "0.65 s";

    // Ten seconds of batches. A wave lives 0.625 s and batches are more than 0.8 s apart, so two
    // batches do not overlap. The child count stays within the tint plus 26, which means freed
    // slots are used again.
    size_t most = 0;
    for (int i = 0; i < 600; i++) {
        overlay->update(kStep);
        most = std::max(most, waves().size());
    }
    EXPECT_EQ(most, 26u);
    EXPECT_LE(overlay->childrenCount(), 27);
}

TEST_F(PauseSwitcherWavesTest, WithoutTheWaveArtNoWaves)
{
    // The overlay was built while the art was present, so the art disappears between its creation
    // and its first batch.
    res()->remove(SET_FX_PAUSE_SWITCHER_WAVE);
    overlay->update(1.0f);
    EXPECT_TRUE(waves().empty());
}

TEST_F(PauseSwitcherWavesTest, ReseededTheWavesComeAtTheSamePlaces)
{
    // Builds a fresh overlay from a fresh seed and lists x and y of its single batch. No wave has
    // been removed yet, so the children need no null check here.
    auto places = [this] {
        ParticleRandom::decoration().seed(99);
        PauseSwitcherWaves* o = PauseSwitcherWaves::allocAndAutorelease()->initWith(&delegate);
        o->update(1.0f);
        std::vector<float> xy;
        for (int i = 1; i < o->childrenCount(); i++)
            xy.insert(xy.end(), {o->getChild(i)->x, o->getChild(i)->y});
        return xy;
    };
    EXPECT_EQ(places(), places());
}

// ---- tutorials

class Tutorials : public testsupport::EffectsTest {};

TEST_F(Tutorials, ImageShowsItsQuadAndTextUsesTheGivenFont)
{
    // tutorial04: quad 3.
    TutorialImage* image = TutorialImage::createWithQuad((SET_IMG_TUTORIAL_SIGNS << 16) | 3);
    EXPECT_EQ(image->texture, textureForResource(SET_IMG_TUTORIAL_SIGNS));
    EXPECT_EQ(image->quadToDraw, 3);
    EXPECT_EQ(image->width, 40);
    EXPECT_EQ(image->anchor, CENTER);
    // tutorial12 names a quad the art lacks: an empty picture, no crash.
    TutorialImage* missing = TutorialImage::createWithQuad((SET_IMG_TUTORIAL_SIGNS << 16) | 11);
    EXPECT_EQ(missing->quadToDraw, 11);

    Font* font = Font::allocAndAutorelease();
    font->initWithVariableSizeCharscharMapFileKerning(YString::createWithUtf8("ab", -1),
                                                      testsupport::makeAtlas({SET_FNT_SMALL_FONT, 2, 10, 20}), nullptr);
    // The font is registered first so that the text gets it through the resource lookup, as a
    // FontGeneric.
    res()->add(SET_FNT_SMALL_FONT, RES_TYPE_FONT, font);
    TutorialText* text = TutorialText::createWithFont(static_cast<FontGeneric*>(res()->getResource(SET_FNT_SMALL_FONT)));
    EXPECT_EQ(text->font, font);
    text->setString(YString::createWithUtf8("ab", -1));
    EXPECT_GT(text->width, 0);
}
} // namespace

namespace {

class PauseSwitcherCanvasTest : public testsupport::EffectsCanvasTest {
protected:
    RecordingDelegate delegate;
};

TEST_F(PauseSwitcherCanvasTest, TheTintCoversTheScreenOnceItHasAppeared)
{
    PauseSwitcherWaves* overlay = PauseSwitcherWaves::allocAndAutorelease()->initWith(&delegate);
    overlay->playTimeline(0);
    overlay->draw();
    EXPECT_TRUE(testsupport::pixelNear(testsupport::Pixel{0, 0, 0, 255}, gl.pixel(5, 5))) << "transparent at first";
    // 0.2 s at 80 % is 0.16 s, past the 0.1 s fade, but short of the 0.8 s that would bring waves.
    // Any light in the pixels below is therefore the tint's, added to the black already drawn.
    overlay->update(0.2f);
    overlay->draw();
    for (const auto& p : {std::make_pair(1, 1), std::make_pair(32, 48), std::make_pair(62, 94)}) {
        const testsupport::Pixel c = gl.pixel(p.first, p.second);
        EXPECT_GT(c.r + c.g + c.b, 0) << "pixel " << p.first << ", " << p.second;
    }
}

} // namespace
