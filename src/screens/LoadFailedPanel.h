#pragma once
// LoadFailedPanel: what a screen that waits for a resource batch shows once the batch has ended
// with failures (it would otherwise wait for ever): the first failed file and why, how many
// failed, and a Quit button. Quit, or the back key, ends the program with exit status 1, the game
// saved. Its texts use the system font of configuration 2 and its shapes are plain rectangles,
// so it shows even when the bundle's fonts and art are what failed. It keeps every touch from
// the screen behind it. `--trace` prints "popup loadfailed ID@X,Y" when it shows.
#include <vector>

#include "graphics/element/BaseElement.h"
#include "graphics/widgets/ButtonDelegate.h"
#include "resources/ResourceMgr.h"

class Button;
class FontGeneric;
class View;

class LoadFailedPanel : public BaseElement, public ButtonDelegate {
public:
    Y_OBJECT_ALLOC(LoadFailedPanel)

    enum { BUTTON_QUIT = 0 };
    static constexpr int QUIT_EXIT_STATUS = 1;

    // Whether the manager's current batch has ended short of complete.
    static bool batchFailed(ResourceMgr* manager);
    // Autoreleased; null when the batch has not failed.
    static LoadFailedPanel* createForBatch(ResourceMgr* manager);
    // Autoreleased; null for an empty list.
    static LoadFailedPanel* createWithFailures(const std::vector<ResourceFailure>& failures);

    LoadFailedPanel* initWithFailures(const std::vector<ResourceFailure>& failures);
    void dealloc() override;

    // Adds the panel on top of the view, says the failures on stderr and traces the popup line.
    void showInView(View* view);
    void onButtonPressed(int id) override;
    // The back key: the same as Quit.
    bool backButtonPressed();
    // Ends the program with QUIT_EXIT_STATUS; a second call changes nothing.
    void quit();

    // Modal: a touch reaches the Quit button or nothing.
    bool processTouchDown(float x, float y, int touchIndex) override;
    bool processTouchUp(float x, float y, int touchIndex) override;
    bool processTouchMove(float x, float y, int touchIndex) override;

    // "<file>: <reason>" of the first failure (its id when it has no file).
    std::string firstFailureLine() const;
    // "1 file failed to load" or "N files failed to load".
    std::string countLine() const;

    std::vector<ResourceFailure> failures;
    Button* quitButton; // a child
    bool quitting;

private:
    FontGeneric* font; // retained
};
