#pragma once
// MainLoadingController: the game's loading screen, root child 5. Its progress is the resource
// manager's batch. Each of its frames first draws, out of sight, under one more of the states the
// level's frames draw under (graphics/DrawWarmUp.h), so that the level's first frame does not wait
// for GL to compile them; while the batch loads, a frame that had none left sleeps 50 ms instead,
// which leaves the processor to the loader thread. A batch that has ended with failures never completes: the screen then stops
// counting and shows the load-failure panel instead of waiting for ever.
#include "screens/MainAbstractLoadingController.h"

class LoadFailedPanel;

class MainLoadingController : public MainAbstractLoadingController {
public:
    Y_OBJECT_ALLOC(MainLoadingController)

    MainLoadingController* initWithParent(ViewController* parent) override;
    void activate() override;
    void dealloc() override;
    // The key is taken; over the failure panel it quits.
    bool backButtonPressed() override;
    void update(float dt) override;
    // The batch's percentage; 100 when nothing is queued.
    float getPercentLoaded() override;
    // Sleeps while the batch is still loading. Under a fixed step each frame has already waited
    // for the batch, so nothing is left to sleep for.
    void loadNext() override;
    bool isLoadingFinished() override;

    // Whether this frame drew under a state for the level's sake, in place of its sleep.
    bool warmedThisFrame;
    // Whether the batch was found failed (the panel shows unless it had nothing to name).
    bool loadFailureShown;
    LoadFailedPanel* failurePanel; // retained; in the view while shown

protected:
    // Whether the batch has ended short of complete.
    virtual bool batchFailed();
    // The wait for the loader thread; tests count it.
    virtual void sleepForLoader();
    // One more state drawn under for the level's first frame; false when none is left or nothing
    // is painted (no screen, --no-draw).
    virtual bool warmUpDrawing();
    // The batch failed: the panel that names the failed file and offers to quit.
    virtual void showLoadFailure();
};
