#pragma once
// The `--trace` lines of what takes taps: an element's centre in window pixels, the buttons of a
// tree as " ID@X,Y", and the lines of popups ("popup NAME ID@X,Y ..." once a popup has scaled in,
// its content's buttons first and its frame's own last; "popup NAME closed" once it has left). Touch scripts read their tap points from these lines.
#include <string>

class BaseElement;
class VRLPopup;

namespace taptrace {

// "@X,Y": the element's centre in physical pixels, where a script's tap lands on it.
std::string tapPoint(BaseElement* element);
// " ID@X,Y" for each button and toggle button under `root` (itself included) that takes taps
// (shown and touchable, as is all above it up to `root`), depth first in child order; a button
// that acts only when held is " ID@X,Y~hold".
std::string buttons(BaseElement* root);
// The same of the buttons a tap reaches: each shown and touchable, and so is every element between
// it and `root` (`root` included). The subtree of `skip` is left out.
std::string tappableButtons(BaseElement* root, BaseElement* skip = nullptr);
// The popup's element name; for none or the generic "popup", its class name with a lower-case
// first letter ("freeSuperpowersPopup").
std::string popupName(VRLPopup* popup);
// Whether the house interstitial (an element named "interstitial", which covers the whole screen
// and keeps every touch) lies above the element's branch on its view: the player neither sees
// nor taps what it covers.
bool covered(BaseElement* element);
void popupShown(VRLPopup* popup);
void popupClosed(VRLPopup* popup);

} // namespace taptrace
