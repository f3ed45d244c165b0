#pragma once
// SIGTERM and SIGINT ask the program to end the way closing its window does, so that it can save
// before it goes. The handler only raises a flag; the frame loop looks at it between frames, and
// long loads (a level's map, a batch of resources) between their elements. A second signal ends
// the program at once, by the signal's default action.
namespace platform {

void installTerminationHandlers();
bool terminationRequested();
// Raises the flag as a signal would (tests), or lowers it; lowering it forgets a requested status.
void setTerminationRequested(bool requested);
// The game's own way out (a Quit button): raises the flag as a signal does, and the program then
// exits with `status` once it has saved.
void requestExit(int status);
// The status given to requestExit; 0 when the game asked for none.
int requestedExitStatus();

// Raised by the program once its frames are over and it has saved, lowered when its loads have
// stopped: nothing will show what a load still under way brings in.
void setRunOver(bool over);
// What long loads look at between their elements: a signal, the game's Quit, or the run's end.
bool loadingAbandoned();

} // namespace platform
