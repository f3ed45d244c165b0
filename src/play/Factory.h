#pragma once
// Factory: the button builders every screen makes its buttons with, out of atlas quads. Stateless.
// Each builder returns an autoreleased element for the caller to add, except the three that add
// to a view or parent themselves. Positions are logical pixels of the 640×960 design; a quad id
// is (resource << 16) | index. Main thread only.
#include <limits>

#include "math/ValueTypes.h"

class BaseElement;
class Button;
class ButtonDelegate;
class ToggleButton;
class View;
class YString;

class Factory {
public:
    // "No offset": the icon sits at its own quad's offset from the base quad.
    static const Vector NO_OFFSET;
    static bool isNoOffset(Vector v);

    // Quad id of quad index q of resource r.
    static constexpr int quad(int resource, int index) { return (resource << 16) | index; }

    static Button* createButton(int resource, int upQuad, int downQuad, int id, ButtonDelegate* delegate,
                                bool placeAtQuadOffset, float downScale);
    // The element and a clone of it scaled by downScale; no screen scale.
    static Button* createButton(BaseElement* element, int id, ButtonDelegate* delegate, float downScale);
    static Button* createButtonWithBaseAndText(int resource, int upQuad, int downQuad, int ignored, int iconQuad,
                                               YString* text, int id, ButtonDelegate* delegate, Vector iconOffset);
    static Button* createButtonWithBase(int resource, int upQuad, int downQuad, int ignored, int iconQuad, int id,
                                        ButtonDelegate* delegate, Vector iconOffset);
    static Button* createIconAndTextButton(int resource, int upQuad, int downQuad, int iconQuad, YString* text, int font,
                                           int id, ButtonDelegate* delegate, bool placeAtQuadOffset, float scaleX,
                                           int widthLimitQuad, float maxWidth);
    static ToggleButton* createToggleButton(int resource, int upQuad, int downQuad, int iconQuad, int id,
                                            ButtonDelegate* delegate, Vector offset);
    static ToggleButton* createAudioButton(int resource, int iconQuad, int id, ButtonDelegate* delegate);
    static ToggleButton* createRoundAudioButton(int resource, int iconQuad, int id, ButtonDelegate* delegate);
    static Button* createRoundButton(int resource, int iconQuad, int id, int ignored, ButtonDelegate* delegate);
    static Button* createOvalButton(int resource, int iconQuad, int id, int ignored, ButtonDelegate* delegate,
                                    Vector iconOffset);
    // The turning rays behind a menu logo, added to the view.
    static void createFanForView(View* view);
    // "backButton" at the screen's bottom left corner, added to the view.
    static void createBackButtonForView(View* view, int id, ButtonDelegate* delegate);
    // "episodeButton" added to the parent; nothing when disabled with an empty title.
    static void createEpisodeButtonForParent(BaseElement* parent, int id, ButtonDelegate* delegate, bool enabled,
                                             YString* title, Vector position, Vector markPosition, bool showNewMark);
    // A short pulse of the element's scale, when a counter's number changes.
    static void animateTextChange(BaseElement* element);
    static Button* createBackButtonWithIcon(int ignored, int iconQuad, int referenceQuad, int ignored2, int centreQuad,
                                            int id, ButtonDelegate* delegate);

    // The screen-scale rule: on screens whose reverse aspect ratio lies in [0.9, 1.0] built
    // buttons take that ratio as their scale.
    static void applyScreenScale(BaseElement* button);
};
