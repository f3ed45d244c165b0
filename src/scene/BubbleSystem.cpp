// The bubbles. Walks read a list's count once and its entries by index.
#include "scene/BubbleSystem.h"

#include "framework/media/SoundMgr.h"
#include "game/Camera2D.h"
#include "game/elements/Bubble.h"
#include "game/elements/Candy.h"
#include "game/Weight.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/Animation.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/timeline/Timeline.h"
#include "progress/Achievement.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/StateWriter.h"
#include "scene/WeightRules.h"

using namespace sceneres;
using namespace scenekit;

namespace {

constexpr int SET_IMG_OBJ_BUBBLE_POP = 122;

constexpr float BUBBLE_BOX = 120.0f;
// Up is negative y. For a weight the lift is used up at a climb of 490, as -35 + 490 / 14 = 0.
constexpr float BUBBLE_LIFT = -35;
constexpr float BUBBLE_DAMPING = 14;
constexpr int BUBBLE_PICTURE = 3; // a weight's child

// The bubble's catch box: lower bounds in, upper bounds out.
bool inBubbleBox(Bubble* b, float x, float y)
{
    // Half the side of the box. With a bubble at x = 100, an element at 40 is caught and one at
    // 160 is not.
    constexpr float BUBBLE_HALF = 60;
    return x >= b->x - BUBBLE_HALF && x < b->x + BUBBLE_HALF && y >= b->y - BUBBLE_HALF && y < b->y + BUBBLE_HALF;
}

} // namespace

// Connects the bubbles to the rest of the level: the offers answer other systems' questions, the
// listeners react to what happens to candies and weights. Several callbacks capture this object,
// so it has to live as long as they can be called.
BubbleSystem::BubbleSystem(GameScene& scene) : ElementListSystem(scene)
{
    LevelEvents& events = core(scene).events;
    events.airCarried.offer(&list_);
    events.candyAloft.offer<&BubbleSystem::holdsCandy>(this);
    events.candyFreed.listen([this](int slot) {
        Candy* c = candyAt(slot);
        // popCandyBubble plays its sound and burst for any candy it finds, so the test for a
        // bubble has to be made here.
        if (c && c->bubble)
            popCandyBubble(slot);
    });
    events.candyPinned.listen([this](int slot, Vector at) {
        Candy* c = candyAt(slot);
        if (!c || !c->bubble)
            return;
        // The bubble is let go by hand rather than through popCandyBubble, because the burst
        // belongs at the given point and not at the candy's own position.
        c->bubble = nullptr;
        if (c->bubbleAnimation)
            c->bubbleAnimation->visible = false;
        popBubbleAtXY(at.x, at.y);
    });
    events.pausedRunning.listen([this](bool running) {
        forEach(core(scene_).candies, [running](Candy* candy) {
            if (candy->bubble)
                setUpdating(candy->bubbleAnimation, running);
        });
        core(scene_).events.weights.each([running](Weight* w) {
            // The weight itself decides whether a pause stops its bubble's picture; for candies a
            // bubble is reason enough.
            if (w->pauseHoldsBubble())
                setUpdating(w->getChild(BUBBLE_PICTURE), running);
        });
    });
    events.weightMade.listen([](Weight* w) { addPicture(w); });
    events.weightSteps.listen<&BubbleSystem::liftWeight>(this);
    events.weightAloft.offer<&BubbleSystem::holdsWeight>(this);
}

// Gives a new weight its looping picture of 13 frames, 0.65 seconds a round. It stays hidden until
// stage catches the weight, and is found again by its child id.
void BubbleSystem::addPicture(Weight* weight)
{
    Animation* bubble = Animation::createWithResID(SET_IMG_OBJ_BUBBLE_FLIGHT);
    bubble->playTimeline(bubble->addAnimationDelayLoopFirstLast(0.05f, LOOP_REPLAY, QUAD(SET_IMG_OBJ_BUBBLE_FLIGHT, 0),
                                                                QUAD(SET_IMG_OBJ_BUBBLE_FLIGHT, 12)));
    bubble->setPos(Vector{0, 0});
    bubble->setAnchors(CENTER);
    bubble->visible = false;
    weight->addChildwithID(bubble, BUBBLE_PICTURE);
}

bool BubbleSystem::holdsWeight(const Weight* weight) const
{
    return weight->inBubble;
}

void BubbleSystem::liftWeight(Weight* weight, float step)
{
    if (!weight->inBubble)
        return;
    // Used without a null test: stage puts a weight into a bubble only when it has a point.
    ConstraintedPoint* p = weight->point;
    // Each part works against the speed: a weight drifting at (28, 0) gets (-2, -35), so the
    // sideways drift dies away while it rises.
    p->applyImpulseDelta(Vector{-p->v.x / BUBBLE_DAMPING, BUBBLE_LIFT - p->v.y / BUBBLE_DAMPING}, step);
}

// Takes a point already in world coordinates, unlike touchCandies. Returning true from the
// callback ends the walk, so one touch pops one bubble at most.
bool BubbleSystem::touchWeights(Vector w)
{
    return core(scene_).events.weights.any([&](Weight* weight) {
        if (!weight->live() || !weight->inBubble || !weight->point || !inBox(w, weight->point->pos, BUBBLE_BOX))
            return false;
        weight->inBubble = false;
        if (BaseElement* picture = weight->getChild(BUBBLE_PICTURE))
            picture->visible = false;
        popBubbleAtXY(weight->x, weight->y);
        acBubblesPopped50->increment(1);
        return true;
    });
}

// Null for a slot outside 0 to 6, for an empty slot and before the candies exist, so callers need
// just one test.
Candy* BubbleSystem::candyAt(int slot) const
{
    return slot >= 0 && slot <= 6 && core(scene_).candies ? core(scene_).candies->objectAtIndex(slot) : nullptr;
}

bool BubbleSystem::holdsCandy(int slot) const
{
    Candy* c = candyAt(slot);
    return c && c->bubble;
}

void BubbleSystem::load(XMLNode* object)
{
    Bubble* bubble = Bubble::create(core(scene_).levelRandom);
    bubble->bb = Rectangle{25, 25, 114, 114};
    const Vector at = floatPosition(object);
    placeAt(bubble, at);
    bubble->showBB = false;
    // Read before the bubble is added, so the first bubble gets index 0.
    bubble->bubbleIndex = list_->count();
    list_->addObject(bubble);
    calculateTopLeft(bubble);
}

// Lets each free bubble look for a candy first and for a weight after that. Setting taken ends the
// search, so a bubble is spent on one element, and among candies the lowest slot wins.
void BubbleSystem::stage(float dt, float)
{
    each(list_, [&](Bubble* b) {
        b->update(dt, -1);
        // A spent or switched off bubble has been updated by now; it just catches nothing.
        if (b->taken || core(scene_).events.switchedOff(b))
            return;
        for (int i = 0, n = core(scene_).candies->count(); i < n && !b->taken; i++) {
            Candy* c = core(scene_).candies->objectAtIndex(i);
            if (!c || core(scene_).events.candyAway(i) || !inBubbleBox(b, c->x, c->y))
                continue;
            // The candy already floats in another bubble: that one bursts and the new one takes
            // its place.
            if (c->bubble)
                popBubbleAtXY(b->x, b->y);
            if (core(scene_).events.candyCarried(i)) {
                // A carried candy is not caught, but the bubble is spent.
                playSound(SET_SND_BUBBLE_BREAK);
            } else {
                c->bubble = b;
                if (c->bubbleAnimation)
                    c->bubbleAnimation->visible = true;
                playSound(SET_SND_BUBBLE);
            }
            b->taken = true;
        }
        core(scene_).events.weights.each([&](Weight* w) {
            // The walk over the weights does not stop at a catch, so taken is tested again for
            // each of them. A weight with a teleport target is passed over.
            if (b->taken || !w->live() || !w->point || w->teleportTarget || !inBubbleBox(b, w->x, w->y))
                return;
            if (w->inBubble)
                popBubbleAtXY(b->x, b->y);
            if (BaseElement* picture = w->getChild(BUBBLE_PICTURE))
                picture->visible = true;
            w->inBubble = true;
            b->taken = true;
        });
    });
}

void BubbleSystem::stageLift(float step)
{
    // A bubbled candy is held back less than a bubbled weight: by a 21st of its speed, not a 14th.
    constexpr float CANDY_BUBBLE_DAMPING = -1.5f;
    for (int i = 0, n = core(scene_).candies->count(); i < n; i++) {
        Candy* c = core(scene_).candies->objectAtIndex(i);
        ConstraintedPoint* p = scene_.getCandyMatPoint(i);
        if (!c || !p || !c->bubble || c->isDriven)
            continue;
        // Dividing by 14 and then by -1.5 gives the 21st part with its sign turned: a sideways
        // speed of 42 yields -2. The lift is used up at a climb of 735, where the damping adds 35.
        p->applyImpulseDelta(Vector{(p->v.x / BUBBLE_DAMPING) / CANDY_BUBBLE_DAMPING,
                                    (p->v.y / BUBBLE_DAMPING) / CANDY_BUBBLE_DAMPING + BUBBLE_LIFT},
                             step);
    }
}

// Hands the scene point on unchanged, because handleBubbleTouch converts it through the camera.
// The first candy popped ends the walk and counts once for the achievement; pops that come from
// events are not counted.
bool BubbleSystem::touchCandies(float x, float y)
{
    YArray<Candy>* candies = core(scene_).candies;
    for (int i = 0; i < candies->count(); i++) {
        Candy* candy = candies->objectAtIndex(i);
        if (candy && candy->bubble && handleBubbleTouch(candy->candyIndex, x, y)) {
            acBubblesPopped50->increment(1);
            return true;
        }
    }
    return false;
}

void BubbleSystem::drawBack()
{
    forEach(list_, [](Bubble* b) { b->drawBack(); });
}

void BubbleSystem::digest(StateWriter& w) const
{
    w.list("bubbles", list_, [&w](Bubble* b) { w.b(b->taken); });
}

bool BubbleSystem::handleBubbleTouch(int candy, float x, float y)
{
    ConstraintedPoint* point = scene_.getCandyMatPoint(candy);
    if (!point)
        return false;
    // The candy's point is in world coordinates, so the touch has to be brought there before the
    // two are compared.
    const Vector w = worldPoint(core(scene_).camera, x, y);
    if (!inBox(w, point->pos, BUBBLE_BOX))
        return false;
    popCandyBubble(candy);
    return true;
}

void BubbleSystem::popBubbleAtXY(float x, float y)
{
    constexpr float BUBBLE_POP_FRAME = 0.05f;
    constexpr int BUBBLE_POP_FRAMES = 11;
    playSound(SET_SND_BUBBLE_BREAK, 0);
    Animation* burst = Animation::createWithResID(SET_IMG_OBJ_BUBBLE_POP);
    burst->doRestoreCutTransparency();
    burst->x = x;
    burst->y = y;
    burst->anchor = CENTER;
    // Frames 0 to 10 run once, 0.55 seconds in all. The timeline gets id 0, which playTimeline
    // below asks for.
    Timeline* t = burst->addAnimationWithIDDelayLoopFirstLast(0, BUBBLE_POP_FRAME, LOOP_NONE,
                                                               QUAD(SET_IMG_OBJ_BUBBLE_POP, 0),
                                                               QUAD(SET_IMG_OBJ_BUBBLE_POP, BUBBLE_POP_FRAMES - 1));
    if (t)
        t->delegate = core(scene_).animations;
    burst->playTimeline(0);
    core(scene_).animations->addChild(burst);
}

void BubbleSystem::popCandyBubble(int slot)
{
    Candy* candy = slot >= 0 && slot <= 6 && core(scene_).candies ? core(scene_).candies->objectAtIndex(slot) : nullptr;
    if (!candy)
        return;
    // Only the candy's link is cleared. The bubble itself stays taken, so it cannot catch again.
    candy->bubble = nullptr;
    if (candy->bubbleAnimation)
        candy->bubbleAnimation->visible = false;
    playSound(SET_SND_BUBBLE_BREAK);
    weightrules::playFramesOnce(SET_IMG_OBJ_BUBBLE_POP, 10, core(scene_).animations, candy->getPos());
}
