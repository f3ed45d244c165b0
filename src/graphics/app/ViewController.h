#pragma once
// ViewController: one node of the tree of screens. It owns views and child controllers by small
// integer id, shows one view at a time, hands control to a child by activating it (and pausing
// itself) and takes it back when the child deactivates. Every change of state is reported to the
// root controller, which keeps track of the current controller and plays the view transitions.
// Main thread only.
//
//   ViewController.cpp         creation, states, views, children, per-frame work
//   ViewControllerTouches.cpp  the touch face
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "framework/Touch.h"
#include "math/ValueTypes.h"
#include "framework/YArray.h"
#include "framework/YObject.h"

class View;

// A call made every frame once its time has run down; a repeating one then starts over.
struct ScheduledCommand {
    bool repeat;
    float interval; // seconds
    float timeLeft; // seconds
    std::function<void()> function;
};

class ViewController : public YObject, public TouchDelegate {
public:
    Y_OBJECT_ALLOC(ViewController)

    enum State : int32_t {
        STATE_INACTIVE = 0,
        STATE_ACTIVE = 1,
        STATE_PAUSED = 2,
    };

    // A controller is always made with initWithParent.
    ViewController* init() override { return nullptr; }
    void dealloc() override;
    ~ViewController() override;

    // --- virtual operations, in the order of the class's table ---

    virtual void cancelAllTouches();
    bool touchesBeganwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override;
    bool touchesEndedwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override;
    bool touchesMovedwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override;
    bool touchesCancelledwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override;
    bool backButtonPressed() override { return true; }
    bool menuButtonPressed() override { return true; }
    virtual ViewController* initWithParent(ViewController* parent);
    virtual void activate();
    // Only asks the root: the controller stays active until the root's next frame tick.
    virtual void deactivate();
    virtual void deactivateImmediately();
    virtual void pause();
    virtual void unpause();
    virtual void update(float dt);
    virtual void updateCommands(float dt);
    virtual void addViewwithID(View* view, int id);
    virtual void deleteView(int id);
    virtual void showView(int id);
    virtual View* activeView();
    virtual View* getView(int id);
    virtual void addChildwithID(ViewController* child, int id);
    virtual void deleteChild(int id);
    virtual void activateChild(int id);
    virtual ViewController* activeChild();
    virtual ViewController* getChild(int id);
    // The view on screen below this controller: its own, else the first a child has.
    virtual View* currentView();
    // The default takes control back.
    virtual void onChildDeactivated(int id) { unpause(); }
    virtual void calculateFPS();
    virtual Vector convertTouchForLandscape(Vector point) { return point; }
    virtual bool checkNoChildrenActive();
    virtual void hideActiveView();
    virtual void deactivateActiveChild();
    // The name `--trace` gives the screen this controller is ("menu", "game"); empty for a
    // controller that is no screen of its own.
    virtual const char* screenName() { return ""; }

    // --- plain operations ---

    // Appends a command; one added while the list runs starts with the next frame.
    void addCommand(const ScheduledCommand& command);
    size_t commandCount() const { return commands.size() + addedCommands.size(); }

    // --- fields, in order ---

    int32_t state;
    int32_t activeViewID;
    YArray<YObject>* views;
    int32_t activeChildID;
    YArray<YObject>* children;
    ViewController* parent; // weak
    int32_t pausedViewID;
    float lastDt;
    int32_t fpsFrames;
    float fpsTime;
    float fps;
    std::map<int32_t, YUITouch*> touches; // retained
    bool notifyRoot;
    bool touchesEnabled;
    std::vector<ScheduledCommand> commands;

protected:
    // Touch-ups at a point far outside every element for the touches still down.
    static constexpr float kFarAway = -2147483648.0f;

    // Drops every tracked touch.
    void releaseTouches();

private:
    std::vector<ScheduledCommand> addedCommands;
    bool runningCommands;
};
