#pragma once
// The gadgets in the level's step: the step fixture with the gadgets' and effects' art, and small
// helpers to play a fixture map to its outcome. Header only; scene tests only.
#include <string>
#include <vector>

#include "game/elements/Candy.h"
#include "game/physics/ConstraintedPoint.h"
#include "scene/StepFixture.h"
#include "support/LevelArt.h"
#include "support/LevelFixture.h"

namespace scenetest {

constexpr int GADGET_CUT_FRAME = 30;

class GadgetStepTest : public StepTest {
protected:
    GadgetStepTest()
    {
        testsupport::installGadgets(res());
        testsupport::installEffects(res());
        // The rocket's body in its frame, as the game's art draws it: the catch box, turned with
        // the rocket about the frame's centre, stays on the rocket.
        for (const testsupport::ArtRow& row : testsupport::levelArtRows())
            if (row.id == SET_IMG_OBJ_ROCKET)
                res()->add(row.id, RES_TYPE_IMAGE, testsupport::makeSizedAtlas(row.id, row.quads, row.frame));
    }

    // Plays the map until its result arrives (or `limit` frames), cutting rope 0 at cutFrame
    // unless it is -1.
    testsupport::SceneRun play(const std::vector<std::string>& objects, int cutFrame = GADGET_CUT_FRAME,
                               int limit = 900)
    {
        GameScene* scene = loaded(mapOf(objects));
        testsupport::SceneRun run(scene, &screen);
        if (cutFrame >= 0)
            run.at(cutFrame, [](GameScene* s) { cutRope(s, 0); });
        run.runToResult(limit);
        return run;
    }

    // Puts the candy point of `slot` at p, having moved by d in its last step.
    static void placeCandy(GameScene* scene, int slot, Vector p, Vector d)
    {
        ConstraintedPoint* point = scene->getCandyMatPoint(slot);
        point->pos = p;
        point->prevPos = Vector{p.x - d.x, p.y - d.y};
        point->posDelta = d;
        point->v = Vector{d.x * 60, d.y * 60};
        Candy* candy = scene->candies->objectAtIndex(slot);
        candy->x = p.x;
        candy->y = p.y;
        // Its box where a draw would put it.
        candy->syncDrawState();
    }
};

} // namespace scenetest
