// MainRootController: external links. A link that cannot be opened says so at once with the
// no-browser alert. The phone's design also showed it 1 s after every link that did open, unless
// the game was suspended meanwhile; a desktop browser opens beside the game without suspending it,
// so that alert would follow every good link, and is not scheduled here.
#include "resources/Catalogue.h"
#include "screens/MainRootController.h"

#include "framework/ResourceLookup.h"
#include "framework/YString.h"
#include "framework/native/ApplicationFunctionality.h"
#include "graphics/app/Application.h"

namespace {

constexpr int NO_BROWSER_TITLE = 109;
constexpr int NO_BROWSER_MESSAGE = 196;

YString* text(int index)
{
    YString* s = resourceMgr ? resourceMgr->getString((RES_ID_STRINGS << 16) | index) : nullptr;
    return s ? s : YString::createWithAscii("", 0);
}

// A link read from bytes that were not UTF-8 holds U+FFFD where the bad bytes were, and a unit
// UTF-8 cannot carry would cut the link short on its way to the opener: either way the link
// opened would not be the one given.
bool wellFormed(YString* url)
{
    if (!url || url->length() == 0)
        return false;
    for (int i = 0; i < url->length(); ++i) {
        const char32_t unit = url->characterAtIndex(i);
        if (unit == 0xFFFD || unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF))
            return false;
    }
    return true;
}

} // namespace

void MainRootController::openUrl(YString* url)
{
    if (!wellFormed(url) || !YNative::ApplicationFunctionality::openURL(url))
        showBrowserOffNotification(nullptr, nullptr);
}

void MainRootController::showBrowserOffNotification(void*, YObject*)
{
    YNative::ApplicationFunctionality::showPopup(text(NO_BROWSER_TITLE), text(NO_BROWSER_MESSAGE), true);
}
