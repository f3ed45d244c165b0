#pragma once
// The layout the three cloud popups share: a text over a box of buttons, both in an outer box
// centred in the popup's frame, and the close button in the frame's corner.
#include "resources/Catalogue.h"

class BaseElement;
class Button;
class ButtonDelegate;
class Text;
class VBox;
class VRLPopup;

namespace cloudpopups {

constexpr int FONT = RES_ID_BIG_FONT;
constexpr int BUTTON_ATLAS = RES_ID_MENU_BUTTON_BIG;
constexpr int FRAME_ATLAS = RES_ID_MENU_POPUP;
// A list popup's box stands this far below the header band and above the foot.
constexpr float LIST_MARGIN = 20;

// 80 % of the design width: the wrap width of the texts and the width of the boxes.
float contentWidth();
// String n of the game's table, wrapped at contentWidth(), centred.
Text* makeText(int stringIndex);
// A text whose widest line is wider than contentWidth() is scaled down to exactly that width, and
// its height with it, so that a box lays it out at its shrunk height.
void shrinkToContentWidth(Text* text);
// A button of the button atlas with a label of the game's table and no icon; scaleX -1 mirrors
// its image (not its label).
Button* makeButton(int labelIndex, int id, ButtonDelegate* delegate, float scaleX);
VBox* makeBox(float spacing);
// Frames the popup at frameFactor times the outer box's height, then adds the close button (id 0)
// and the outer box.
void finish(VRLPopup* popup, VBox* outer, float frameFactor);
// For a list: frames the popup so that the outer box stands in the frame's body, `margin` below
// its header band and above its foot, then adds the close button and the outer box.
void finishBelowHeader(VRLPopup* popup, VBox* outer, float margin);
// Height of the frame's header band.
float headerHeight();

} // namespace cloudpopups
