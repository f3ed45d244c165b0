/*
 * Both public functions read a count and an unlimited flag from the preferences and pass them to
 * one helper, which finds the two named children, enables one of them and sets the number's text
 * and scale.
 */
#include "screens/StockCounters.h"

#include <string>

#include "framework/YString.h"
#include "graphics/text/Text.h"
#include "play/Factory.h"
#include "progress/MainPreferences.h"

namespace {

void updateCounter(BaseElement* view, bool animate, const char* textName, const char* infinityName,
                   bool unlimited, int count)
{
    // The cast also gives null for a child of that name that is not a Text; the infinity sign is
    // then left as it was.
    Text* text = view ? dynamic_cast<Text*>(view->getChildWithName(ascii(textName))) : nullptr;
    if (!text)
        return;
    BaseElement* infinity = view->getChildWithName(ascii(infinityName));
    // Both are set either way, so that a stock that stops being unlimited shows its number again.
    if (infinity)
        infinity->setEnabled(unlimited);
    text->setEnabled(!unlimited);
    if (!unlimited) {
        text->setString(count > 0 ? YString::createFromStdString(std::to_string(count)) : YString::createWithAscii("", 0));
        const float scale = stockCounterScale(count);
        text->setScale(Vector{scale, scale});
    }
    if (animate && (unlimited || count > 0)) {
        // The sign may be missing from the view, in which case an unlimited stock animates
        // nothing.
        if (BaseElement* shown = unlimited ? infinity : text)
            Factory::animateTextChange(shown);
    }
}

} // namespace

float stockCounterScale(int count)
{
    // The larger limit is tested first, since 1000 also passes the test for 100: 99 gives 0.5, 100
    // gives 0.42, 1000 gives 0.3.
    return count >= 1000 ? 0.3f : count >= 100 ? 0.42f : 0.5f;
}

void updateSPCounter(BaseElement* view, bool animate)
{
    MainPreferences* preferences = MainPreferences::shared();
    // Without preferences the stock counts as limited and 0, which hides the sign.
    const bool unlimited = preferences && preferences->isSPUnlim();
    updateCounter(view, animate, "superpowersText", "infSp", unlimited, preferences ? preferences->getSPCount() : 0);
}

void updateHintsCounter(BaseElement* view, bool animate)
{
    MainPreferences* preferences = MainPreferences::shared();
    const bool unlimited = preferences && preferences->isHintsUnlim();
    updateCounter(view, animate, "hintsText", "infHint", unlimited, preferences ? preferences->getHintsCount() : 0);
}
