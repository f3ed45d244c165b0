/*
 * Turns the front waiting alert into an SDL message box and passes the pressed button's index back
 * to the alert queue. One call handles one alert, and SDL holds the call until the box is closed.
 */
#include "platform/host/AlertBox.h"

#include <cstdio>
#include <vector>

#include "platform/system/Alerts.h"
#include "platform/window/SdlLibrary.h"

namespace platform {

bool showNextAlert(SDL_Window* window)
{
    // The box below only points into these strings, so this local list must outlive the SDL call.
    std::vector<system::Alert> waiting = system::Alerts::pending();
    if (waiting.empty())
        return false;
    const system::Alert& alert = waiting.front();

    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < alert.buttons.size(); ++i) {
        Uint32 flags = 0;
        if (i == 0)
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        // With two or more buttons, Escape presses button 0 and Return button 1; a lone button
        // gets both keys.
        if (i == (alert.buttons.size() > 1 ? 1 : 0))
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        buttons.push_back(SDL_MessageBoxButtonData{flags, static_cast<int>(i), alert.buttons[i].c_str()});
    }
    if (buttons.empty())
        buttons.push_back(SDL_MessageBoxButtonData{
            SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "OK"});

    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = window;
    box.title = alert.title.c_str();
    box.message = alert.message.c_str();
    box.numbuttons = static_cast<int>(buttons.size());
    box.buttons = buttons.data();

    // Button ids are the indexes into alert.buttons, so the result can be passed to answer()
    // unchanged.
    int pressed = 0;
    if (sdl().SDL_ShowMessageBox(&box, &pressed) != 0) {
        // Without a way to ask, the alert is declined rather than left to block the queue.
        std::fprintf(stderr, "alert: cannot show a message box (%s); answered with its first button\n",
                     sdl().SDL_GetError());
        pressed = 0;
    }
    if (pressed < 0) // closed without a button
        pressed = 0;
    return system::Alerts::answer(pressed);
}

} // namespace platform
