#pragma once
// AchievementsPopup ("achievements"): the 44 achievements in a scrolling list, each with its icon,
// title and percentage (the higher of the save's and the game service's). Opened by
// SocialGamingNetwork::showAchievementsView while the player is signed in.
#include <string>

#include "graphics/widgets/VRLPopup.h"

class Text;

class AchievementsPopup : public VRLPopup {
public:
    Y_OBJECT_ALLOC(AchievementsPopup)

    static AchievementsPopup* create();
    AchievementsPopup* init() override;

    // "37 %": whole percents, never above 100.
    static std::string percentText(double percent);
    // The percentage shown for row i (table order).
    double shownPercent(int i) const;

private:
    double percents[44];
};
