#pragma once
// The layout the three cloud popups share: a text over a box of buttons, both in an outer box
// centred in the popup's frame, and the close button in the frame's corner.
class BaseElement;
class Button;
class ButtonDelegate;
class Text;
class VBox;
class VRLPopup;

namespace cloudpopups {

constexpr int FONT = 353;
constexpr int BUTTON_ATLAS = 339;
constexpr int FRAME_ATLAS = 343;

// 80 % of the design width: the wrap width of the texts and the width of the boxes.
float contentWidth();
// String n of the game's table, wrapped at contentWidth(), centred.
Text* makeText(int stringIndex);
// A button of the button atlas with a label of the game's table and no icon; scaleX -1 mirrors
// its image (not its label).
Button* makeButton(int labelIndex, int id, ButtonDelegate* delegate, float scaleX);
VBox* makeBox(float spacing);
// Frames the popup at frameFactor times the outer box's height, then adds the close button (id 0)
// and the outer box.
void finish(VRLPopup* popup, VBox* outer, float frameFactor);

} // namespace cloudpopups
