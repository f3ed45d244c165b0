// GameScene: swipes. Each move of a finger that owns no gadget adds a straight piece to that
// finger's trail, and every live piece of the trail is tested against the ropes again, so a rope
// that swings into the fresh part of a trail is cut at the finger's next move. The trail fades
// in 0.1 s and is drawn as a white ribbon along a curve through its pieces.
#include <algorithm>
#include <cmath>
#include <vector>

#include <GLES2/gl2.h>

#include "framework/media/SoundMgr.h"
#include "graphics/Drawing.h"
#include "math/Geometry.h"
#include "math/MoveVariable.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/Animation.h"
#include "progress/Achievement.h"
#include "scene/FingerCut.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;

namespace {

// Half the sides of a grab's squares that no swipe may cut through.
constexpr float WHEEL_ZONE = 60.0f;
constexpr float GUN_ZONE = 30.0f;
// A trail piece fades from alpha 1 at this rate a second.
constexpr float TRAIL_FADE = 10.0f;

// The two segments cross or touch. Segments on one line touch only where they overlap: a
// finger moving along a rope's line far from the rope, or not moving at all, cuts nothing there.
bool segmentsTouch(Vector a, Vector b, Vector p, Vector q)
{
    if (std::max(a.x, b.x) < std::min(p.x, q.x) || std::max(p.x, q.x) < std::min(a.x, b.x) ||
        std::max(a.y, b.y) < std::min(p.y, q.y) || std::max(p.y, q.y) < std::min(a.y, b.y))
        return false;
    return lineInLine(a.x, a.y, b.x, b.y, p.x, p.y, q.x, q.y);
}

bool touchesSquare(Vector a, Vector b, Vector centre, float half)
{
    return lineInRect(a.x, a.y, b.x, b.y, centre.x - half, centre.y - half, 2 * half, 2 * half);
}

// The sound of a cut rope, by how far it is stretched.
void playCutSound(Bungee* rope)
{
    if (soundMgr)
        soundMgr->play(SET_SND_ROPE_BLEAK1 + std::clamp(rope->stretchLevel, 0, 3), 0, 1.0f);
}

} // namespace

void GameScene::swipe(Vector w, int touchIndex)
{
    YArray<FingerCut>* trail = fingerCuts[touchIndex];
    FingerCut* piece = FingerCut::create();
    piece->start = touchPos[touchIndex];
    piece->end = w;
    piece->color = scenekit::WHITE;
    trail->addObject(piece);
    if (inputLocked)
        return;
    int cuts = 0;
    for (int i = 0; i < trail->count(); i++)
        if (FingerCut* c = trail->objectAtIndex(i))
            cuts += cutWithLine1OrLine2Immediate(c->start, c->end, false);
    ropesCut += cuts;
}

int GameScene::cutWithLine1OrLine2Immediate(Vector a, Vector b, bool immediate)
{
    int count = 0;
    const Vector middle{(a.x + b.x) / 2, (a.y + b.y) / 2};

    // A candy keeps the rope segments that end at its point when the swipe passes right by it.
    auto guarded = [this, middle](ConstraintedPoint* p, ConstraintedPoint* q) {
        for (int i = 0; candies && i < candies->count(); i++) {
            Candy* candy = candies->objectAtIndex(i);
            ConstraintedPoint* point = candy ? getCandyMatPoint(candy->candyIndex) : nullptr;
            if (!point || (point != p && point != q))
                continue;
            const double dx = static_cast<double>(middle.x) - point->pos.x;
            const double dy = static_cast<double>(middle.y) - point->pos.y;
            if (std::sqrt(dx * dx + dy * dy) < candy->bb.w / 2)
                return true;
        }
        return false;
    };
    auto cutAt = [&count, immediate](Bungee* rope, int segment) {
        count++;
        playCutSound(rope);
        rope->setCut(segment);
        if (immediate) {
            rope->cutTime = 0;
            rope->removePart(segment);
        }
    };
    // Calls cut(i) for each segment i of the rope the swipe crosses and no candy guards, until
    // cut returns true.
    auto eachCrossedSegment = [&a, &b, &guarded](Bungee* rope, auto cut) {
        const int n = rope->parts->count();
        for (int i = 0; i + 1 < n; i++) {
            ConstraintedPoint* p = rope->parts->objectAtIndex(i);
            ConstraintedPoint* q = rope->parts->objectAtIndex(i + 1);
            if (p && q && segmentsTouch(a, b, p->pos, q->pos) && !guarded(p, q) && cut(i))
                return;
        }
    };

    for (int g = 0; grabs && g < grabs->count(); g++) {
        Grab* grab = grabs->objectAtIndex(g);
        Bungee* rope = grab ? grab->rope : nullptr;
        if (!rope || rope->cut != -1 || (rope->isUnBreakable() && !powers.any()) || rope->parts->count() < 2)
            continue;
        // A swipe through a grab's wheel, gun or kick zone cuts nothing of its rope.
        const Vector centre{grab->x, grab->y};
        if ((grab->wheel && touchesSquare(a, b, centre, WHEEL_ZONE)) ||
            ((grab->gun || grab->kickable) && touchesSquare(a, b, centre, GUN_ZONE)))
            continue;
        eachCrossedSegment(rope, [&](int i) {
            cutAt(rope, i);
            if (grab->gun && grab->gunCup && grab->gunCup->getTimeline(1))
                grab->gunCup->playTimeline(1);
            return true; // once per call
        });
    }

    Bungee* rope = connectingRope;
    if (rope && (connectingRopeBreakable || powers.any()) && rope->cut == -1 && rope->parts->count() >= 2) {
        // Every crossing counts; the parts go only after the walk, so it sees the whole rope.
        std::vector<int> cutSegments;
        eachCrossedSegment(rope, [&](int i) {
            count++;
            playCutSound(rope);
            rope->setCut(i);
            cutSegments.push_back(i);
            return false;
        });
        if (immediate && !cutSegments.empty()) {
            rope->cutTime = 0;
            // From the tail end, so that the earlier indices still name their segments.
            for (auto it = cutSegments.rbegin(); it != cutSegments.rend(); ++it)
                rope->removePart(*it);
        }
    }

    if (count > 0)
        acRopesCutted500->increment(count);
    return count;
}

void GameScene::onFlyTail(Vector from, Vector to, int touchIndex)
{
    if (touchIndex < 0 || touchIndex >= 5 || !fingerCuts[touchIndex])
        return;
    FingerCut* piece = FingerCut::create();
    piece->start = from;
    piece->end = to;
    piece->color = scenekit::WHITE;
    fingerCuts[touchIndex]->addObject(piece);
}

void GameScene::fadeCutTrails(float dt)
{
    for (YArray<FingerCut>* trail : fingerCuts) {
        for (int i = 0; trail && i < trail->count();) {
            FingerCut* piece = trail->objectAtIndex(i);
            if (!piece || moveVariableToTarget(&piece->color.a, 0, TRAIL_FADE, dt))
                trail->removeObjectAtIndex(i);
            else
                i++;
        }
    }
}

void GameScene::drawCuts()
{
    std::vector<Vector> points;
    std::vector<Vector> vertices;
    for (YArray<FingerCut>* trail : fingerCuts) {
        points.clear();
        for (int i = 0; trail && i < trail->count(); i++) {
            FingerCut* piece = trail->objectAtIndex(i);
            if (!piece)
                continue;
            if (points.empty())
                points.push_back(piece->start);
            points.push_back(piece->end);
        }
        cutRibbon(points, vertices);
        if (!vertices.empty())
            drawSolidPolygonWOBorder(vertices.data(), static_cast<int>(vertices.size()), scenekit::WHITE, GL_TRIANGLE_STRIP);
    }
}
