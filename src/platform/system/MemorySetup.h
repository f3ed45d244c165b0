#pragma once

namespace platform {

// How the game's process takes memory from malloc; call first thing in main, before any thread.
// Pictures are decoded on the loader's and decoders' threads into buffers of megabytes that the
// main thread frees after their upload, and Mesa's painting threads allocate too. Each such thread
// got a heap of its own whose freed pieces no other thread reused: some 5 MB more at a level's peak,
// more in the worst runs. They share one heap instead. Large buffers are left to malloc's own
// threshold, so that a freed picture's pages are reused for the next: mapping each afresh made a
// level's pictures three to five times slower to decode and upload (every page faulted in and
// cleared by the kernel, then cleared again by Mesa).
void setUpProcessMemory();

} // namespace platform
