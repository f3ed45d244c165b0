/*
 * Picks the episode the cartoons screen opens with, in one pass over the list: the preselected one
 * if it is playable, else the last playable one; without a preselection, the first unwatched one,
 * else the last playable.
 */
#include "promo/CartoonsSelection.h"

#include "promo/EpisodeListManager.h"

CartoonsSelection chooseCartoon(const std::vector<Episode*>& list, int preselection,
                                const std::function<bool(int number)>& watched)
{
    CartoonsSelection chosen;
    CartoonsSelection lastPlayable;
    bool found = false;
    bool anyPlayable = false;
    const Episode* preselected =
        preselection >= 1 && preselection <= static_cast<int>(list.size()) ? list[preselection - 1] : nullptr;
    for (Episode* episode : list) {
        // Numbers outside the buttons' range would clash with the screen's other ids.
        if (!episode->hasShownNumber())
            continue;
        // Unavailable episodes count too, as they also have buttons.
        const int index = chosen.buttonCount++;
        if (!episode->isAvailable())
            continue;
        anyPlayable = true;
        lastPlayable.number = episode->getNumber();
        lastPlayable.buttonIndex = index;
        // The loop runs on after a find so that buttonCount covers the whole list.
        if (found)
            continue;
        const bool take = preselected ? episode == preselected : !watched(episode->getNumber() - 1);
        if (take) {
            chosen.number = episode->getNumber();
            chosen.buttonIndex = index;
            found = true;
        }
    }
    if (!found && anyPlayable) {
        chosen.number = lastPlayable.number;
        chosen.buttonIndex = lastPlayable.buttonIndex;
    }
    return chosen;
}

// Returns the place counted from 1, which chooseCartoon() turns back: 3 means list[2].
int cartoonPreselection(const std::vector<Episode*>& list, const Episode* packEpisode)
{
    if (!packEpisode)
        return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == packEpisode)
            return static_cast<int>(i) + 1;
    return -1;
}
