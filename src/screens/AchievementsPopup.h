#pragma once
// AchievementsPopup ("achievements"): the 44 achievements in a scrolling list, each with its icon,
// title and percentage (the higher of the save's and the game service's). Opened by
// SocialGamingNetwork::showAchievementsView while the player is signed in.
#include <string>

#include "graphics/widgets/VRLPopup.h"

class BaseElement;
class HBox;
class Text;
class VBox;

class AchievementsPopup : public VRLPopup {
public:
    Y_OBJECT_ALLOC(AchievementsPopup)

    static AchievementsPopup* create();
    AchievementsPopup* init() override;

    // "37 %": whole percents, never above 100.
    static std::string percentText(double percent);
    // The percentage shown for row i (table order).
    double shownPercent(int i) const;
    // Row i of the list (table order), or null.
    HBox* rowAt(int i) const;
    // A row of the list: the icon (or null), the percent and the title side by side, no wider than
    // `width`; the title is shrunk to what the others leave it.
    static HBox* makeRow(BaseElement* icon, Text* percent, Text* title, float width);

private:
    double percents[44];
    VBox* list = nullptr; // inside the scrolling container
};
