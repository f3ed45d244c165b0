#pragma once
// LeaderboardsPopup ("leaderboards"): the 12 packs by name with the best sum the game service
// holds for each, filled in when the service answers (the next frame for the local one).
#include <memory>
#include <string>

#include "graphics/widgets/VRLPopup.h"

class Text;

class LeaderboardsPopup : public VRLPopup {
public:
    Y_OBJECT_ALLOC(LeaderboardsPopup)

    static LeaderboardsPopup* create();
    LeaderboardsPopup* init() override;
    void dealloc() override;

    // What row `pack` says: "-" until the service answered or when it holds no score.
    std::string scoreText(int pack) const;

private:
    Text* scores[12]; // weak: children of the list
    std::shared_ptr<bool> alive = std::make_shared<bool>(true); // the answer may come after the popup went
};
