/*
 * Traces a laser's beam each step, ends it at the nearest blocker and drives the lights and sounds
 * that follow from that. Laser::update first moves the element, then turns each blocker's position
 * into the beam's own frame, where the stop is simply a distance along x; the beam images and the
 * end ring are children, so they need only that length. The result stays in beam and blockerIndex,
 * and checkCollision reads beam, so it belongs after update. During a step a laser can only raise
 * the shared discoMusicIsPlaying; LaserMusic::updateSound compares it with the previous step's
 * flag and moves the crossover.
 */
#include "game/elements/Laser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/Preferences.h"
#include "framework/ResourceLookup.h"
#include "framework/ValueHelpers.h"
#include "framework/YArray.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "math/Geometry.h"
#include "progress/Achievement.h"
#include "game/GameSceneDelegate.h"
#include "game/Mover.h"
#include "game/ResourceIds.h"
#include "game/elements/Candy.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/TiledImage.h"

namespace {

enum : int { QUAD_BEAM = 0, QUAD_BALL = 2, QUAD_REFLECTION = 3, QUAD_RING = 4, QUAD_EMITTER = 6 };

constexpr int quad(int q)
{
    return (SET_IMG_OBJ_DISCOBALL << 16) | q;
}

constexpr float CANDY_RADIUS = 32.0f;
constexpr float BALL_RADIUS = 46.4f;
constexpr float SCROLL_SPEED = 100.0f; // px/s of beam texture
// Every laser applies one of these two rates to every disco ball each step, so the rise has to
// outweigh the fall. With two lasers and one of them on the ball, the alpha gains 64 - 16 = 48 per
// second until it is clamped.
constexpr float GLOW_UP = 64.0f;       // alpha per second while the ball stops the beam
constexpr float GLOW_DOWN = -16.0f;
constexpr int FIRST_BALL = 2, LAST_SLOT = 6;
// The light layers the scene gives every disco ball.
constexpr int GLOW_CHILDREN[3] = {7, 8, 9};
constexpr float SILENT = -0.5f;
constexpr float FULL = 1.0f;

// The beam's full length: the longer side of the visible screen.
float fullLength()
{
    return std::max(ScreenSizeMgr::FULL_SCREEN.x, ScreenSizeMgr::FULL_SCREEN.y);
}

// The level's key, "PREFS_LASER_COLLIDED_" then "_<pack>_<level>"; null while no level is played.
YString* collisionKey(GameSceneDelegate* scene)
{
    int pack = 0, level = 0;
    if (!scene || !scene->currentPackAndLevel(pack, level))
        return nullptr;
    // An int prints as 11 characters at most, so the text needs no more than 45 and the
    // terminator. Pack 3, level 7 gives "PREFS_LASER_COLLIDED__3_7" with two underscores in a row;
    // another spelling would no longer find the values already saved.
    char text[96];
    std::snprintf(text, sizeof text, "%s_%d_%d", "PREFS_LASER_COLLIDED_", pack, level);
    return YString::createWithAscii(text, -1);
}

// A turning ring: `degrees` a turn in 4 s, for ever.
void spin(Image* ring, float degrees)
{
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(2);
    t->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_LINEAR, 0));
    // A whole turn ends on the angle it began with, so the replay shows no jump.
    t->addKeyFrame(makeRotationKeyFrame(4.0f, TRANSITION_LINEAR, degrees));
    t->setTimelineLoopType(LOOP_REPLAY);
    ring->playTimeline(ring->addTimeline(t));
}

// Steps `offset` by `by` and brings it back within one tile (0, width]; a tile of no width
// does not scroll.
float scrolled(float offset, float by, float width)
{
    if (!(width > 0))
        return offset;
    offset += by;
    if (offset > width || offset < 0) {
        // fmod keeps the sign of its first argument, so a negative offset needs one tile added:
        // with a width of 64, offset 1 stepped by -3 gives -2 and then 62.
        offset = std::fmod(offset, width);
        if (offset < 0)
            offset += width;
    }
    return offset;
}

void playSound(int id, int loop, float volume)
{
    if (soundMgr)
        soundMgr->play(id, loop, volume);
}

void stopSound(int id, int count)
{
    if (soundMgr)
        soundMgr->stop(id, count);
}

void setVolume(int id, float volume)
{
    if (soundMgr)
        soundMgr->setVolume(id, volume);
}

} // namespace

Laser* Laser::create(LaserMusic* music)
{
    Laser* l = alloc();
    // The music has to be in place before init, which resets its crossover and its flag.
    l->setMusic(music);
    l->init();
    l->autorelease();
    return l;
}

Laser* Laser::init()
{
    BaseElement::init();
    width = height = 0;
    setAnchors(LEFT | TOP);
    blockerIndex = -1;
    if (music)
        music->musicCrossOver = music->desiredMusicCrossOver = SILENT;

    // The beam is two strips of the same quad, one above the axis and one mirrored below it. Both
    // start at the element's position and run along its +x, so update only has to set their width.
    beamUpper = TiledImage::createWithQuad(quad(QUAD_BEAM), false);
    beamUpper->parentAnchor = CENTER;
    beamUpper->anchor = LEFT | BOTTOM;
    beamUpper->blendingMode = BLENDING_PREMULTIPLIED;
    beamUpper->y = 0.5f;
    addChild(beamUpper);

    beamLower = TiledImage::createWithQuad(quad(QUAD_BEAM), false);
    beamLower->parentAnchor = CENTER;
    beamLower->anchor = LEFT | TOP;
    beamLower->scaleY = -1;
    addChild(beamLower);

    // Where the ring lies against the emitter in the art.
    sourceRing = Image::createWithQuad(quad(QUAD_RING));
    sourceRing->setAnchors(CENTER);
    const Vector ringOffset = getQuadOffset(quad(QUAD_RING)), ringSize = getQuadSize(quad(QUAD_RING));
    const Vector emitterOffset = getQuadOffset(quad(QUAD_EMITTER)), emitterSize = getQuadSize(quad(QUAD_EMITTER));
    // The distance between the centres of the two quads in the art, since both images are anchored
    // by their centres here.
    sourceRing->x = (ringOffset.x + ringSize.x / 2) - (emitterOffset.x + emitterSize.x / 2);
    sourceRing->y = (ringOffset.y + ringSize.y / 2) - (emitterOffset.y + emitterSize.y / 2);
    spin(sourceRing, 360);
    addChild(sourceRing);

    endRing = Image::createWithQuad(quad(QUAD_RING));
    endRing->setAnchors(CENTER);
    spin(endRing, -360);
    endRing->visible = false;
    addChild(endRing);

    // As wide as twice the distance from the reflection's left edge to the ball's centre in the
    // art, so that the ball's centre comes to the element's position.
    reflection = Image::createWithQuad(quad(QUAD_REFLECTION));
    reflection->anchor = CENTER;
    reflection->parentAnchor = LEFT | VCENTER;
    reflection->width = 2 * (getQuadCenter(quad(QUAD_BALL)).x - getQuadOffset(quad(QUAD_REFLECTION)).x);
    reflection->height = getQuadSize(quad(QUAD_REFLECTION)).y;
    reflection->visible = false;
    addChild(reflection);

    emitter = Image::createWithQuad(quad(QUAD_EMITTER));
    emitter->setAnchors(CENTER);
    addChild(emitter);

    if (music)
        music->discoMusicIsPlaying = false;
    return this;
}

void Laser::dealloc()
{
    // The loop has to be stopped while the music object is still held; releaseAndClear gives it
    // up.
    if (music && music->discoMusicIsPlaying) {
        stopSound(SET_SND_DISCO_LOOP, 1);
        music->discoMusicIsPlaying = false;
    }
    releaseAndClear(music);
    FanDriftable::dealloc();
}

void Laser::setMusic(LaserMusic* shared)
{
    retainInto(music, shared);
}

void Laser::draw()
{
    BaseElement::draw();
}

int Laser::collisionBit(int i)
{
    // Laser 1 gets bit 0 and laser 33 shares it; index 0 gives -1, which becomes 31. The wider
    // type keeps the subtraction from overflowing at the smallest int.
    const long long bit = (static_cast<long long>(i) - 1) % 32;
    return static_cast<int>(bit < 0 ? bit + 32 : bit);
}

void Laser::setIndex(int newIndex)
{
    // The scene must be set before this call, because the save key is built from the scene's pack
    // and level; without a scene the flag reads as false.
    index = newIndex;
    checkBallCollision();
}

void Laser::checkBallCollision()
{
    YString* key = collisionKey(scene);
    const int value = key && prefs ? prefs->getIntForKey(key) : 0;
    // The value is shifted as unsigned because bit 31 makes the saved int negative.
    ballCollision = (static_cast<unsigned>(value) >> collisionBit(index)) & 1u;
}

void Laser::setBallCollision()
{
    YString* key = collisionKey(scene);
    if (key && prefs) {
        // The old value is read and combined so that the other lasers' bits survive: laser 3 on a
        // saved 1 writes 1 | 4 = 5.
        const unsigned value = static_cast<unsigned>(prefs->getIntForKey(key)) | (1u << collisionBit(index));
        prefs->setIntForKey(static_cast<int>(value), key, false);
    }
    // The flag is set even when nothing could be saved. As update calls this only while the flag
    // is false, a laser reports to the achievement once and not on every step its beam meets a
    // ball.
    ballCollision = true;
    acLaserBlocked10->increment(1);
}

void Laser::parseMover(XMLNode* node)
{
    GameObject::parseMover(node);
    rotation -= 90;
    // The mover holds an angle of its own, which has to get the same quarter turn as the rotation.
    if (mover)
        mover->angle = rotation;
}

void Laser::updateRotation()
{
    const Vector u = vectForAngle(static_cast<float>(rotation * M_PI / 180.0));
    const float m = fullLength();
    beam = Vector{u.x * m, u.y * m};
}

bool Laser::checkCollision(Vector p, float r)
{
    // The test uses a square, so near its corners it reaches beyond a circle of radius r.
    return lineInRect(x, y, x + beam.x, y + beam.y, p.x - r, p.y - r, 2 * r, 2 * r);
}

void Laser::update(float delta, float animDelta)
{
    // The base step may change the position and rotation, so the beam's direction is taken after
    // it.
    FanDriftable::update(delta, animDelta);
    updateRotation();

    const float tile = getQuadSize(quad(QUAD_BEAM)).x;
    const float s = SCROLL_SPEED * delta;
    beamUpper->tileOffsetX = scrolled(beamUpper->tileOffsetX, s, tile);
    beamLower->tileOffsetX = scrolled(beamLower->tileOffsetX, -s, tile);

    const int previousBlocker = blockerIndex;
    blockerIndex = -1;
    const float full = fullLength();
    float length = full;
    Vector hit{0, 0};
    const bool superpowers = scene && scene->getSuperpowerState() != 0;
    // Slots 0 and 1 are the candies and join in only with the superpowers on. Without a scene the
    // loop does not run and the beam stays at full length.
    for (int i = superpowers ? 0 : FIRST_BALL; scene && i <= LAST_SLOT; i++) {
        ConstraintedPoint* point = scene->getCandyMatPoint(i);
        if (!point)
            continue;
        // Into the beam's frame: a along the beam, b across it.
        const Vector d{point->pos.x - x, point->pos.y - y};
        // Turning by minus the rotation lays the beam along +x: at rotation 90, a ball 300 px
        // straight along the beam comes out at (300, 0).
        const Vector ab = vectRotate(d, -rotation * M_PI / 180.0);
        const float r = i < FIRST_BALL ? CANDY_RADIUS : BALL_RADIUS;
        // Drops whatever has its centre behind the emitter or passes beside the beam. It also
        // keeps the square root below from getting a negative number.
        if (ab.x < 0 || std::fabs(ab.y) >= r)
            continue;
        // The near crossing of the beam with the circle. A ball 300 along and 20 across gives 300
        // - sqrt(46.4 * 46.4 - 20 * 20), about 258.1.
        const float entry = ab.x - std::sqrt(r * r - ab.y * ab.y);
        // An emitter inside the circle gives a negative entry, which becomes a beam of length 0.
        const float shortened = std::max(0.0f, std::min(length, entry));
        // A later candidate must be strictly nearer to take the stop.
        if (length > shortened) {
            blockerIndex = i;
            hit = ab;
        }
        length = shortened;
        // Every ball in the line counts, the nearest or not.
        if (i >= FIRST_BALL && !ballCollision)
            setBallCollision();
    }

    YArray<Candy>* candies = scene ? scene->getCandies() : nullptr;
    const int candyCount = candies ? candies->count() : 0;
    for (int k = 0; k < candyCount; k++) {
        Candy* c = candies->objectAtIndex(k);
        if (!c || !c->isDisco())
            continue;
        BaseElement* first = c->getChild(GLOW_CHILDREN[0]);
        if (!first)
            continue;
        const float rate = c->candyIndex == blockerIndex ? GLOW_UP : GLOW_DOWN;
        // The first layer's alpha stands for all three, which keeps them equal. From dark to full
        // takes 1/64 s and back 1/16 s.
        const float alpha = std::clamp(first->color.a + rate * delta, 0.0f, 1.0f);
        for (int child : GLOW_CHILDREN) {
            if (BaseElement* layer = c->getChild(child))
                layer->color = RGBAColor{1, 1, 1, alpha};
        }
    }

    const Vector u = vectForAngle(static_cast<float>(rotation * M_PI / 180.0));
    // Replaces the full-length beam set by updateRotation with the shortened one, which
    // checkCollision then uses.
    beam = Vector{u.x * length, u.y * length};
    beamUpper->width = length;
    beamLower->width = length;
    endRing->x = length;
    endRing->visible = length < full;

    // The slot number doubles as the index into the candies array, so it is checked against the
    // count before use.
    Candy* blocker = blockerIndex >= 0 && blockerIndex < candyCount ? candies->objectAtIndex(blockerIndex) : nullptr;
    if (blocker && blocker->isDisco()) {
        if (music)
            music->discoMusicIsPlaying = true;
        reflection->visible = true;
        reflection->x = hit.x;
        reflection->y = hit.y;
        // Brought into (0, 360]: a ball on the beam's axis shows the reflection at 360.
        float angle = static_cast<float>(std::asin(hit.y / BALL_RADIUS) * 180.0 / M_PI);
        // The offset across the beam is smaller than the radius, so asin is defined. An offset of
        // 23.2 gives 30, raised to 390 and brought back to 30; -23.2 gives -30 and ends at 330.
        while (angle < 360)
            angle += 360;
        while (angle > 360)
            angle -= 360;
        reflection->rotation = angle;
    } else {
        reflection->visible = false;
    }

    // A change from one blocker straight to another also plays the "on" sound; a beam that stays
    // as it was plays nothing.
    if (blockerIndex != previousBlocker)
        playSound(blockerIndex == -1 ? SET_SND_LASER_OFF : SET_SND_LASER_ON, 0, 1.0f);
}

void LaserMusic::updateSound(float dt)
{
    const bool p = prevDiscoMusicIsPlaying, n = discoMusicIsPlaying;
    float& c = musicCrossOver;
    float& t = desiredMusicCrossOver;
    // The target changes only when the flag does. A ball lit again during a fade-out turns the
    // crossover round from where it stands.
    if (!p && n)
        t = FULL;
    if (p && !n)
        t = SILENT;

    // Fading in, only while the loop is wanted: it starts once c has climbed from -0.5 to 0.
    if (t == FULL) {
        const float before = c;
        if (c < FULL)
            c += dt;
        // The climb from -0.5 is a delay: the ball must stay lit for 0.5 of dt in all before
        // anything is heard.
        if (c < 0)
            return;
        c = std::min(c, FULL);
        // The step that crosses 0 starts the loop; later steps only change its volume. From -0.25
        // with dt 0.25 the loop starts at volume 0 and the game music stays at 1. A fade-out
        // reversed at 0.4 keeps the loop that is already playing.
        if (before < 0)
            playSound(SET_SND_DISCO_LOOP, -1, c);
        else
            setVolume(SET_SND_DISCO_LOOP, c);
        setVolume(SET_SND_MUSIC_GAME, 1 - c);
        return;
    }

    // Fading out; the game music keeps the volume it was last given.
    if (c > SILENT && t == SILENT) {
        if (c >= 0) {
            c -= dt;
            if (c >= 0) {
                setVolume(SET_SND_DISCO_LOOP, c);
                setVolume(SET_SND_MUSIC_GAME, 1 - c);
            } else {
                // From 0.1 with dt 0.25 the value becomes -0.15 and the loop stops here; the next
                // call sets -0.5, unless the ball is lit again first.
                stopSound(SET_SND_DISCO_LOOP, -1);
            }
        } else {
            // Light lost during the silent climb also ends up here, so the delay starts over the
            // next time.
            c = SILENT;
        }
    }
}

void LaserMusic::setPauseEnabled()
{
    // Both flags have to go. If the previous one stayed true, a ball still lit after the pause
    // would show no change of flag, and updateSound would not ask for the tune again.
    discoMusicIsPlaying = false;
    prevDiscoMusicIsPlaying = false;
    if (resourceMgr && resourceMgr->hasResource(SET_SND_DISCO_LOOP))
        stopSound(SET_SND_DISCO_LOOP, -1);
    setVolume(SET_SND_MUSIC_GAME, 1.0f);
    // With both values at -0.5, updateSound has nothing to fade and the next lit ball gets the
    // whole delay.
    desiredMusicCrossOver = musicCrossOver = SILENT;
}

