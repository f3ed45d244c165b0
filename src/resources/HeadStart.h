#pragma once
// HeadStart: the launch's start on its first batches, from the moment the program knows its bundle
// folder and its screen, before it has a window or GL. Worker threads read the catalogue's atlas
// numbers ("atlases.xml") and make what the batches' loaders are slowest at (the pictures decoded,
// the sounds decoded, the string table parsed) for the screen's resolution class: the first list's
// while the main thread makes the window, EGL and GL, the other lists' once the program's first
// frame has run (platform/host/FirstFrame.h), so that a launch pays before its first frame only
// for what that frame shows. The batches queue and load as they always do: the manager
// takes the catalogue from here, its loaders take what is made (DecodeAhead.h), upload it and
// finish it on their own threads, and make the rest themselves. Everything is matched by file and
// loader parameters, so a window that gets another resolution class than the one guessed only
// throws work away.
//
// One at a time, process-wide. begin() on the main thread; end() stops the workers after what they
// are at, waits for them and lets go of what no batch took: the program calls it when its launch
// is over (the start-up screen has ended, the program ends, or it got no window).
#include <memory>
#include <string>
#include <vector>

class DecodeAhead;
class ResData;

namespace HeadStart {

// Starts on the resources of the -1-terminated lists, in that order, for a screen of `pixels`
// physical pixels, from the current bundle folder. Ends one begun before.
void begin(int pixels, const std::vector<const int*>& lists);
void end();

// The running head start's workers; null when none runs.
std::shared_ptr<DecodeAhead> ahead();

// The catalogue with the atlas numbers of `atlasFile` put in, as the manager would read it (see
// MainResourceMgr::readCatalogue), waited for; null when the head start did not read that file
// (or none runs, or it was taken). `problem` is what was wrong with the file as a whole.
std::unique_ptr<ResData> takeCatalogue(const std::string& atlasFile, std::string& problem);

} // namespace HeadStart
