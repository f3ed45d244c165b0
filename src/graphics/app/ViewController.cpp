// Creation, states, views, children and the per-frame work of ViewController.
#include "graphics/app/ViewController.h"

#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "graphics/app/View.h"

namespace {

// The root hears of a controller's changes only while the controller says so.
RootController* rootFor(const ViewController* c)
{
    return c->notifyRoot ? Application::sharedRootController() : nullptr;
}

YArray<YObject>* newSlots()
{
    return YArray<YObject>::alloc()->initWithCapacityandOverReallocValue(10, 10);
}

} // namespace

ViewController* ViewController::initWithParent(ViewController* newParent)
{
    state = STATE_INACTIVE;
    // Released first, so that a repeated init does not leak the old slots.
    releaseAndClear(views);
    releaseAndClear(children);
    views = newSlots();
    children = newSlots();
    activeViewID = -1;
    activeChildID = -1;
    pausedViewID = -1;
    parent = newParent;
    notifyRoot = true;
    touchesEnabled = true;
    return this;
}

void ViewController::dealloc()
{
    releaseAndClear(views);
    releaseAndClear(children);
    // Touches still down would otherwise outlive their controller.
    releaseTouches();
    YObject::dealloc();
}

ViewController::~ViewController()
{
    releaseTouches();
}

void ViewController::releaseTouches()
{
    // The member map is emptied before any release runs, so a second call, as from the destructor
    // after dealloc, finds nothing to release twice.
    std::map<int32_t, YUITouch*> held;
    held.swap(touches);
    for (auto& entry : held)
        entry.second->release();
}

// --- states ---

void ViewController::activate()
{
    state = STATE_ACTIVE;
    if (RootController* root = rootFor(this))
        root->onControllerActivated(this);
}

// Only asks: the controller stays active until the root's next tick calls deactivateImmediately.
// With notifyRoot off nothing happens.
void ViewController::deactivate()
{
    if (RootController* root = rootFor(this))
        root->onControllerDeactivationRequest(this);
}

void ViewController::deactivateImmediately()
{
    state = STATE_INACTIVE;
    if (activeViewID != -1)
        hideActiveView();
    // The parent is told after the root, whose current controller is null by then. If the parent
    // makes another controller current in its callback, that choice is not cleared afterwards.
    if (RootController* root = rootFor(this))
        root->onControllerDeactivated(this);
    if (parent)
        parent->onChildDeactivated(parent->activeChildID);
}

void ViewController::pause()
{
    state = STATE_PAUSED;
    if (RootController* root = rootFor(this))
        root->onControllerPaused(this);
    if (activeViewID != -1) {
        // Kept before the hide, which sets activeViewID to -1; unpause shows this view again.
        pausedViewID = activeViewID;
        hideActiveView();
    }
}

void ViewController::unpause()
{
    state = STATE_ACTIVE;
    activeChildID = -1;
    if (RootController* root = rootFor(this))
        root->onControllerUnpaused(this);
    if (pausedViewID != -1)
        showView(pausedViewID);
}

// --- views ---

void ViewController::addViewwithID(View* view, int id)
{
    views->setObjectAt(view, id);
}

void ViewController::deleteView(int id)
{
    views->unsetObjectAtIndex(id);
}

View* ViewController::getView(int id)
{
    return static_cast<View*>(views->objectAtIndex(id));
}

View* ViewController::activeView()
{
    return getView(activeViewID);
}

void ViewController::showView(int id)
{
    View* view = getView(id);
    // An empty id shows nothing: a shown view must exist, or the root would draw a hole.
    if (!view)
        return;
    // The hide must come before the show: the root takes the hidden view as the transition's
    // source, and without a source it shows the next one at once. Showing the active id again
    // hides and shows the same view.
    if (activeViewID != -1)
        hideActiveView();
    activeViewID = id;
    if (RootController* root = rootFor(this))
        root->onControllerViewShow(this, view);
    view->show();
}

void ViewController::hideActiveView()
{
    View* view = activeView();
    if (view) {
        if (RootController* root = rootFor(this))
            root->onControllerViewHide(this, view);
        view->hide();
    }
    activeViewID = -1;
}

// Its own view wins. Otherwise, while a child is marked active, the children are searched in id
// order, each with its own children, and the first view found is returned.
View* ViewController::currentView()
{
    if (View* view = activeView())
        return view;
    if (activeChildID == -1)
        return nullptr;
    const int n = children->count();
    for (int i = 0; i < n; i++) {
        ViewController* child = getChild(i);
        if (!child)
            continue;
        if (View* view = child->currentView())
            return view;
    }
    return nullptr;
}

// --- children ---

void ViewController::addChildwithID(ViewController* child, int id)
{
    children->setObjectAt(child, id);
}

void ViewController::deleteChild(int id)
{
    children->unsetObjectAtIndex(id);
}

ViewController* ViewController::getChild(int id)
{
    return static_cast<ViewController*>(children->objectAtIndex(id));
}

ViewController* ViewController::activeChild()
{
    return getChild(activeChildID);
}

void ViewController::activateChild(int id)
{
    if (activeChildID != -1)
        deactivateActiveChild();
    // Must come before the child's activation: pausing sets the root's current controller to null,
    // which would undo the child's own claim to it.
    pause();
    activeChildID = id;
    if (ViewController* child = getChild(id))
        child->activate();
}

void ViewController::deactivateActiveChild()
{
    if (ViewController* child = activeChild())
        child->deactivate();
    activeChildID = -1;
}

// A paused child counts as active, and so does one asked to deactivate until the root's tick has
// taken it down.
bool ViewController::checkNoChildrenActive()
{
    const int n = children->count();
    for (int i = 0; i < n; i++) {
        ViewController* child = getChild(i);
        if (child && child->state != STATE_INACTIVE)
            return false;
    }
    return true;
}

// --- per frame ---

void ViewController::update(float dt)
{
    // Commands run first and may switch views, so the active view is looked up after them.
    updateCommands(dt);
    if (View* view = activeView()) {
        lastDt = dt;
        view->update(dt);
    }
}

void ViewController::addCommand(const ScheduledCommand& command)
{
    // Appending to commands while it is being run could move its storage and leave updateCommands
    // with a dangling reference to the running command.
    if (runningCommands)
        addedCommands.push_back(command);
    else
        commands.push_back(command);
}

void ViewController::updateCommands(float dt)
{
    if (commands.empty() && addedCommands.empty())
        return;
    runningCommands = true;
    // Indices, not iterators: a command's function may add commands (they wait in addedCommands).
    for (size_t i = 0; i < commands.size(); i++) {
        ScheduledCommand& command = commands[i];
        // With 0.1 left and a dt of 0.3 the command runs and, if it repeats every 0.5, waits a
        // full 0.5 again. It runs at most once per update, however long dt is.
        command.timeLeft -= dt;
        if (command.timeLeft <= 0) {
            if (command.function)
                command.function();
            // Reset, not added: time overshot is dropped.
            if (command.repeat)
                command.timeLeft = command.interval;
        }
    }
    runningCommands = false;
    // Closes the gaps in place and keeps the order: of a finished, b waiting, c finished and d
    // repeating, b moves to 0, d to 1, and the list shrinks to 2.
    size_t kept = 0;
    for (size_t i = 0; i < commands.size(); i++) {
        if (commands[i].repeat || commands[i].timeLeft > 0) {
            if (kept != i)
                commands[kept] = std::move(commands[i]);
            kept++;
        }
    }
    commands.resize(kept);
    // Joined after the countdown, so the time of a new command starts with the next update.
    for (ScheduledCommand& added : addedCommands)
        commands.push_back(std::move(added));
    addedCommands.clear();
}

// Averages over windows just longer than 0.1 seconds: at a dt of 0.016 the seventh frame reaches
// 0.112 and gives 62.5. Between windows fps keeps its last value.
void ViewController::calculateFPS()
{
    fpsFrames += 1;
    fpsTime += lastDt;
    if (fpsTime > 0.1f) {
        fps = fpsFrames / fpsTime;
        fpsFrames = 0;
        fpsTime = 0;
    }
}
