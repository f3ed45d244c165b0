#pragma once

namespace platform {

// How the game's process takes memory from malloc; call first thing in main, before any thread.
// Pictures are decoded on the loader's and decoders' threads into buffers of megabytes that the
// main thread frees after their upload, and Mesa's painting threads allocate too. Each such thread
// got a heap of its own whose freed pieces no other thread reused: some 5 MB more at a level's peak,
// more in the worst runs. They share one heap instead, and buffers up to 32 MB come from it, so
// that a freed picture's pages are reused for the next: mapping each afresh made a level's
// pictures three to five times slower to decode and upload (every page faulted in and cleared by
// the kernel, then cleared again by Mesa).
// A launch has nothing freed to reuse: its tens of megabytes of pictures, and Mesa's memory beside
// them, all land in fresh heap, a page fault per 4 KB. Until endLaunchMemory() the heap grows 16 MB
// at a time and asks for huge pages (platform/system/HugePages.h), one fault per 2 MB.
void setUpProcessMemory();

// The launch is over (the start-up screen has ended): the heap grows as it did and without huge
// pages, so that a level's peak holds no half-used 2 MB pages.
void endLaunchMemory();

} // namespace platform
