/*
 * Builds a modal panel from a list of resource failures and ends the program from it.
 * createForBatch picks the failures worth showing and passes them to createWithFailures, which
 * builds the whole panel at once; showInView then attaches it and reports it. The stored list has
 * to be in place before the labels are made, because their text is drawn from it. The Quit button
 * and the back key both end in quit, which acts once.
 */
#include "screens/LoadFailedPanel.h"

#include <cstdio>

#include "framework/YString.h"
#include "framework/native/ApplicationFunctionality.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/View.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/text/SystemFont.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/TapTrace.h"
#include "platform/host/Trace.h"

namespace {

// Partly transparent, so the screen behind stays visible but darkened.
const RGBAColor DIM_COLOR = {0, 0, 0, 0.35f};
const RGBAColor BOX_COLOR = {0.16f, 0.17f, 0.2f, 1};
const RGBAColor BUTTON_COLOR = {0.78f, 0.2f, 0.16f, 1};
const RGBAColor BUTTON_DOWN_COLOR = {0.55f, 0.12f, 0.1f, 1};
const RGBAColor TITLE_COLOR = {1, 0.85f, 0.35f, 1};

RectangleElement* rectangle(Vector size, RGBAColor color)
{
    RectangleElement* r = RectangleElement::create();
    r->setSize(size);
    r->color = color;
    return r;
}

YString* utf8(const std::string& text)
{
    return YString::createWithUtf8(text.data(), static_cast<int>(text.size()));
}

// The text is laid out here with its font and wrap width, because initWithFailures reads the
// label's height straight afterwards to size the box.
Text* label(FontGeneric* font, const std::string& s, float wrapWidth, RGBAColor color)
{
    Text* t = Text::allocAndAutorelease();
    t->initWithFont(font);
    t->setAlignment(HCENTER);
    t->setStringandWidth(utf8(s), wrapWidth);
    t->color = color;
    return t;
}

// Colours pass down to children: the shapes and texts are siblings under a plain holder.
BaseElement* holder(Vector size)
{
    BaseElement* e = BaseElement::create();
    e->setSize(size);
    return e;
}

// Makes a new face on each call, as the button needs two separate elements, one up and one
// pressed, which differ in colour alone. Fill and caption are siblings, so the fill's colour does
// not tint the caption.
BaseElement* buttonFace(FontGeneric* font, Vector size, RGBAColor color)
{
    BaseElement* face = holder(size);
    RectangleElement* fill = rectangle(size, color);
    fill->setAnchors(CENTER);
    face->addChild(fill);
    Text* caption = label(font, "Quit", size.x, RGBAColor{1, 1, 1, 1});
    caption->setAnchors(CENTER);
    face->addChild(caption);
    return face;
}

} // namespace

// False for a null manager, for a batch that is still running and for one that loaded completely.
bool LoadFailedPanel::batchFailed(ResourceMgr* manager)
{
    return manager && manager->isBatchFinished() && !manager->isAllLoaded();
}

LoadFailedPanel* LoadFailedPanel::createForBatch(ResourceMgr* manager)
{
    if (!batchFailed(manager))
        return nullptr;
    std::vector<ResourceFailure> failures = manager->batchFailures();
    // An id that gave an object with a problem does not hold the batch up; the others do.
    std::vector<ResourceFailure> blocking;
    // Of three failures with one kept, the panel names and counts the other two.
    for (const ResourceFailure& f : failures) {
        if (!f.kept)
            blocking.push_back(f);
    }
    // If each failure was kept, the full list is used, so the panel still has something to name.
    // An empty full list gives null in createWithFailures.
    return createWithFailures(blocking.empty() ? failures : blocking);
}

LoadFailedPanel* LoadFailedPanel::createWithFailures(const std::vector<ResourceFailure>& failures)
{
    if (failures.empty())
        return nullptr;
    // Nothing but the autorelease pool holds the panel yet; the caller has to add it to a view, as
    // showInView does, for it to last.
    LoadFailedPanel* panel = allocAndAutorelease();
    panel->initWithFailures(failures);
    return panel;
}

LoadFailedPanel* LoadFailedPanel::initWithFailures(const std::vector<ResourceFailure>& list)
{
    BaseElement::init();
    // A copy, so the caller's list may go. It comes before the labels because countLine and
    // failures.front() read it; the list must not be empty here, which createWithFailures has
    // checked.
    failures = list;
    quitting = false;
    // The bundle's own fonts may be among the failures: a font made from configuration 2 alone.
    font = SystemFont::alloc()->initWithID(YString::createWithAscii("FONT_SMALL", -1));

    setSize(ScreenSizeMgr::FULL_SCREEN);
    setAnchors(CENTER);
    RectangleElement* dim = rectangle(ScreenSizeMgr::FULL_SCREEN, DIM_COLOR);
    dim->setAnchors(CENTER);
    addChild(dim);

    const Vector screen = ScreenSizeMgr::SCREEN;
    // The sizes follow the design screen: a width of 320 gives a box of 275.2, a margin of 16 and
    // a text width of 243.2.
    const float boxWidth = screen.x * 0.86f;
    const float margin = screen.x * 0.05f;
    const float textWidth = boxWidth - 2 * margin;
    Text* title = label(font, "Loading failed", textWidth, TITLE_COLOR);
    // The file and the reason on lines of their own: the system font's wrapped lines sit tight.
    const ResourceFailure& first = failures.front();
    Text* file = label(font, first.file.empty() ? "resource " + std::to_string(first.id) : first.file, textWidth,
                       RGBAColor{1, 1, 1, 1});
    Text* reason = label(font, first.reason, textWidth, RGBAColor{1, 1, 1, 1});
    Text* count = label(font, countLine(), textWidth, RGBAColor{0.8f, 0.8f, 0.85f, 1});
    const Vector buttonSize = {boxWidth * 0.5f, screen.y * 0.08f};
    // The 5.5 margins are one at the top, one after the title, half after the file, one after the
    // reason, one after the count and one below the button. A change to the gaps in the loop below
    // has to be made here as well.
    const float boxHeight =
        margin * 5.5f + title->height + file->height + reason->height + count->height + buttonSize.y;

    BaseElement* box = holder(Vector{boxWidth, boxHeight});
    box->setAnchors(CENTER);
    addChild(box);
    RectangleElement* fill = rectangle(box->getSize(), BOX_COLOR);
    fill->setAnchors(CENTER);
    box->addChild(fill);
    float y = margin;
    for (Text* t : {title, file, reason, count}) {
        // Each label hangs from the top centre of the box, and y carries the running distance
        // down. The smaller gap after the file keeps it close to its reason.
        t->anchor = TOP | HCENTER;
        t->parentAnchor = TOP | HCENTER;
        t->y = y;
        box->addChild(t);
        y += t->height + (t == file ? margin * 0.5f : margin);
    }
    quitButton = Button::create(buttonFace(font, buttonSize, BUTTON_COLOR),
                                buttonFace(font, buttonSize, BUTTON_DOWN_COLOR), BUTTON_QUIT);
    quitButton->anchor = BOTTOM | HCENTER;
    quitButton->parentAnchor = BOTTOM | HCENTER;
    // Measured from the bottom edge, so a negative y lifts the button by one margin.
    quitButton->y = -margin;
    quitButton->delegate = this;
    box->addChild(quitButton);
    return this;
}

void LoadFailedPanel::dealloc()
{
    // The font came from alloc, so this panel owns a reference and has to give it up before the
    // base class tears down.
    releaseAndClear(font);
    BaseElement::dealloc();
}

std::string LoadFailedPanel::firstFailureLine() const
{
    // Calling front() on an empty list is undefined, so an empty list gives an empty line.
    if (failures.empty())
        return std::string();
    const ResourceFailure& first = failures.front();
    const std::string subject = first.file.empty() ? "resource " + std::to_string(first.id) : first.file;
    // Without a reason the colon goes too. Id 12 with no file and the reason "not found" gives
    // "resource 12: not found".
    return first.reason.empty() ? subject : subject + ": " + first.reason;
}

std::string LoadFailedPanel::countLine() const
{
    const size_t n = failures.size();
    return n == 1 ? "1 file failed to load" : std::to_string(n) + " files failed to load";
}

void LoadFailedPanel::showInView(View* view)
{
    if (!view)
        return;
    // Attached first, so that the tap points traced below are worked out with the panel in its
    // place in the view.
    view->addChild(this);
    // The loader has said each failure as it happened; this says why the game stops here.
    std::fprintf(stderr, "wumpet: loading stopped, %s; the first: %s\n", countLine().c_str(),
                 firstFailureLine().c_str());
    // Pushes the line out now, as the next thing to happen may be the end of the program.
    std::fflush(stderr);
    if (platform::trace::enabled())
        platform::trace::line("popup loadfailed" + taptrace::buttons(this));
}

void LoadFailedPanel::onButtonPressed(int id)
{
    if (id == BUTTON_QUIT)
        quit();
}

bool LoadFailedPanel::backButtonPressed()
{
    quit();
    // Reports the key as handled.
    return true;
}

void LoadFailedPanel::quit()
{
    if (quitting)
        return;
    // Set before the exit call, so that a second press or back key returns at the test above.
    quitting = true;
    YNative::ApplicationFunctionality::exit(QUIT_EXIT_STATUS);
}

bool LoadFailedPanel::processTouchDown(float x, float y, int touchIndex)
{
    // The base class passes the touch on to the children, which is how the Quit button gets it.
    // Its answer is dropped and true returned, so that a touch beside the button is claimed as
    // well; touch up and touch move do the same.
    BaseElement::processTouchDown(x, y, touchIndex);
    return true;
}

bool LoadFailedPanel::processTouchUp(float x, float y, int touchIndex)
{
    BaseElement::processTouchUp(x, y, touchIndex);
    return true;
}

bool LoadFailedPanel::processTouchMove(float x, float y, int touchIndex)
{
    BaseElement::processTouchMove(x, y, touchIndex);
    return true;
}
