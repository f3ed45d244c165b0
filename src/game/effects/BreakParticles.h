#pragma once
// The particle presets of things that break or burst in a level: candy pieces, the sparks of a
// bounce, feathers and leaves, bomb debris, chain links and the flash of a chain cut. Each
// initialiser picks the atlas quads and every emitter setting; users place the system, set its
// delegate (usually an AnimationsPool), start it with a burst and add it to a parent.
#include "game/effects/DoubleUpdatedParticles.h"

class Texture2D;

// Five candy pieces flying up and falling. The sponsor's piece art when a sponsorship gives one.
class CandyBreak : public DoubleUpdatedParticles {
public:
    Y_OBJECT_ALLOC(CandyBreak)

    CandyBreak* init() override;

protected:
    // The emitter settings shared with the sparks, after the quads are chosen; the pieces end in
    // `end`.
    void applyPieceSettings(RGBAColor end);
};

// Sparks thrown away from an edge the candy bounced off; each spark's quad lies along its flight.
class BounceFlashParticles : public CandyBreak {
public:
    Y_OBJECT_ALLOC(BounceFlashParticles)

    BounceFlashParticles* init() override;
    void onParticleUpdated(Particle* p, int i) override;
};

// Feathers when a candy loses its wings: drifting with a sideways push that dies away over
// their life.
class WingsBreak : public DoubleUpdatedParticles {
public:
    Y_OBJECT_ALLOC(WingsBreak)

    // Emission angle in degrees, horizontal gravity in px/s².
    WingsBreak* initWith(float angle, float gravityX);
    void update(float dt) override;

    float windStrength; // |gravityX| at init

protected:
    void applyWingsSettings(float angle, float gravityX);
};

// Leaves where the scene hides a creature's shield: the feathers' motion with leaf quads drawn
// at a fixed width of 9.9 px whatever the art's resolution.
class CaesarLeaves : public WingsBreak {
public:
    Y_OBJECT_ALLOC(CaesarLeaves)

    CaesarLeaves* initWith(float angle, float gravityX);
};

// Bomb debris: opaque for a while, then every piece fades to nothing exactly as it dies.
class BombBreak : public DoubleUpdatedParticles {
public:
    Y_OBJECT_ALLOC(BombBreak)

    BombBreak* init() override;
    void update(float dt) override;

    float fadeTimer; // seconds of frame time since init
    bool fadePending;
};

// Two chain links falling away from an axe's cut.
class ChainBreak : public DoubleUpdatedParticles {
public:
    Y_OBJECT_ALLOC(ChainBreak)

    ChainBreak* initWith(float angle);
};

// Sparks at a chain cut: they brighten for 0.1 s, then every channel falls to nothing.
class ChainFlashLight : public DoubleUpdatedParticles {
public:
    Y_OBJECT_ALLOC(ChainFlashLight)

    ChainFlashLight* init() override;
    void update(float dt) override;

    float fadeTimer;
    bool fadePending;
};

// The timed fade of the debris and the cut sparks: once more than `after` seconds of frame time
// have passed, every live particle's channels fall by 1 over the rest of its life. Returns
// whether it applied the fade (it does so once).
bool applyTimedFade(ParticlesSystem* system, float fadeTimer, double after, bool& fadePending);
