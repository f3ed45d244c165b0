#include "screens/LeaderboardsPopup.h"

#include "framework/YString.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/HBox.h"
#include "graphics/widgets/VBox.h"
#include "play/PlayHelpers.h"
#include "progress/LeaderbordManager.h"
#include "progress/SocialGamingNetwork.h"
#include "screens/CloudPopupLayout.h"

LeaderboardsPopup* LeaderboardsPopup::create()
{
    return allocAndAutorelease()->init();
}

LeaderboardsPopup* LeaderboardsPopup::init()
{
    using namespace cloudpopups;
    VBox* list = makeBox(8);
    for (int pack = 0; pack < 12; pack++) {
        HBox* row = HBox::allocAndAutorelease();
        row->initWithOffsetAlignHeight(30, VCENTER, 40);
        row->addChild(Text::createWithFontandString(FONT, YString::createWithAscii(std::to_string(pack + 1).c_str(), -1)));
        scores[pack] = Text::createWithFontandString(FONT, YString::createWithAscii("-", -1));
        row->addChild(scores[pack]);
        list->addChild(row);
    }
    VBox* outer = makeBox(20);
    outer->addChild(list);
    finishBelowHeader(this, outer, LIST_MARGIN);
    setName(YString::createWithAscii("leaderboards", -1));

    if (GameServiceBackend* service = SocialGamingNetwork::backend()) {
        std::weak_ptr<bool> open = alive;
        Text** rows = scores;
        service->loadScores([open, rows](bool ok, const std::map<std::string, int64_t>& best) {
            if (open.expired())
                return;
            for (int pack = 0; ok && pack < 12; pack++) {
                auto it = best.find(LeaderbordManager::leaderboardId(pack));
                if (it != best.end())
                    rows[pack]->setString(YString::createFromStdString(std::to_string(it->second)));
            }
        });
    }
    return this;
}

void LeaderboardsPopup::dealloc()
{
    alive.reset();
    VRLPopup::dealloc();
}

std::string LeaderboardsPopup::scoreText(int pack) const
{
    return pack >= 0 && pack < 12 && scores[pack] ? scores[pack]->getString()->asUtf8() : std::string();
}
