/*
 * Lets a map be chosen from a list of names and loaded, and walks that list when the next level is
 * asked for in manual mode. Pressing a list command fills the rows, and pressing a row only
 * changes the selection, which the title mirrors. Loading by name goes through loadMap, which puts
 * the loader into manual mode. A row's button id is its index in buttons, which ties loadList to
 * onButtonPressed. The buttons array exists from init on, the widgets only after buildView.
 */
#include "game/YMapPickerController.h"

#include "framework/Preferences.h"
#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/View.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/ScrollableContainer.h"
#include "game/MapPickerElement.h"
#include "resources/YMapLoader.h"

YString* const YMapPickerController::LAST_LOADED_MAP = makePermanentString("LAST_LOADED_MAP");

namespace {

constexpr float MARGIN = 10.0f;
constexpr float TITLE_HEIGHT = 60.0f;
constexpr float COMMAND_HEIGHT = 70.0f;

const RGBAColor ROW_COLOUR = {0.3f, 0.3f, 0.3f, 1.0f};
const RGBAColor PRESSED_COLOUR = {1.0f, 1.0f, 0.0f, 1.0f};

// Takes its size and colour as given; the callers use a non-solid one for a button's normal state
// and a solid one for its pressed state.
RectangleElement* rectangle(float w, float h, RGBAColor colour, bool solid)
{
    RectangleElement* r = RectangleElement::create();
    r->width = w;
    r->height = h;
    r->color = colour;
    r->solid = solid;
    return r;
}

// Sits 10 px in from the left edge of its parent and is centred on the parent's height.
Text* label(int fontId, YString* text)
{
    Text* t = Text::createWithFontandString(fontId, text);
    t->x = MARGIN;
    t->anchor = LEFT | VCENTER;
    t->parentAnchor = LEFT | VCENTER;
    return t;
}

} // namespace

YMapPickerController* YMapPickerController::initWithParentAndLoaderAndFont(ViewController* newParent,
                                                                           YMapLoader* loader, int font)
{
    ViewController::initWithParent(newParent);
    retainInto(mapLoader, loader);
    fontId = font;
    buttons = YArray<MapPickerElement>::alloc()->init();
    return this;
}

void YMapPickerController::dealloc()
{
    // The title, the scroller and the list container are not released here: they belong to the
    // view.
    releaseAndClear(buttons);
    releaseAndClear(mapLoader);
    releaseAndClear(selection);
    ViewController::dealloc();
}

void YMapPickerController::activate()
{
    // The view has to exist before showView can bring it up; on later activations buildView
    // returns at once and the old list is still there.
    buildView();
    ViewController::activate();
    showView(VIEW_PICKER);
}

void YMapPickerController::buildView()
{
    if (getView(VIEW_PICKER))
        return;
    const Vector screen = ScreenSizeMgr::SCREEN;
    View* view = View::alloc()->init();

    // Starts from the current selection, because setTitle may have run before there was a title to
    // update.
    titleText = Text::createWithFontandString(fontId, selection);
    titleText->x = MARGIN;
    titleText->y = MARGIN;
    view->addChild(titleText);

    // The four commands side by side under the title.
    static const struct {
        int id;
        const char* text;
    } COMMANDS[] = {{BUTTON_LOAD, "Load"}, {BUTTON_PACK_100, "Pack 100"}, {BUTTON_CURRENT, "Current"}, {BUTTON_ALL, "All"}};
    // On a screen 320 wide each command gets 80 px: the buttons are 70 wide and start at 5, 85,
    // 165 and 245, which leaves 10 px between them.
    const float commandWidth = screen.x / 4;
    for (int i = 0; i < 4; i++) {
        RectangleElement* up = rectangle(commandWidth - MARGIN, COMMAND_HEIGHT - MARGIN, ROW_COLOUR, false);
        RectangleElement* down = rectangle(commandWidth - MARGIN, COMMAND_HEIGHT - MARGIN, PRESSED_COLOUR, true);
        up->addChild(label(fontId, YString::createWithAscii(COMMANDS[i].text, -1)));
        Button* command = Button::create(up, down, COMMANDS[i].id);
        command->x = static_cast<float>(i) * commandWidth + MARGIN / 2;
        command->y = TITLE_HEIGHT;
        command->delegate = this;
        view->addChild(command);
    }

    // 60 for the title and 70 for the commands put the list at 130; the scroller takes the rest of
    // the screen's height.
    const float top = TITLE_HEIGHT + COMMAND_HEIGHT;
    listContainer = BaseElement::create();
    listContainer->width = screen.x;
    listContainer->height = 0;
    scrollContainer = ScrollableContainer::alloc();
    scrollContainer->initWithWidthHeightContainer(screen.x, screen.y - top, listContainer);
    scrollContainer->y = top;
    view->addChild(scrollContainer);
    // Gives up the reference from alloc; the view keeps the scroller from here on, and the pointer
    // stays usable as long as the view does.
    scrollContainer->release();

    addViewwithID(view, VIEW_PICKER);
    view->release();
}

void YMapPickerController::setTitle(YString* name)
{
    // The selection is kept even without a view, so that loadNextMap can work from it.
    retainInto(selection, name);
    if (titleText)
        titleText->setString(name);
}

void YMapPickerController::onButtonPressed(int id)
{
    switch (id) {
    case BUTTON_LOAD: {
        // A copy: loading may change the selection while the name is read.
        YString* name = selection ? selection->copy() : nullptr;
        loadMap(name);
        if (name)
            name->release();
        deactivate();
        return;
    }
    case BUTTON_PACK_100:
        if (mapLoader)
            loadList(mapLoader->getMapListForPack(100));
        return;
    case BUTTON_ALL:
        if (mapLoader)
            loadList(mapLoader->getMapListForAllMaps());
        return;
    case BUTTON_CURRENT: {
        // The loader's current name is shown first and stays if no map was ever picked or the
        // picked one is not in the list.
        if (mapLoader)
            setTitle(mapLoader->getCurrentFileName());
        YString* last = prefs ? prefs->getStringForKey(LAST_LOADED_MAP) : nullptr;
        if (!last)
            return;
        for (int i = 0; i < buttons->count(); i++) {
            MapPickerElement* row = buttons->objectAtIndex(i);
            if (row && row->mapName && row->mapName->isEqualToString(last)) {
                // Scrolls to the row's own y, so the row found becomes the one at the top of the
                // list.
                if (scrollContainer)
                    scrollContainer->setScroll(Vector{0, row->y});
                setTitle(row->mapName);
                return;
            }
        }
        return;
    }
    default:
        // A row: selected, not loaded.
        if (MapPickerElement* row = buttons->objectAtIndex(id))
            setTitle(row->mapName);
        return;
    }
}

void YMapPickerController::loadNextMap()
{
    if (!mapLoader)
        return;
    // In normal mode the loader knows the order of levels itself, and neither the selection nor
    // the list is touched.
    if (!mapLoader->isManualMode()) {
        mapLoader->loadNextMap();
        return;
    }
    YString* name = mapLoader->getCurrentFileName();
    if (!name)
        return;
    setTitle(name);
    for (int i = 0; i < buttons->count(); i++) {
        MapPickerElement* row = buttons->objectAtIndex(i);
        // The first row with the name decides: in a list A, B, A, C the map after A is B, even if
        // the second A was loaded.
        if (!row || !row->mapName || !row->mapName->isEqualToString(selection))
            continue;
        // The list does not wrap around to its first row.
        MapPickerElement* next = buttons->objectAtIndex(i + 1);
        if (i + 1 >= buttons->count() || !next)
            return;
        setTitle(next->mapName);
        // The copy keeps the name alive through the load, whatever happens to the row it came
        // from.
        YString* nextName = next->mapName->copy();
        loadMap(nextName);
        nextName->release();
        return;
    }
}

void YMapPickerController::reloadMap()
{
    if (mapLoader)
        mapLoader->reloadMap();
}

void YMapPickerController::loadMap(YString* name)
{
    if (!mapLoader)
        return;
    // Manual mode is set before the load, so the loader is already in it when the map is read.
    mapLoader->switchToManualMode();
    mapLoader->loadMap(name);
    // Without a name the last picked map stays remembered.
    if (prefs && name)
        prefs->setStringForKey(name, LAST_LOADED_MAP, false);
}

void YMapPickerController::loadList(YArray<YString>* names)
{
    // The list container is made in buildView, so a list loaded before the picker was ever shown
    // needs it here.
    buildView();
    // Rows are held by both the array and the container, so both are emptied and the height goes
    // back to 0 before new rows are stacked.
    buttons->removeAllObjects();
    listContainer->removeAllChildren();
    listContainer->height = 0;
    const Vector screen = ScreenSizeMgr::SCREEN;
    // Fifteen rows to a screen's height: at 480 px a row is 32 high and the third one starts at
    // 64.
    const float rowHeight = screen.y / 15;
    for (int i = 0; names && i < names->count(); i++) {
        YString* name = names->objectAtIndex(i);
        if (!name)
            continue;
        // Counted from the rows made so far, not from i: with an empty second entry the third name
        // gets id 1, which is also its index in buttons.
        const int row = buttons->count();
        RectangleElement* up = rectangle(screen.x, rowHeight, ROW_COLOUR, false);
        RectangleElement* down = rectangle(screen.x, rowHeight, PRESSED_COLOUR, true);
        Text* text = label(fontId, name);
        up->addChild(text);
        MapPickerElement* button = MapPickerElement::alloc();
        button->initWithUpElementDownElementandID(up, down, row);
        button->width = screen.x;
        button->height = rowHeight;
        button->setAnchors(LEFT | TOP);
        // The container's height so far is the bottom of the last row; adding this row's height
        // afterwards makes room for the next and sets how far the list can scroll.
        button->y = listContainer->height;
        button->mapName = text->getString() ? text->getString()->copy() : name->copy();
        button->delegate = this;
        listContainer->addChild(button);
        listContainer->height += button->height;
        buttons->addObject(button);
        // The container and the array now hold the row, so the reference from alloc is given up.
        button->release();
    }
}
