/*
 * Runs a level's pause and magnet buttons and what they switch. makeLists has to come before load,
 * which builds each button into one of two lists; touchDown then remembers which finger hit a
 * button, and press acts on the buttons. A pause button flips the time flag kept in the scene's
 * core, restarts the shared waves and tells the rest of the scene through events. A magnet button
 * flips magnetActive_, which stageMagnet reads on its steps to draw candies 0 and 1 together.
 * Losing a candy switches the magnet off, and a win disables the waves.
 */
#include "scene/Creatures.h"
#include "scene/SwitchSystem.h"

#include <cmath>

#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "game/GameObject.h"
#include "game/elements/Candy.h"
#include "game/elements/PauseSwitcherWaves.h"
#include "game/elements/Wumpet.h"
#include "game/Weight.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/particles/ParticlesSystem.h"
#include "progress/Achievement.h"
#include "resources/ElementScenes.h"
#include "scene/GameScene.h"
#include "scene/SceneArt.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/StateWriter.h"

using namespace sceneres;
using namespace scenekit;

namespace {

constexpr int SET_SND_MAGNET_DEACTIVATED = 302;

// The point lies in the creature's feed box.
bool inFeedBox(Wumpet* creature, Vector p)
{
    // The creature's feed box reaches this far above its box and this much taller.
    constexpr float FEED_BOX_RISE = 52.0f;
    constexpr float FEED_BOX_GROWTH = 32.0f;
    // checkFeedFreeze passes both creatures unchecked, so a missing one simply contains no point.
    if (!creature)
        return false;
    const float left = creature->drawX + creature->bb.x;
    const float top = creature->drawY + creature->bb.y - FEED_BOX_RISE;
    // The top rises by 52 but the height grows by only 32, so the bottom ends 20 px above the
    // creature's own. A box from y 200 to 300 is tested as 148 up to, not including, 280.
    return p.x >= left && p.x < left + creature->bb.w && p.y >= top && p.y < top + creature->bb.h + FEED_BOX_GROWTH;
}

Vector times(Vector a, float k)
{
    return Vector{a.x * k, a.y * k};
}

// The way from a to b, as a unit vector; none for coincident points, which so pull nothing.
Vector unitFromTo(Vector a, Vector b)
{
    const Vector v{b.x - a.x, b.y - a.y};
    const float l = length(v);
    // From (0, 0) to (3, 4) the length is 5 and the result (0.6, 0.8). The test keeps a zero
    // length from dividing.
    return l > 0 ? Vector{v.x / l, v.y / l} : Vector{0, 0};
}

// The waves over the level show from the start of their timeline: 0 as a pause begins, 1 as it
// ends.
void restartWaves(BaseElement* waves, int timeline)
{
    if (!waves)
        return;
    // Visibility is more than looks here: wavesShowing reports it, and through the timeHeld event
    // it counts as time being held.
    waves->visible = true;
    replay(waves, timeline);
}

} // namespace

// The listeners capture this, so the system must stay at its address for as long as the scene's
// events can fire.
SwitchSystem::SwitchSystem(GameScene& scene) : scene_(scene)
{
    LevelEvents& events = core(scene).events;
    // A candy eaten or lost ends the magnet for good.
    events.candyGone.listen([this](int) {
        // This does nothing when the magnet is already off, so the buttons are disabled by a call
        // of their own.
        onMagnetActivated(false);
        disableMagnetButtons();
    });
    events.candyContact.listen([this] { countMagnetContact(); });
    events.candiesPulledTogether.listen([this] { return magnetActive_; });
    events.levelWon.listen([this] { disableWaves(); });
    events.timelineEnded.listen([this](BaseElement* owner, int index) { return wavesFinished(owner, index); });
    events.timeHeld.listen([this] { return wavesShowing(); });
}

void SwitchSystem::makeLists()
{
    // load adds to these lists and touchDown counts the magnet list without a null check, so both
    // must exist before either runs.
    remakeList(pauseSwitchers_);
    remakeList(magnetSwitchers_);
}

void SwitchSystem::releaseLists()
{
    releaseAndClear(pauseSwitchers_);
    releaseAndClear(magnetSwitchers_);
}

void SwitchSystem::releaseWaves()
{
    releaseAndClear(waves_);
}

void SwitchSystem::reset()
{
    // The fields are cleared directly, without the sounds and looks of onMagnetActivated.
    // stopSounds tests magnetActive_, so it can silence the idle sound only if it is called before
    // this.
    magnetLatched_ = false;
    switchTouch_ = -1;
    magnetActive_ = false;
}

void SwitchSystem::load(XMLNode* object, bool magnet)
{
    // Easier to hit than it looks.
    constexpr float SWITCH_TOUCH_MARGIN = 40.0f;
    GameObject* button = magnet ? GameObject::createWithResIDQuad(SET_IMG_OBJ_MAGNET_SWITCHER,
                                                                  QUAD(SET_IMG_OBJ_MAGNET_SWITCHER, 0))
                                : GameObject::createWithResIDQuad(SET_IMG_OBJ_PAUSE_SWITCHER,
                                                                  QUAD(SET_IMG_OBJ_PAUSE_SWITCHER, 0));
    button->anchor = CENTER;
    button->parentAnchor = LEFT | TOP;
    const Vector at = floatPosition(object);
    placeAt(button, at);
    button->update(0, -1);
    button->showBB = false;

    if (magnet) {
        BaseElement* effects = BaseElement::create();
        // onMagnetActivated finds this element and its two children by these names, so a rename
        // has to be made in both places.
        effects->setName(ascii("magnetFx"));
        effects->visible = false;
        effects->setAnchors(CENTER);
        FlashAnimation* shine = sceneart::element(SET_FX_MAGNET_EFFECT);
        shine->setName(ascii("fxAnim1"));
        shine->setTimelineLoopType(FX_MAGNET_EFFECT_SHINE, LOOP_REPLAY);
        shine->blendingMode = BLENDING_ADDITIVE;
        FlashAnimation* pressed = sceneart::element(SET_FX_MAGNET_EFFECT);
        pressed->setName(ascii("fxAnim2"));
        pressed->setTimelineLoopType(FX_MAGNET_EFFECT_PRESSED, LOOP_REPLAY);
        effects->addChild(shine);
        effects->addChild(pressed);
        button->addChild(effects);
        magnetSwitchers_->addObject(button);
        // With a magnet in the level every candy glows when it is on.
        YArray<Candy>* candies = core(scene_).candies;
        // Only candies already in the list get a glow, so they must be loaded before the magnet
        // button.
        for (int i = 0; i < candies->count(); i++)
            if (Candy* candy = candies->objectAtIndex(i))
                candy->createMagnetFx();
        return;
    }

    FlashAnimation* press = sceneart::element(SET_FX_PAUSE_SWITCHER_ANI);
    press->setTimelineLoopType(FX_PAUSE_SWITCHER_ANI_SCENE1, LOOP_NONE);
    press->setTimelineLoopType(FX_PAUSE_SWITCHER_ANI_SCENE2, LOOP_NONE);
    press->anchor = LEFT | TOP;
    press->parentAnchor = CENTER;
    press->visible = false;
    press->blendingMode = BLENDING_ADDITIVE;
    // togglePause fetches this animation as child 0.
    button->addChildwithID(press, 0);
    // All pause buttons share one set of waves, so a second button replaces the set made for the
    // first.
    releaseAndClear(waves_);
    waves_ = PauseSwitcherWaves::alloc()->initWith(&scene_);
    waves_->visible = false;
    pauseSwitchers_->addObject(button);
    calculateTopLeft(button);
    // The corner moves out by the margin and the size grows by twice that, which keeps the box
    // centred: x 0 and width 100 become x -40 and width 180. Magnet buttons have returned above
    // and keep their plain box.
    button->bb = Rectangle{button->bb.x - SWITCH_TOUCH_MARGIN, button->bb.y - SWITCH_TOUCH_MARGIN,
                           button->bb.w + 2 * SWITCH_TOUCH_MARGIN, button->bb.h + 2 * SWITCH_TOUCH_MARGIN};
}

bool SwitchSystem::drivesTime() const
{
    // Tells whether the level has a pause button at all, not whether time is stopped now.
    return pauseSwitchers_->count() > 0;
}

// ---- 3, the stage (9 to 23), 29

void SwitchSystem::updateWaves(float dt)
{
    if (waves_ && waves_->updateable)
        waves_->update(dt);
}

void SwitchSystem::stage(float dt, float)
{
    for (YArray<GameObject>* list : {pauseSwitchers_, magnetSwitchers_})
        for (int i = 0, n = list ? list->count() : 0; i < n; i++)
            if (GameObject* o = list->objectAtIndex(i))
                o->update(dt, -1);
}

void SwitchSystem::stageMagnet(float step)
{
    constexpr float MAGNET_PULL = 59.584f;
    // Kept squared to spare a root: candies 39 and 52 px apart on the two axes give 1521 + 2704 =
    // 4225, which still counts as far.
    constexpr float MAGNET_NEAR_SQUARED = 4225; // 65 px
    constexpr float MAGNET_DAMPING = -0.075f;
    ConstraintedPoint* p0 = scene_.getCandyMatPoint(0);
    ConstraintedPoint* p1 = scene_.getCandyMatPoint(1);
    // The pull needs both points. Leaving here also skips the loop at the end, so force 0 is set
    // or deleted only while the magnet is on.
    if (!p0 || !p1 || !magnetActive_)
        return;
    const Vector u = unitFromTo(p0->pos, p1->pos);
    // The impulse grows with the point's own weight: weight 1 gets 59.584, weight 2 gets 119.168.
    // The second candy's sign is reversed, so the two move towards each other.
    p0->applyImpulseDelta(times(u, p0->weight * MAGNET_PULL), step);
    p1->applyImpulseDelta(times(u, -p1->weight * MAGNET_PULL), step);
    const Vector apart{p1->pos.x - p0->pos.x, p1->pos.y - p0->pos.y};
    if (apart.x * apart.x + apart.y * apart.y >= MAGNET_NEAR_SQUARED) {
        // The factor is negative, so the impulse opposes the motion: a velocity of (100, 0) gives
        // (-7.5, 0). Closer than 65 px the candies are pulled without this brake.
        p0->applyImpulseDelta(times(p0->v, MAGNET_DAMPING), step);
        p1->applyImpulseDelta(times(p1->v, MAGNET_DAMPING), step);
    }
    YArray<Candy>* candies = core(scene_).candies;
    for (int k = 0; k <= 6; k++) {
        Candy* c = candies->objectAtIndex(k);
        ConstraintedPoint* p = scene_.getCandyMatPoint(k);
        if (!c || !p)
            continue;
        // A carried candy is held back by a force equal and opposite to its velocity, (10, -4)
        // giving (-10, 4). It is renewed each step under id 0 and deleted once the candy is no
        // longer carried.
        if (core(scene_).events.candyCarried(k))
            p->setForcewithID(times(p->v, -1), 0);
        else
            p->deleteForce(0);
    }
}

// ---- touches

void SwitchSystem::touchDown(Vector w, int touchIndex)
{
    forEach(pauseSwitchers_, [this, w, touchIndex](GameObject* s) {
        // Only the finger is remembered here; the switching itself waits for press.
        if (pointInObject(w, s))
            switchTouch_ = touchIndex;
    });
    for (int i = 0; i < magnetSwitchers_->count(); i++) {
        GameObject* s = magnetSwitchers_->objectAtIndex(i);
        if (s && pointInObject(w, s)) {
            switchTouch_ = touchIndex;
            break;
        }
    }
}

int SwitchSystem::takeSwitchTouch()
{
    // Reading also clears the finger, so one touch is handed out once and a second call gets -1,
    // meaning none.
    const int pressed = switchTouch_;
    switchTouch_ = -1;
    return pressed;
}

void SwitchSystem::press(Vector w, Vector down)
{
    // Both points must lie in the same button, so a finger that slides off a button, or onto it
    // from outside, switches nothing.
    auto isPressed = [w, down](GameObject* s) { return pointInObject(w, s) && pointInObject(down, s); };
    // Once either creature has eaten, the magnet buttons no longer react; the pause buttons below
    // still do.
    if (!scene_.system<Creatures>().basicAte() && !scene_.system<Creatures>().ancestorAte()) {
        forEach(magnetSwitchers_, [this, &isPressed](GameObject* s) {
            if (isPressed(s)) {
                // Each press opens the count for one more contact, see countMagnetContact.
                magnetLatched_ = false;
                onMagnetActivated(!magnetActive_);
            }
        });
    }
    forEach(pauseSwitchers_, [this, &isPressed](GameObject* s) {
        if (isPressed(s))
            togglePause(s);
    });
}

void SwitchSystem::togglePause(GameObject* switcher)
{
    // Broken wings' feathers fall at this gravity once a pause ends.
    constexpr float WINGS_FEATHERS_GRAVITY = 75.0f;
    GameScene& s = scene_;
    // The old state decides everything below: false means a pause begins, true means it ends.
    const bool wasStopped = core(s).timeStopped;
    core(s).timeStopped = !wasStopped;
    // These animations run exactly when time does, hence the old stopped state is the new running
    // state.
    core(s).lowerAnimations->updateable = wasStopped;
    BaseElement* press = switcher->getChild(0);

    if (!wasStopped) {
        core(s).events.timeStops();
        switcher->setDrawQuad(1);
        if (press) {
            press->visible = true;
            replay(press, FX_PAUSE_SWITCHER_ANI_SCENE1);
        }
        restartWaves(waves_, 0);
        // Only the start of a pause counts; ending one adds nothing.
        acPaused200->increment(1);
        playSound(SET_SND_PAUSE_DOWN, 0);
        // Checked once, at the moment time stops, with the candies where they froze.
        checkFeedFreeze();
        if (core(s).wingsParticlesActive) {
            for (ParticlesSystem* feathers : core(s).wingsParticles)
                setUpdating(feathers, false);
        }
        if (FlashAnimation* look = s.system<Creatures>().basicWumpet() ? s.system<Creatures>().basicWumpet()->currentPack : nullptr)
            if (look->isTimelineAtIndexPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW))
                stopSound(SET_SND_MONSTER_CHEWING, 1);
        if (FlashAnimation* look = s.system<Creatures>().ancestorWumpet() ? s.system<Creatures>().ancestorWumpet()->currentPack : nullptr)
            if (s.system<Creatures>().ancestorSounds()[ANCESTOR_SOUND_CHEW] != -1 &&
                look->isTimelineAtIndexPlaying(s.system<Creatures>().ancestorAnims()[ANCESTOR_ANIM_CHEW]))
                stopSound(s.system<Creatures>().ancestorSounds()[ANCESTOR_SOUND_CHEW], 1);
        setPausedElementsRunning(false);
        return;
    }

    switcher->setDrawQuad(0);
    if (press)
        replay(press, FX_PAUSE_SWITCHER_ANI_SCENE2);
    restartWaves(waves_, 1);
    playSound(SET_SND_PAUSE_UP, 0);
    // The feathers of broken wings fall on from where they hung, slowly.
    if (core(s).wingsParticlesActive) {
        for (ParticlesSystem* feathers : core(s).wingsParticles) {
            if (!feathers)
                continue;
            feathers->updateable = true;
            feathers->gravity = Vector{0, WINGS_FEATHERS_GRAVITY};
            // Each particle's old direction is replaced by straight down, so nothing of the
            // burst's sideways motion is resumed. Positions are left alone.
            for (int i = 0; i < feathers->particleCount; i++)
                feathers->particles[i].dir = Vector{0, 1};
        }
    }
    setPausedElementsRunning(true);
}

void SwitchSystem::checkFeedFreeze()
{
    forEach(core(scene_).candies, [this](Candy* candy) {
        // The point is looked up by the candy's own index rather than its place in the list.
        ConstraintedPoint* point = scene_.getCandyMatPoint(candy->candyIndex);
        if (!point)
            return;
        if (inFeedBox(scene_.system<Creatures>().basicWumpet(), point->pos))
            acFeedFreeze->achieve();
        if (inFeedBox(scene_.system<Creatures>().ancestorWumpet(), point->pos))
            acFeedFreeze->achieve();
    });
}

// Called with false as a pause begins and true as it ends. Whatever is stopped here must also be
// started again here, or it stays frozen after the pause.
void SwitchSystem::setPausedElementsRunning(bool running)
{
    forEach(core(scene_).candies, [running](Candy* candy) {
        if (candy->isDriven) {
            if (running)
                playSound(SET_SND_SYNCHRO_IDLE, -1);
            else
                stopSound(SET_SND_SYNCHRO_IDLE, 1);
            setUpdating(candy->getChild(CANDY_CHILD_WINGS), running);
        }
    });
    // Elements owned by other systems are stopped and started by their listeners to this event.
    core(scene_).events.pausedRunning(running);

    forEach(core(scene_).candies, [this, running](Candy* candy) {
        if (magnetActive_)
            setUpdating(candy->magnetFx, running);
    });
}

// ---- the magnet

void SwitchSystem::onMagnetActivated(bool on)
{
    // Makes repeated calls harmless: a candy lost while the magnet is off must not play the
    // deactivation sound.
    if (magnetActive_ == on)
        return;
    magnetActive_ = on;
    if (on) {
        playSound(SET_SND_MAGNET_ACTIVATED, 0);
        playSound(SET_SND_MAGNET_IDLE, -1);
    } else {
        playSound(SET_SND_MAGNET_DEACTIVATED, 0);
        stopSound(SET_SND_MAGNET_IDLE, -1);
    }
    forEach(core(scene_).candies, [on](Candy* candy) {
        // Every candy may own a glow, but only the two that the magnet pulls show it.
        if ((candy->candyIndex == 0 || candy->candyIndex == 1) && candy->magnetFx)
            candy->magnetFx->visible = on;
    });
    forEach(magnetSwitchers_, [on](GameObject* s) {
        BaseElement* effects = s->getChildWithName(ascii("magnetFx"));
        s->setDrawQuad(on ? 1 : 0);
        if (!effects)
            return;
        effects->visible = on;
        // Switching off only hides the effects; their timelines are restarted at the next
        // switch-on.
        if (!on)
            return;
        BaseElement* shine = effects->getChildWithName(ascii("fxAnim1"));
        BaseElement* pressed = effects->getChildWithName(ascii("fxAnim2"));
        // Both are stopped before either is played, so the two loops start together.
        for (BaseElement* e : {shine, pressed})
            if (e)
                e->stopAllTimelines();
        if (shine)
            shine->playTimeline(FX_MAGNET_EFFECT_SHINE);
        if (pressed)
            pressed->playTimeline(FX_MAGNET_EFFECT_PRESSED);
    });
}

void SwitchSystem::disableMagnetButtons()
{
    constexpr float DISABLED_ALPHA = 0.33f;
    // A candy may be gone in a level whose list was never made, so a null list counts as empty.
    for (int i = 0, n = magnetSwitchers_ ? magnetSwitchers_->count() : 0; i < n; i++) {
        if (GameObject* s = magnetSwitchers_->objectAtIndex(i)) {
            s->color.a = DISABLED_ALPHA;
            s->setTouchMode(YTOUCH_TOUCHABLE, false);
        }
    }
}

void SwitchSystem::countMagnetContact()
{
    // One press of the magnet counts at most one contact: the first sets the latch, later ones are
    // ignored, and press clears it again.
    if (magnetActive_ && !magnetLatched_) {
        acMagnetize100->increment(1);
        magnetLatched_ = true;
    }
}

// ---- the waves

void SwitchSystem::disableWaves()
{
    if (waves_)
        waves_->setEnabled(false);
}

bool SwitchSystem::wavesFinished(BaseElement* owner, int index)
{
    if (!waves_ || owner != waves_)
        return false;
    // Timeline 0 ends during the pause, so the waves stay visible; they hide only after timeline
    // 1, the closing one.
    if (index == 1)
        waves_->visible = false;
    return true;
}

bool SwitchSystem::wavesShowing() const
{
    // Stays true for a while after timeStopped is cleared, until the closing timeline has ended.
    return waves_ && waves_->visible;
}

// ---- drawing, sounds, digest

void SwitchSystem::draw()
{
    drawAll(pauseSwitchers_);
    drawAll(magnetSwitchers_);
}

bool SwitchSystem::drawWaves()
{
    // The result tells the caller whether waves were drawn at all.
    if (!wavesShowing())
        return false;
    waves_->draw();
    return true;
}

void SwitchSystem::syncDrawState()
{
    syncAll(pauseSwitchers_);
    syncAll(magnetSwitchers_);
}

void SwitchSystem::stopSounds()
{
    // The magnet stays on while its sound is silenced, which is how resumeSounds knows to bring it
    // back.
    if (magnetActive_)
        stopSound(SET_SND_MAGNET_IDLE, -1);
}

void SwitchSystem::resumeSounds()
{
    if (magnetActive_)
        playSound(SET_SND_MAGNET_IDLE, -1);
}

void SwitchSystem::digestState(StateWriter& w) const
{
    // The order of writes is part of the digest, so swapping these two lines changes it. The
    // remembered finger is not written.
    w.b(magnetActive_);
    w.b(magnetLatched_);
}

void SwitchSystem::digestPauseList(StateWriter& w) const
{
    w.list("pause switchers", pauseSwitchers_);
}

void SwitchSystem::digestMagnetList(StateWriter& w) const
{
    w.list("magnet switchers", magnetSwitchers_);
}
