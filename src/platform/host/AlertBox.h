#pragma once
// Shows the oldest waiting alert as the desktop's own message box over the game window and answers
// it with the button the player pressed. A text field has no place in a message box: text-input
// alerts are answered with empty text.
struct SDL_Window;

namespace platform {

// True when an alert was shown and answered.
bool showNextAlert(SDL_Window* window);

} // namespace platform
