#pragma once
// YMapPickerController: the developers' screen for going into a level map by name, and the object
// through which the root controller moves from level to level: the next level after a win and
// the restart go through it to the map loader. Once a map has been picked by name the loader is in
// manual mode: the next level is then the next name of the picker's list.
//
// Its view (built when it is first shown, or when a list is first loaded): the selected name at
// the top, four command buttons, and the list of names, one button a row, scrolling. Moving from
// level to level works without the view. Main thread only.
#include "graphics/app/ViewController.h"
#include "graphics/widgets/ButtonDelegate.h"
#include "resources/XMLDomLoaderDelegate.h"

class BaseElement;
class MapPickerElement;
class ScrollableContainer;
class Text;
class YMapLoader;
class YString;

class YMapPickerController : public ViewController, public ButtonDelegate, public XMLDomLoaderDelegate {
public:
    Y_OBJECT_ALLOC(YMapPickerController)

    enum {
        BUTTON_LOAD = 2048,     // load the selected map and close
        BUTTON_PACK_100 = 2049, // list the developers' maps
        BUTTON_CURRENT = 2050,  // select the current, or the last picked, map
        BUTTON_ALL = 2051,      // list every map
    };
    enum { VIEW_PICKER = 0 };

    // The preference that keeps the last map picked by name.
    static YString* const LAST_LOADED_MAP;

    // Does nothing: a picker is made with initWithParentAndLoaderAndFont.
    YMapPickerController* initWithParent(ViewController* parent) override { return this; }
    // Shows the view, built on first use.
    void activate() override;
    void dealloc() override;
    const char* screenName() override { return "mappicker"; }

    // --- its own operations, in order ---

    virtual YMapPickerController* initWithParentAndLoaderAndFont(ViewController* parent, YMapLoader* loader,
                                                                 int fontId);
    // The game screen is the loader's delegate, not the picker.
    void xmlLoaderFinished(XMLNode* root, YString* name, bool ok) override {}
    void onButtonPressed(int id) override;
    // In normal mode the loader's next level; in manual mode the name after the current one in
    // the list, nothing past its end or for a name not in it.
    virtual void loadNextMap();
    virtual void reloadMap();
    // In manual mode, and remembered as the last picked map.
    virtual void loadMap(YString* name);
    // One row a name; names that are not there (list entries without a name) are left out.
    virtual void loadList(YArray<YString>* names);

    // The view, once.
    void buildView();
    // What the title shows: the selected name (null for none).
    YString* getSelection() const { return selection; }

    int32_t fontId;
    YMapLoader* mapLoader; // retained
    ScrollableContainer* scrollContainer; // in the view
    BaseElement* listContainer;           // in the view
    YArray<MapPickerElement>* buttons;    // retained
    Text* titleText;                      // in the view

protected:
    // The selection and the title that shows it.
    void setTitle(YString* name);

private:

    YString* selection; // retained
};
