/*
 * Builds the screen that asks for an age, and decides what an OK press does with the row's current
 * value. The view is assembled once in initWithParent, which keeps pointers to the elements that
 * later calls need. From then on update reads the rollbar each frame to set the look of OK, and
 * onButtonPressed reads it again at the press. With no age chosen the hint shakes and the screen
 * stays; otherwise the answer is stored and the controller deactivates.
 */
#include "screens/CoppaController.h"

#include "framework/ResourceLookup.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/KeyFrame.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/TapTrace.h"
#include "platform/host/Trace.h"
#include "platform/system/LinkOpener.h"
#include "play/Factory.h"
#include "play/PlayHelpers.h"
#include "progress/AgeGateAnswer.h"
#include "progress/EventLogger.h"
#include "progress/MainPreferences.h"
#include "resources/Catalogue.h"
#include "screens/MainRootController.h"
#include "screens/Rollbar.h"

namespace {

constexpr int LAYOUT = 5;
constexpr int BACKGROUND = 6;
constexpr int OK_ATLAS = 340;

// Packs the resource number into the high 16 bits and the index into the low 16, so quad(5, 8) is
// 327688. An index must stay below 65536 or it would alter the resource number.
constexpr int quad(int resource, int index)
{
    return (resource << 16) | index;
}

// Gives an empty string when the manager or the entry is missing, so callers can pass the result
// straight on.
YString* text(int index)
{
    YString* s = resourceMgr ? resourceMgr->getString((363 << 16) | index) : nullptr;
    return s ? s : YString::createWithAscii("", -1);
}

// Placed at the quad's offset, then moved to its centre.
void centreInQuad(BaseElement* e, int quadId)
{
    setElementPositionFromCanvasCenter(e, LAYOUT, quadId);
    const Vector size = getQuadSize(quadId);
    e->x += size.x * 0.5f;
    e->y += size.y * 0.5f;
    e->anchor = CENTER;
}

// A short shake sideways around the element's place, added but not played.
void addShake(BaseElement* e)
{
    e->addTimeline(play::makeShake(e));
}

} // namespace

CoppaController* CoppaController::initWithParent(ViewController* newParent)
{
    ViewController::initWithParent(newParent);
    View* view = View::alloc()->initFullscreen();
    // The view is still filled after the release below, so it lives on by the reference taken
    // here.
    addViewwithID(view, VIEW_GATE);
    view->release();

    Image* background = Image::createWithQuad(quad(BACKGROUND, 0));
    background->setAnchors(CENTER);
    ScreenSizeMgr::attach(background, ATTACH_SCALE_SELF_TO_FULLSCREEN_X |
                                          ATTACH_SCALE_SELF_TO_FULLSCREEN_Y);
    view->addChild(background);

    okButton = Factory::createIconAndTextButton(OK_ATLAS, quad(OK_ATLAS, 0), quad(OK_ATLAS, 1), -1, text(39),
                                                RES_ID_BIG_FONT, BUTTON_OK, this, false, 1.0f, -1, -1);
    setElementPositionFromCanvasCenter(okButton, LAYOUT, quad(LAYOUT, 8));
    view->addChild(okButton);

    linkButton = Factory::createButton(LAYOUT, quad(LAYOUT, 6), quad(LAYOUT, 7), BUTTON_LINK, this, false, 0.9f);
    setElementPositionWithRelativeQuadOffset(linkButton, quad(LAYOUT, 11), quad(LAYOUT, 6));
    view->addChild(linkButton);

    // The text wraps at 1.5 times the quad's width and is then drawn at 0.65, which comes to 0.975
    // of it: a quad 400 wide wraps at 600 and shows 390. Change both factors together.
    const float mainWidth = getQuadSize(quad(LAYOUT, 10)).x * 1.5f;
    Text* main = Text::createWithFontStringAlignandWidth(RES_ID_BIG_FONT, text(161), HCENTER, mainWidth);
    main->setScale(Vector{0.65f, 0.65f});
    main->formatText();
    centreInQuad(main, quad(LAYOUT, 10));
    view->addChild(main);

    hintImage = Image::createWithQuad(quad(LAYOUT, 5));
    setElementPositionWithQuadOffset(hintImage, quad(LAYOUT, 5));
    addShake(hintImage);
    view->addChild(hintImage);

    const Vector hintSize = getQuadSize(quad(LAYOUT, 9));
    hintText = Text::createWithFontStringAlignandWidth(RES_ID_SMALL_FONT, text(162), HCENTER, hintSize.x);
    hintText->color = RGBAColor{0, 0, 0, 1};
    hintText->multilineScaleToFitRect(hintSize);
    centreInQuad(hintText, quad(LAYOUT, 9));
    addShake(hintText);
    view->addChild(hintText);

    rollbar = Rollbar::create();
    rollbar->setAnchors(LEFT | TOP);
    setElementPositionWithRelativeQuadOffset(rollbar, quad(LAYOUT, 11), quad(LAYOUT, 0));
    view->addChild(rollbar);
    return this;
}

void CoppaController::activate()
{
    ViewController::activate();
    showView(VIEW_GATE);
    // Cleared at each activation, so the tap points are traced again whenever the screen is shown.
    tapsTraced = false;
    platform::trace::line("screen agegate");
    if (EventLogger* log = EventLogger::shared())
        log->logEventWithParams(YString::createWithAscii("LAUNCH_COPPA_SHOWN", -1), YDictionary::dictionary(), 2);
}

void CoppaController::update(float dt)
{
    ViewController::update(dt);
    // Only the alpha changes, the button is not disabled here, so onButtonPressed checks the age
    // itself.
    if (okButton)
        okButton->color = RGBAColor{1, 1, 1, rollbar && rollbar->selectedAge() > 0 ? 1.0f : 0.5f};
    // The first frame that is drawn is the first that takes taps.
    if (state == STATE_ACTIVE && !tapsTraced && platform::trace::enabled()) {
        tapsTraced = true;
        // The crawl splits this line at spaces and reads the buttons as ID@X,Y, so each number
        // must stand directly before its point.
        platform::trace::line("view agegate " + std::to_string(BUTTON_OK) + taptrace::tapPoint(okButton) + " " +
                              std::to_string(BUTTON_LINK) + taptrace::tapPoint(linkButton));
    }
}

void CoppaController::onButtonPressed(int id)
{
    play::playClick();
    if (id == BUTTON_LINK) {
        openAddress(text(26));
        return;
    }
    if (id != BUTTON_OK || !rollbar)
        return;
    const int age = rollbar->selectedAge();
    if (age < 1) {
        // Timeline 0 is the shake that addShake gave both elements.
        hintImage->playTimeline(0);
        hintText->playTimeline(0);
        rollbar->reset(100);
        return;
    }
    // Stored before tracking starts and before deactivate, so both run with the answer in place.
    // An age of 12 skips setupTracking, 13 does not.
    storeAgeAnswer(MainPreferences::shared(), age);
    if (age >= 13)
        setupTracking();
    deactivate();
}

void CoppaController::setupTracking()
{
    // A parent of another type, or none, makes the cast null and nothing is set up.
    if (MainRootController* root = dynamic_cast<MainRootController*>(parent))
        root->setupTracking();
}

// False for a null address, which never reaches the opener; otherwise the opener's own result.
bool CoppaController::openAddress(YString* address)
{
    return address && platform::system::openWebAddress(address->asUtf8());
}
