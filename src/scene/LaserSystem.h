#pragma once
// The lasers of a level: their list, the disco tune's crossover they share, and their part of the
// scene's hooks: load, the laser and laser-sound stages of the step, draw, the draw-state sync,
// the digest, clear, and the game screen's pause and result screen.
#include "framework/YArray.h"
#include "game/elements/Laser.h"
#include "scene/SceneSystem.h"

class LaserSystem : public SceneSystem {
public:
    explicit LaserSystem(GameScene& scene);
    ~LaserSystem();

    // A "laser" of the map; lasers count from 1 in map order.
    void loadLaser(XMLNode* object);
    // The lasers move, and break each candy their beam meets (none while the powers are on).
    void stageLasers(float dt, float step);
    // The music crossover; true when a laser broke a candy in this step, which ends the step.
    bool stageLaserSound(float dt);
    void draw();
    void syncDrawState() override;
    template <class Writer> void digest(Writer& w) const { w.list("lasers", lasers); }
    // Lets every laser go.
    void clear();
    // A level starts and ends with no laser.
    void makeLists() override { clear(); }
    void releaseLists() override { clear(); }

    // A resume: the disco flag is off until a laser lights a ball again.
    void onResume() { music_->discoMusicIsPlaying = false; }
    // Under the result screen the disco tune fades out.
    void fadeOutMusic(float dt);
    // A pause or resume: the disco loop stops at once.
    void setPauseEnabled(bool paused);

    YArray<Laser>* list() const { return lasers; }
    LaserMusic& music() { return *music_; }
    // A laser broke a candy in this step's laser stage.
    bool brokeCandy() const { return laserBrokeCandy; }

private:
    GameScene& scene;
    LaserMusic* music_; // retained
    YArray<Laser>* lasers;
    bool laserBrokeCandy = false;
};
