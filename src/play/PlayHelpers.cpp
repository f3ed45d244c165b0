#include "play/PlayHelpers.h"

#include "framework/media/SoundMgr.h"
#include "graphics/particles/ParticleRandom.h"

namespace play {

void playClick()
{
    const int coin = static_cast<int>(ParticleRandom::decoration().next() % 2u);
    if (soundMgr)
        soundMgr->play(359 + coin, 0, 1.0f);
}

} // namespace play
