/*
 * Plays a random one of two tap sounds and builds a sideways shake from seven positions around an
 * element's current place.
 */
#include "play/PlayHelpers.h"

#include "framework/media/SoundMgr.h"
#include "graphics/particles/ParticleRandom.h"
#include "graphics/timeline/KeyFrame.h"

namespace play {

void playClick()
{
    // Drawn before the sound manager is tested, so the stream advances equally with and without
    // sound.
    const int coin = static_cast<int>(ParticleRandom::decoration().next() % 2u);
    if (soundMgr)
        soundMgr->play(359 + coin, 0, 1.0f);
}

Timeline* makeShake(const BaseElement* element)
{
    static const float steps[7] = {0, 3, -2, 2, -3, 3, 0};
    Timeline* shake = Timeline::createWithMaxKeyFramesOnTrack(7);
    // Key frame times are steps from the one before: 0, then six of 0.05 s.
    for (int i = 0; i < 7; ++i)
        shake->addKeyFrame(makePositionKeyFrame(i == 0 ? 0.0f : 0.05f, TRANSITION_LINEAR,
                                                Vector{element->x + steps[i], element->y}));
    return shake;
}

} // namespace play
