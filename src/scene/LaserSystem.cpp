/*
 * Moves a level's lasers, breaks the candies their beams meet and drives the disco tune. loadLaser
 * fills the list; within a step stageLasers must come before stageLaserSound, because it sets the
 * broken-candy flag and the music flags that the sound stage then uses. One LaserMusic is shared
 * by the system and its lasers.
 */
#include "scene/LaserSystem.h"

#include "framework/XMLNode.h"
#include "game/elements/Candy.h"
#include "game/physics/ConstraintedPoint.h"
#include "scene/GameScene.h"
#include "scene/SceneKit.h"

using namespace scenekit;

namespace {

// Half the side of the square about a candy's point that a beam must meet to break it.
constexpr float LASER_REACH = 32;

} // namespace

LaserSystem::LaserSystem(GameScene& owner)
    : scene(owner), music_(LaserMusic::alloc()), lasers(YArray<Laser>::alloc()->init())
{
}

LaserSystem::~LaserSystem()
{
    releaseAndClear(lasers);
    releaseAndClear(music_);
}

void LaserSystem::loadLaser(XMLNode* object)
{
    Laser* laser = Laser::create(music_);
    // The scene first: the index reads the level's save data through it.
    laser->scene = &scene;
    // Taken before the laser joins the list, so the first one gets 1.
    laser->setIndex(lasers->count() + 1);
    const Vector at = floatPosition(object);
    placeAt(laser, at);
    // A map angle of 90 becomes rotation 0.
    laser->rotation = object->floatAttr(ascii("angle")) - 90;
    laser->updateRotation();
    lasers->addObject(laser);
    // The laser's own reading: rotation "angle" - 90.
    laser->parseMover(object);
    scene.finishMover(laser->mover, object);
}

void LaserSystem::stageLasers(float dt, float step)
{
    // The old flag must be saved before it is cleared: the pair tells a tune that has just stopped
    // from one that was already off.
    music_->prevDiscoMusicIsPlaying = music_->discoMusicIsPlaying;
    music_->discoMusicIsPlaying = false;
    laserBrokeCandy = false;
    each(lasers, [&](Laser* laser) {
        laser->update(step, dt);
        // Leaves the lambda for this laser, not the whole stage: with the powers on, the lasers
        // still move but break nothing.
        if (core(scene).powers.any())
            return;
        YArray<Candy>* candies = core(scene).candies;
        for (int k = 0, m = candies->count(); k < m; k++) {
            Candy* c = candies->objectAtIndex(k);
            ConstraintedPoint* p = scene.getCandyMatPoint(k);
            if (!c || !p || core(scene).events.candyAway(k) || c->isDisco() ||
                !laser->checkCollision(p->pos, LASER_REACH))
                continue;
            core(scene).events.candyFreed(k);
            scene.breakCandy(k, true);
            laserBrokeCandy = true;
        }
    });
}

bool LaserSystem::stageLaserSound(float dt)
{
    music_->updateSound(dt);
    return laserBrokeCandy;
}

void LaserSystem::draw()
{
    drawAll(lasers);
}

void LaserSystem::syncDrawState()
{
    syncAll(lasers);
}

void LaserSystem::clear()
{
    lasers->removeAllObjects();
}

void LaserSystem::fadeOutMusic(float dt)
{
    // Recreates the flags of a step in which the light has just gone out: playing before, not
    // playing now. Later calls find the flag off and just carry on with updateSound.
    if (music_->discoMusicIsPlaying) {
        music_->prevDiscoMusicIsPlaying = true;
        music_->discoMusicIsPlaying = false;
    }
    music_->updateSound(dt);
}

void LaserSystem::setPauseEnabled(bool)
{
    music_->setPauseEnabled();
}
