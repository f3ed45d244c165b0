#pragma once
// Timelines that fade a sound in or out. The caller adds the timeline to any element and plays
// it; the element's updates then drive the volume, so a fade follows the frame clock and pauses
// with the element. The sound manager is the one installed when the timeline is built.
class Timeline;

class SoundFader {
public:
    // Starts the sound at volume 0 (looped when loop is non-zero) and raises it to 1 along an
    // S-curve over duration seconds. Autoreleased, neither added nor played.
    static Timeline* fadeInTimeline(int sound, float duration, int loop);
    // Lowers the volume from 1 to 0 over duration seconds, then stops the sound.
    static Timeline* fadeOutTimeline(int sound, float duration);
};
