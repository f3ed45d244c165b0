#pragma once
// A software GL (llvmpipe) compiles a program's machine code on the first draw under each new
// combination of program, blending and texture kind, some tens of milliseconds each: a level's
// first frame in a fresh context met a dozen of them. The loading screen draws, out of sight and
// one at a time, under the combinations the game's scenes draw under, so that the level's first
// frame finds them made. Main thread, in the context the game draws in; nothing is painted and
// the GL state is left as it was.

// Draws under the next combination this context has not drawn under yet; false when none is
// left (a new context, after releaseBuiltInPrograms, starts over).
bool warmUpNextDrawState();

// How many combinations a context goes through.
int drawWarmUpCount();
