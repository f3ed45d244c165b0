#pragma once
// A laser: an emitter, fixed or moving along a path, whose beam crosses the whole screen. The
// scene breaks an ordinary candy that touches the beam. Disco balls stop it: the beam ends where
// it enters the ball, the ball lights up and shows a reflection, and while any laser lights a
// ball a disco tune fades in over the game music. With the superpowers on, the two candies stop
// the beam too and are not broken. Whether a disco ball has ever stood in a laser's line is kept
// per level in the save data (one bit a laser) and counts towards an achievement.
//
// The scene resets the disco flag before it updates the lasers of a step and advances the music
// crossover once after them (LaserMusic::updateSound); the level controller has the music's
// setPauseEnabled called when it pauses or resumes. The lasers of a level share one LaserMusic,
// the level's.
#include "game/FanDriftable.h"

class GameSceneDelegate;
class Image;
class TiledImage;

// The disco tune's crossover over the game music, one for all the lasers of a level. Each laser
// retains it, so a laser that outlives its level still has it to stop the loop with.
class LaserMusic : public YObject {
public:
    Y_OBJECT_ALLOC(LaserMusic)

    // Advances the crossover between the game music and the disco loop by dt.
    void updateSound(float dt);
    // Silences the disco loop at once, gives the game music its full volume back and forgets
    // every flag.
    void setPauseEnabled();

    // Below 0 the disco loop is silent; 0 to 1 its volume (the game music plays at 1 - value).
    float musicCrossOver = -0.5f;
    // 1 while the disco loop is wanted, -0.5 while it fades out.
    float desiredMusicCrossOver = -0.5f;
    bool discoMusicIsPlaying = false;     // some laser lit a disco ball this step
    bool prevDiscoMusicIsPlaying = false; // the same, one step before
};

class Laser : public FanDriftable {
public:
    Y_OBJECT_ALLOC(Laser)

    // Allocated, initialised and autoreleased; `music` is the level's, retained. A new laser
    // silences it.
    static Laser* create(LaserMusic* music);

    Laser* init() override;
    void dealloc() override;
    // The children only.
    void draw() override;
    using FanDriftable::update;
    // One simulation step: the mover, the beam's direction, the texture scroll, the stop by a
    // ball (or a candy with the superpowers on), the balls' glow, the beam's length and the
    // sounds of a change.
    void update(float delta, float animDelta) override;
    // As the base reads it, except that the rotation (and the mover's starting angle) is the
    // node's "angle" - 90: a laser's beam runs along its own +x.
    void parseMover(XMLNode* node) override;

    // The laser's place among the level's lasers, from 1; reloads its bit of the save data.
    void setIndex(int newIndex);
    // ballCollision from the level's save data (false when no level is being played).
    void checkBallCollision();
    // Sets this laser's bit in the level's save data (kept in memory until the next save; only
    // here when no level is being played) and reports one step of the achievement.
    void setBallCollision();
    // The beam at full length along the present rotation.
    void updateRotation();
    // Whether the beam, as long as the last step left it, meets the square of side 2r about p.
    bool checkCollision(Vector p, float r);

    // The music the laser lights and silences, retained.
    void setMusic(LaserMusic* shared);

    // The bit of the level's value that laser `index` uses: (index - 1) mod 32, never negative.
    static int collisionBit(int index);

    int32_t index;
    int32_t blockerIndex; // the candy slot that stops the beam this step; -1 while it runs free
    bool ballCollision;
    GameSceneDelegate* scene; // not retained
    Image* emitter;           // the six images are weak: children
    TiledImage* beamUpper;
    TiledImage* beamLower;
    Image* sourceRing;
    Image* endRing;
    Image* reflection;
    Vector beam; // from the position to the beam's end

private:
    LaserMusic* music = nullptr; // the level's, retained
};
