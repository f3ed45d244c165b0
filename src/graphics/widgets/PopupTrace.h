#pragma once
// The `--trace` lines of a popup: "popup NAME ID@X,Y ..." (each button in the popup's tree, where
// a tap lands on it, in physical pixels) once it takes taps, and "popup NAME closed". A popup
// named with the shared element name "popup" is traced by its class name instead.
#include <string>

class BaseElement;

namespace popuptrace {

// The name a popup is traced by: its element name, or `className` with a lower-case first letter
// when it has none or the generic "popup".
std::string nameOf(BaseElement* popup, const char* className);
// "@X,Y": the element's centre in physical pixels.
std::string tapPoint(BaseElement* element);
void shown(BaseElement* popup, const std::string& name);
void closed(const std::string& name);

} // namespace popuptrace
