#pragma once
// A player's launch draws its first frame before anything the start-up screen does not show: until
// the frame loop has run its first frame, a batch started behind the screen waits, and so do the
// workers that decode ahead of it, unless the main thread waits for the batch (its frame then
// comes only once the batch is whole, and all of them start). The sound device opens when the
// second frame begins, or beside that wait. A run under --fixed-dt holds nothing (its frames
// wait for the batch anyway), nor does anything that loads outside the program's frame loop. The
// hold begins before the window is made: the launch's own head start (resources/HeadStart.h)
// makes what the start-up screen shows while the window and GL are made, and the rest only after
// that first frame.
#include <functional>

namespace platform {

// Raised by the program before its launch, lowered once its first frame has run.
void holdDecodingUntilFirstFrame(bool hold);
bool decodingHeld();
// The main thread waits for a batch before the first frame has run (a frame under a fixed step
// does): that frame comes only once the batch is whole, so holding the batch's workers back would
// only make it later. They start, and so does the work held for the frame (the sound device's
// opening, on a thread of its own); decoding stays held in name, so the batch's sounds still make
// their buffers at their first play. Called on the main thread.
void decodingAwaited();
// Whether the workers decoding ahead wait: decoding is held and nobody waits for it.
bool decodingDeferred();

// Work the first frame need not wait for. Held back while decoding is deferred, and run on the
// main thread by runWorkAfterFirstFrame or decodingAwaited; run at once otherwise. A run that ends
// after its first frame drops what is still held (dropWorkAfterFirstFrame): nothing is started for
// a process that is ending.
void afterFirstFrame(std::function<void()> work);
void runWorkAfterFirstFrame();
void dropWorkAfterFirstFrame();

} // namespace platform
