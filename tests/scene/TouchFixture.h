#pragma once
// Fingers on a loaded level: the scene fixture with the gadgets' art (their hit boxes follow it),
// achievements recorded from nothing, and fingers that go down, move and lift in scene points.
// The V: a candy hung from two grabs over the creature, both ropes running from (160, 200) and
// (480, 200) to the candy at (320, 400). Header only; scene tests only.
#include <string>
#include <vector>

#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "progress/Achievement.h"
#include "support/RecordingGameService.h"
#include "scene/FingerCut.h"
#include "scene/SceneFixture.h"
#include "scene/SceneIds.h"
#include "scene/SceneAccess.h"

namespace scenetest {

// The V's objects, in map units (half the scene's).
inline std::vector<std::string> vObjects()
{
    return {MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"160\" y=\"200\"/>",
            "<grab x=\"80\" y=\"100\" radius=\"-1\" length=\"120\" candyNumber=\"first\"/>",
            "<grab x=\"240\" y=\"100\" radius=\"-1\" length=\"120\" candyNumber=\"first\"/>"};
}

// The V with more objects.
inline std::string vMap(const std::vector<std::string>& more = {})
{
    std::vector<std::string> objects = vObjects();
    objects.insert(objects.end(), more.begin(), more.end());
    return mapOf(objects);
}

class TouchTest : public SceneTest {
protected:
    testsupport::AchievementRecord achievements;
    TouchTest()
    {
        testsupport::installGadgets(res());
        testsupport::installEffects(res());
        res()->add(sceneres::SET_IMG_OBJ_MAGNET_SWITCHER, RES_TYPE_IMAGE,
                   testsupport::makeAtlas({sceneres::SET_IMG_OBJ_MAGNET_SWITCHER,
                                           testsupport::catalogueQuads(sceneres::SET_IMG_OBJ_MAGNET_SWITCHER), 64, 96}));
        // The switches' presses and the magnet's shine, with their scenes.
        res()->add(sceneres::SET_FX_PAUSE_SWITCHER_ANI, RES_TYPE_ELEMENT,
                   namedTree(sceneres::SET_FX_PAUSE_SWITCHER_ANI, 2));
        res()->add(sceneres::SET_FX_MAGNET_EFFECT, RES_TYPE_ELEMENT, namedTree(sceneres::SET_FX_MAGNET_EFFECT, 3));
    }


    // A loaded level that takes touches (no intro: the fixture's level is no pack's first).
    GameScene* level(const std::string& xml)
    {
        GameScene* s = loaded(xml);
        EXPECT_EQ(SceneState::Play, levelCore(s).sceneState) << "the level takes touches";
        scene = s;
        return s;
    }

    bool down(float x, float y, int finger = 0) { return scene->processTouchDown(x, y, finger); }
    bool move(float x, float y, int finger = 0) { return scene->processTouchMove(x, y, finger); }
    bool up(float x, float y, int finger = 0) { return scene->processTouchUp(x, y, finger); }

    // Down at the first point, a move to each later one, up at the last.
    void stroke(const std::vector<Vector>& points, int finger = 0)
    {
        down(points.front().x, points.front().y, finger);
        for (size_t i = 1; i < points.size(); i++)
            move(points[i].x, points[i].y, finger);
        up(points.back().x, points.back().y, finger);
    }

    Grab* grab(int i) { return levelCore(scene).grabs->objectAtIndex(i); }
    Bungee* rope(int i) { return grab(i)->rope; }
    bool isCut(Bungee* r) { return r->cut != -1; }
    // A rope as loaded hangs in a zigzag; this lays its points evenly on the line from its head
    // to its tail, at rest, so that a test knows which segment a swipe crosses.
    Bungee* straight(Bungee* r)
    {
        const int n = r->parts->count();
        const Vector a = r->parts->objectAtIndex(0)->pos;
        const Vector b = r->parts->objectAtIndex(n - 1)->pos;
        for (int i = 1; i + 1 < n; i++) {
            ConstraintedPoint* p = r->parts->objectAtIndex(i);
            const float t = static_cast<float>(i) / static_cast<float>(n - 1);
            p->pos = Vector{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            p->prevPos = p->pos;
        }
        return r;
    }
    int trailLength(int finger) { return levelCore(scene).fingerCuts[finger]->count(); }
    int plays(int id) { return sound.sounds->plays(id); }

    GameScene* scene = nullptr;
};

} // namespace scenetest
