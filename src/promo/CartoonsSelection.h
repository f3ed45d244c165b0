#pragma once
// Which episode the cartoons screen selects when it opens, and where its button sits in the strip.
#include <functional>
#include <vector>

class Episode;

struct CartoonsSelection {
    int number = -1;      // the selected episode's number; -1 when no episode can be played
    int buttonIndex = 0;  // its place among the strip's buttons
    int buttonCount = 0;  // buttons in the strip
};

// `preselection` is the 1-based place in `list` of the episode to open with (a pack's), -1 for
// none. A preselected episode that cannot be played gives way to the last playable one; without a
// preselection the first playable one not yet watched is taken, else the last playable one.
CartoonsSelection chooseCartoon(const std::vector<Episode*>& list, int preselection,
                                const std::function<bool(int number)>& watched);

// The 1-based place of a pack's episode in the list, -1 when the pack has none.
int cartoonPreselection(const std::vector<Episode*>& list, const Episode* packEpisode);
