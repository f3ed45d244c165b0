#pragma once
// SDL, opened with dlopen when the first window is made rather than linked into the program: a
// headless run never loads it, nor the fifty libraries behind it (X11, Wayland, PulseAudio, ALSA,
// D-Bus). The table holds the functions the window code calls, under SDL's own names. Only the
// .cpp files of the window include this (it brings SDL's headers).
#include <SDL.h>

#include <memory>
#include <string>

namespace platform {

struct SdlApi {
#define WUMPET_SDL_FUNCTION(name) decltype(&::name) name = nullptr;
#include "platform/window/SdlFunctions.inc"
#undef WUMPET_SDL_FUNCTION
};

// The file name the program's SDL is loaded from.
extern const char* const kSdlLibraryFile;

// A table of the library `fileName`, or null with the reason in `why`. The library stays loaded.
std::unique_ptr<SdlApi> openSdl(const char* fileName, std::string& why);
// The program's SDL, loaded once and kept; null, with `why`, when it cannot be. Safe from any thread.
const SdlApi* loadSdl(std::string& why);
// The loaded table, for the code that runs once a window exists.
const SdlApi& sdl();

} // namespace platform
