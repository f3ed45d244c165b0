#pragma once
// The gadgets' test world on the shared level fixture: the gadgets' atlases and the portal's
// element trees (or nothing at all), a recording sound manager, and the decoration stream seeded,
// all for the life of the scope. No test reads the bundle.
#include <cstdint>

#include "game/ResourceIds.h"
#include "game/gadgets/Sock.h"
#include "graphics/particles/ParticleRandom.h"
#include "support/FixedStep.h"
#include "support/LevelFixture.h"

namespace gadgettest {

using testsupport::quadColour;
using testsupport::RecordingSoundMgr;
using testsupport::TestResources;

class GadgetWorld {
public:
    explicit GadgetWorld(bool withArt = true, uint64_t seed = 1)
    {
        if (withArt)
            testsupport::installGadgets(resources.resources);
        ParticleRandom::decoration().seed(seed);
    }

    testsupport::ResourceScope resources;
    testsupport::SoundScope sound;
    RecordingSoundMgr* const sounds = sound.sounds;
};

// A sock with its animations at (x, y), turned by `rotation` degrees.
inline Sock* sockAt(float x, float y, float rotation)
{
    Sock* s = Sock::createWithResID(SET_IMG_OBJ_PORTAL);
    s->createAnimations();
    s->x = x;
    s->y = y;
    s->rotation = rotation;
    return s;
}

} // namespace gadgettest
