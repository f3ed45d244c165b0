#pragma once
// A player's launch draws its first frame before the batch behind the start-up screen takes the
// cores: until the frame loop has run its first frame, a batch's pictures are decoded by the
// batch's own thread only, and the workers that decode ahead of it start after that frame. A run
// under --fixed-dt holds nothing (its frames wait for the batch anyway), nor does anything that
// loads outside the program's frame loop.
namespace platform {

// Raised by the program before its launch, lowered once its first frame has run.
void holdDecodingUntilFirstFrame(bool hold);
bool decodingHeld();

} // namespace platform
