#include "screens/AchievementsPopup.h"

#include <algorithm>
#include <cmath>

#include "framework/YString.h"
#include "graphics/element/Image.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/HBox.h"
#include "graphics/widgets/ScrollableContainer.h"
#include "graphics/widgets/VBox.h"
#include "play/Factory.h"
#include "play/PlayHelpers.h"
#include "progress/Achievement.h"
#include "progress/AchievementPreferences.h"
#include "progress/SocialGamingNetwork.h"
#include "screens/CloudPopupLayout.h"

namespace {

constexpr int ICONS = 345;
constexpr float ROW_HEIGHT = 80;
constexpr int VISIBLE_ROWS = 7;

} // namespace

AchievementsPopup* AchievementsPopup::create()
{
    return allocAndAutorelease()->init();
}

std::string AchievementsPopup::percentText(double percent)
{
    const int whole = static_cast<int>(std::floor(std::clamp(percent, 0.0, 100.0)));
    return std::to_string(whole) + " %";
}

double AchievementsPopup::shownPercent(int i) const
{
    return i >= 0 && i < 44 ? percents[i] : 0.0;
}

AchievementsPopup* AchievementsPopup::init()
{
    using namespace cloudpopups;
    const auto cached = SocialGamingNetwork::cachedAchievements();
    VBox* list = VBox::allocAndAutorelease();
    list->initWithOffsetAlignWidth(0, LEFT, contentWidth());
    const auto& all = Achievement::all();
    for (size_t i = 0; i < all.size() && i < 44; i++) {
        const Achievement* a = all[i];
        double percent = AchievementPreferences::getAchievementPercent(a->id());
        auto it = cached.find(a->id());
        if (it != cached.end())
            percent = std::max(percent, it->second);
        percents[i] = percent;
        HBox* row = HBox::allocAndAutorelease();
        row->initWithOffsetAlignHeight(15, VCENTER, ROW_HEIGHT);
        if (a->iconQuad != -1) {
            Image* icon = Image::createWithQuad(Factory::quad(ICONS, a->iconQuad));
            icon->setScale(0.7f);
            row->addChild(icon);
        }
        Text* shown = Text::createWithFontandString(FONT, YString::createFromStdString(percentText(percent)));
        shown->scaleToFitWidth(contentWidth() * 0.2f);
        row->addChild(shown);
        // One line each: a long title is shrunk, never wrapped into the next row.
        Text* title = Text::createWithFontandString(FONT, play::tableString(a->titleStringId));
        title->scaleToFitWidth(contentWidth() * 0.5f);
        row->addChild(title);
        list->addChild(row);
    }
    ScrollableContainer* scroll = ScrollableContainer::allocAndAutorelease();
    scroll->initWithWidthHeightContainer(contentWidth(), ROW_HEIGHT * VISIBLE_ROWS, list);
    VBox* outer = makeBox(20);
    outer->addChild(scroll);
    finish(this, outer, 1.1f);
    setName(YString::createWithAscii("achievements", -1));
    return this;
}
