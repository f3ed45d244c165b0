#pragma once
// MenuEntry: what the root tells the menu (child 2) when it comes back from the loading screen:
// open the level select or the cartoons at once, or show the main menu itself. The menu
// controller implements it.
class MenuEntry {
public:
    virtual ~MenuEntry() = default;
    // endScreen: the game was completed; openLevels: the level grid opens directly, else the
    // level select moves on to the next pack first.
    virtual void showLevelSelect(bool endScreen, bool openLevels) = 0;
    virtual void showCartoonController() = 0;
    // The main menu itself was entered.
    virtual void logMainMenuShowEvent() = 0;
    // The banner is built again (the language changed).
    virtual void recreateBanner() = 0;
};
