/*
 * Builds a scrolling list with one row per achievement, showing the larger of the saved and the
 * cached service percentage. init walks the achievement table once, stores each percentage by
 * table index and passes the finished icon and texts to makeRow, which fits them into the row's
 * width. The list then goes into a scroll container and an outer box, which the shared cloud popup
 * layout frames. shownPercent and rowAt read back what init stored, so they mean something only
 * after it has run.
 */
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
constexpr float ROW_GAP = 15;
constexpr int VISIBLE_ROWS = 7;

} // namespace

AchievementsPopup* AchievementsPopup::create()
{
    return allocAndAutorelease()->init();
}

std::string AchievementsPopup::percentText(double percent)
{
    // Clamping comes before the cast, so a negative value gives 0. Rounding down means 99.9 reads
    // "99 %", and 100 appears only when it is reached.
    const int whole = static_cast<int>(std::floor(std::clamp(percent, 0.0, 100.0)));
    return std::to_string(whole) + " %";
}

double AchievementsPopup::shownPercent(int i) const
{
    return i >= 0 && i < 44 ? percents[i] : 0.0;
}

HBox* AchievementsPopup::rowAt(int i) const
{
    return list && i >= 0 && i < list->childrenCount() ? dynamic_cast<HBox*>(list->getChild(i)) : nullptr;
}

HBox* AchievementsPopup::makeRow(BaseElement* icon, Text* percent, Text* title, float width)
{
    HBox* row = HBox::allocAndAutorelease();
    row->initWithOffsetAlignHeight(ROW_GAP, VCENTER, ROW_HEIGHT);
    float used = 0;
    // The icon may be null; it then takes neither width nor gap, and the title gets the room.
    for (BaseElement* e : {icon, static_cast<BaseElement*>(percent)}) {
        if (!e)
            continue;
        row->addChild(e);
        // Counts the drawn width: an icon 100 wide at scale 0.7 uses 70 + 15 = 85, so a row 400
        // wide has 315 left for the percent and the title.
        used += e->width * e->scaleX + ROW_GAP;
    }
    // One line each: a long title is shrunk, never wrapped into the next row.
    title->scaleToFitWidth(std::max(width - used, 1.0f));
    row->addChild(title);
    // The box adds its children at their unscaled widths; the icon and the texts are drawn smaller,
    // so they are placed again by what is drawn.
    row->updateChildrenPosition();
    return row;
}

AchievementsPopup* AchievementsPopup::init()
{
    using namespace cloudpopups;
    const auto cached = SocialGamingNetwork::cachedAchievements();
    list = VBox::allocAndAutorelease();
    list->initWithOffsetAlignWidth(0, LEFT, contentWidth());
    const auto& all = Achievement::all();
    // The second bound keeps a longer table from writing past the end of percents.
    for (size_t i = 0; i < all.size() && i < 44; i++) {
        const Achievement* a = all[i];
        double percent = AchievementPreferences::getAchievementPercent(a->id());
        auto it = cached.find(a->id());
        if (it != cached.end())
            percent = std::max(percent, it->second);
        percents[i] = percent;
        Image* icon = nullptr;
        if (a->iconQuad != -1) {
            icon = Image::createWithQuad(Factory::quad(ICONS, a->iconQuad));
            icon->setScale(0.7f);
        }
        Text* shown = Text::createWithFontandString(FONT, YString::createFromStdString(percentText(percent)));
        shown->scaleToFitWidth(contentWidth() * 0.2f);
        Text* title = Text::createWithFontandString(FONT, play::tableString(a->titleStringId));
        list->addChild(makeRow(icon, shown, title, contentWidth()));
    }
    ScrollableContainer* scroll = ScrollableContainer::allocAndAutorelease();
    // Seven rows of 80 show at once, a window 560 high; the others are reached by scrolling.
    scroll->initWithWidthHeightContainer(contentWidth(), ROW_HEIGHT * VISIBLE_ROWS, list);
    VBox* outer = makeBox(20);
    outer->addChild(scroll);
    finishBelowHeader(this, outer, LIST_MARGIN);
    setName(YString::createWithAscii("achievements", -1));
    return this;
}
