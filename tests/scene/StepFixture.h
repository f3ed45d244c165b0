#pragma once
// The scene's step in a test: the scene fixture with the creature's art at its real 480 × 300 (its
// mouth, a 50 px line, then lies at the creature's position), the ad events and achievements
// written down, and maps of a candy over the creature. Header only; scene tests only.
#include <string>
#include <vector>

#include "game/AdEvents.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/Wumpet.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "progress/Achievement.h"
#include "support/RecordingGameService.h"
#include "scene/SceneFixture.h"
#include "scene/SceneIds.h"
#include "scene/SceneAccess.h"

namespace scenetest {

// The creature at (320, 800) and a candy on a rope 120 px below its grab, 400 px above the
// creature, with a star on its fall line.
inline std::vector<std::string> candyOverCreature(int candyX = 160)
{
    const std::string x = std::to_string(candyX);
    return {MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"" + x + "\" y=\"200\"/>",
            "<grab x=\"" + x + "\" y=\"140\" radius=\"-1\" length=\"30\" candyNumber=\"first\"/>",
            "<star x=\"" + x + "\" y=\"300\"/>"};
}

class StepTest : public SceneTest {
protected:
    testsupport::AchievementRecord achievements;
    StepTest()
    {
        res()->add(SET_IMG_WUMPET_ORIGINAL_PARTS, RES_TYPE_IMAGE,
                   testsupport::makeSizedAtlas(SET_IMG_WUMPET_ORIGINAL_PARTS,
                                               std::vector<testsupport::QuadArt>(
                                                   size_t(testsupport::catalogueQuads(SET_IMG_WUMPET_ORIGINAL_PARTS)),
                                                   testsupport::QuadArt{40, 40}),
                                               Vector{480, 300}));
        setAdEventSink([this](int event) { adEvents.push_back(event); });
    }
    ~StepTest() override { setAdEventSink(nullptr); }

    // The rope of grab g cut at its first segment, as a swipe would.
    static void cutRope(GameScene* scene, int g) { levelCore(scene).grabs->objectAtIndex(g)->rope->setCut(0); }

    int plays(int id) { return sound.sounds->plays(id); }

    // Holds the candy of the slot where it is, at rest and weightless, for the test's frames.
    static void hold(GameScene* scene, int slot, Vector at)
    {
        ConstraintedPoint* p = scene->getCandyMatPoint(slot);
        p->pos = at;
        p->prevPos = at;
        p->disableGravity = true;
    }
    static bool playing(Wumpet* w, int scene) { return w->currentPack && w->currentPack->isTimelineAtIndexPlaying(scene); }

    std::vector<int> adEvents;
};

} // namespace scenetest
