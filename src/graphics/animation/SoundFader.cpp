#include "graphics/animation/SoundFader.h"

#include "framework/media/SoundMgr.h"
#include "graphics/timeline/Timeline.h"

// Steps that need no call carry null callbacks: each track deletes the callbacks it holds, so no
// closure can be shared between key frames of different timelines.

Timeline* SoundFader::fadeInTimeline(int sound, float duration, int loop)
{
    SoundMgr* mgr = soundMgr;
    Timeline* tl = Timeline::createWithMaxKeyFramesOnTrack(3);
    tl->addKeyFrame(makeCallbackKeyFrame(0, TRANSITION_IMMEDIATE, 0, nullptr, nullptr));
    tl->addKeyFrame(makeCallbackKeyFrame(0, TRANSITION_IMMEDIATE, 0, nullptr, [mgr, sound, loop](float) {
        if (mgr)
            mgr->play(sound, loop, 0.0f);
    }));
    tl->addKeyFrame(makeCallbackKeyFrame(duration, TRANSITION_EASE_IN_OUT, 1.0f, [mgr, sound](float v) {
        if (mgr)
            mgr->setVolume(sound, v);
    }, nullptr));
    return tl;
}

Timeline* SoundFader::fadeOutTimeline(int sound, float duration)
{
    SoundMgr* mgr = soundMgr;
    Timeline* tl = Timeline::createWithMaxKeyFramesOnTrack(2);
    tl->addKeyFrame(makeCallbackKeyFrame(0, TRANSITION_IMMEDIATE, 0, nullptr, nullptr));
    tl->addKeyFrame(makeCallbackKeyFrame(
        duration, TRANSITION_EASE_OUT_IN, 1.0f,
        [mgr, sound](float v) {
            if (mgr)
                mgr->setVolume(sound, 1 - v);
        },
        [mgr, sound](float) {
            if (mgr)
                mgr->stop(sound, 1);
        }));
    return tl;
}
