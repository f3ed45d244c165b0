#include "screens/LeaderboardsPopup.h"

#include <algorithm>
#include <vector>

#include "framework/YString.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/VBox.h"
#include "play/PlayHelpers.h"
#include "progress/LeaderbordManager.h"
#include "progress/SocialGamingNetwork.h"
#include "screens/CloudPopupLayout.h"

LeaderboardsPopup* LeaderboardsPopup::create()
{
    return allocAndAutorelease()->init();
}

namespace {

// Each pack's row: its name at the left, its best sum at the right.
constexpr float BOARD_ROW_HEIGHT = 44;
constexpr float BOARD_ROW_GAP = 4;
// Room the score keeps at the row's right end (five digits and a gap); longer names are shrunk
// into the rest.
constexpr float BOARD_SCORE_ROOM = 170;
constexpr float BOARD_TEXT_SCALE = 0.8f;
constexpr int PACK_NAMES = 43;

} // namespace

LeaderboardsPopup* LeaderboardsPopup::init()
{
    using namespace cloudpopups;
    const float width = contentWidth();
    // One size for every row: the longest name fits what the score leaves of the row.
    std::vector<Text*> names;
    float widest = 1;
    for (int pack = 0; pack < 12; pack++) {
        names.push_back(Text::createWithFontandString(FONT, play::tableString(PACK_NAMES + pack)));
        widest = std::max(widest, names.back()->getRealWidth());
    }
    const float scale = std::min(BOARD_TEXT_SCALE, (width - BOARD_SCORE_ROOM) / widest);
    VBox* list = makeBox(BOARD_ROW_GAP);
    for (int pack = 0; pack < 12; pack++) {
        BaseElement* row = BaseElement::create();
        row->setSize(Vector{width, BOARD_ROW_HEIGHT});
        Text* name = names[size_t(pack)];
        name->anchor = LEFT | VCENTER;
        name->parentAnchor = LEFT | VCENTER;
        // Scaled about its left end, so that it keeps to the row's start.
        name->rotationCenterX = -0.5f * name->width;
        name->setScale(scale);
        row->addChild(name);
        scores[pack] = Text::createWithFontandString(FONT, YString::createWithAscii("-", -1));
        scores[pack]->anchor = RIGHT | VCENTER;
        scores[pack]->parentAnchor = RIGHT | VCENTER;
        // And the score about its right end.
        scores[pack]->setScale(BOARD_TEXT_SCALE);
        scores[pack]->rotationCenterX = 0.5f * scores[pack]->width;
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
                if (it != best.end()) {
                    rows[pack]->setString(YString::createFromStdString(std::to_string(it->second)));
                    rows[pack]->rotationCenterX = 0.5f * rows[pack]->width;
                }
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
