#pragma once
// A level played in a test or a benchmark: a game screen that writes down what the scene asks of
// it and keeps the recorded solutions of the hint replay, and a run that plays a touch feed (the
// --touches format, X and Y the scene's logical pixels) frame by frame and notes when the level
// was decided and when its result reached the screen. No test framework: the benchmarks use it
// too. Header only.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/Touch.h"
#include "framework/YSet.h"
#include "game/DelayedDispatcher.h"
#include "platform/host/TouchScript.h"
#include "resources/YMapLoader.h"
#include "scene/GameScene.h"
#include "scene/GameScreenDelegate.h"
#include "scene/LevelHint.h"
#include "scene/SceneAccess.h"

namespace testsupport {

// The game screen as the scene sees it. Player touches go through its handlers as the game
// screen's do: recorded into the level's solution while recording, held back during a replay
// unless they come from it or the replay waits, and handed to the scene while the level plays.
class RecordingGameScreen : public GameScreenDelegate {
public:
    ~RecordingGameScreen() override = default;

    int getCurrentPack() override
    {
        int pack = 0, level = 0;
        packAndLevel(pack, level);
        return pack;
    }
    int getCurrentLevel() override
    {
        int pack = 0, level = 0;
        packAndLevel(pack, level);
        return level;
    }
    void disableHintButton(bool disable) override { calls.push_back(disable ? "hint off" : "hint on"); }
    void disableSpButton(bool disable) override { calls.push_back(disable ? "superpower off" : "superpower on"); }
    BaseElement* getSuperpowerButton() override { return superpowerButton; }
    bool isHintInUse() override { return hintInUse; }
    void playSPButtonTutorial() override { calls.push_back("superpower tutorial"); }
    void updateSpCounter(bool animated) override { calls.push_back(animated ? "counter animated" : "counter"); }
    void activateSuperpowers() override { calls.push_back("hud superpowers on"); }
    void deactivateSuperpowers() override { calls.push_back("hud superpowers off"); }

    void onWinDecided(int stars) override
    {
        decidedStars = stars;
        decidedStep = scene ? levelCore(scene).stepCount : -1;
    }
    void onComplete(int stars) override
    {
        calls.push_back("complete " + std::to_string(stars));
        completedStars = stars;
        resultStep = scene ? levelCore(scene).stepCount : -1;
    }
    void onLost() override
    {
        calls.push_back("lost");
        lost = true;
        resultStep = scene ? levelCore(scene).stepCount : -1;
        if (scene && levelCore(scene).dispatcher)
            levelCore(scene).dispatcher->cancelAllDispatches();
    }
    bool isRecording() override { return recording; }
    bool isReplaying() override { return replaying; }
    int getState() override { return state; }
    LevelHint* getLevelHint(int pack, int level) override
    {
        auto it = hints.find({pack, level});
        return it == hints.end() ? nullptr : &it->second;
    }

    bool touchesBeganwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override { return pass(touches, event, 0); }
    bool touchesMovedwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override { return pass(touches, event, 1); }
    bool touchesEndedwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override { return pass(touches, event, 2); }
    bool touchesCancelledwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override
    {
        return pass(touches, event, 3);
    }

    // The solution of (pack, level), made when there is none. The screen keeps it.
    LevelHint* hintFor(int pack, int level)
    {
        return &hints[{pack, level}];
    }

    GameScene* scene = nullptr; // not owned
    std::vector<std::string> calls;
    BaseElement* superpowerButton = nullptr; // not owned
    bool hintInUse = false;
    bool recording = false;
    bool replaying = false;
    int state = STATE_PLAYING;
    int completedStars = -1; // -1 until onComplete
    int decidedStars = -1;   // -1 until onWinDecided
    int decidedStep = -1;    // the scene's stepCount when it told of the win
    bool lost = false;
    int resultStep = -1; // the scene's stepCount when the result arrived
    // Touches handed to the scene as "PHASE INDEX X Y", phase 0 to 3, and where they came from.
    std::vector<std::string> touchLog;
    std::map<std::pair<int, int>, LevelHint> hints;
    YMapLoader* levels = nullptr; // the root's, not owned

private:
    // The scene's level; before a run has given the screen its scene, the root's.
    void packAndLevel(int& pack, int& level)
    {
        if ((!scene || !scene->currentPackAndLevel(pack, level)) && levels) {
            pack = levels->getCurrentPack();
            level = levels->getCurrentLevel();
        }
    }

    bool pass(YSet<YUITouch>* touches, YUIEvent* event, int phase)
    {
        if (!touches)
            return false;
        LevelHint* hint = recording ? getLevelHint(getCurrentPack(), getCurrentLevel()) : nullptr;
        const bool fromReplay = event && event->synthetic;
        bool handled = false;
        for (int i = 0; i < touches->count(); i++) {
            YUITouch* t = touches->objects->objectAtIndex(i);
            if (!t)
                continue;
            if (hint && scene)
                hint->addTouch(levelCore(scene).levelTime, phase, t->x, t->y, t->index);
            if (replaying && !fromReplay && !(scene && levelCore(scene).replayWaiting && phase != 3))
                continue;
            if (!scene || state != STATE_PLAYING || !scene->updateable)
                continue;
            touchLog.push_back(std::to_string(phase) + " " + std::to_string(t->index) + " " + std::to_string(int(t->x)) +
                               " " + std::to_string(int(t->y)) + (fromReplay ? " replay" : ""));
            switch (phase) {
            case 0:
                handled = scene->processTouchDown(t->x, t->y, t->index) || handled;
                break;
            case 1:
                handled = scene->processTouchMove(t->x, t->y, t->index) || handled;
                break;
            default:
                handled = scene->processTouchUp(t->x, t->y, t->index) || handled;
                break;
            }
        }
        return handled;
    }
};

// Frames of a scene with a touch feed. Each frame: the feed's events of that frame reach the game
// screen's handlers, then the actions set for the frame run, then the scene's update.
class SceneRun {
public:
    SceneRun(GameScene* s, RecordingGameScreen* g) : scene(s), screen(g) { screen->scene = scene; }

    // The feed in the --touches format; false with the reason when it is not one.
    bool setFeed(const std::string& text, std::string* error = nullptr)
    {
        std::string why;
        feed.clear();
        next = 0;
        if (!platform::parseTouchScript(text, feed, why)) {
            if (error)
                *error = why;
            return false;
        }
        return true;
    }
    // Runs before the update of frame `frame` (frames count from 0), after the feed's events.
    void at(int frame, std::function<void(GameScene*)> action) { actions.emplace(frame, std::move(action)); }

    void frame(float dt = 1.0f / 60)
    {
        while (next < feed.size() && feed[next].frame <= frames)
            deliver(feed[next++]);
        auto range = actions.equal_range(frames);
        for (auto it = range.first; it != range.second; ++it)
            it->second(scene);
        scene->update(dt);
        if (decidedFrame < 0 && levelCore(scene).decidedStep != 0)
            decidedFrame = frames;
        if (resultFrame < 0 && (screen->completedStars >= 0 || screen->lost))
            resultFrame = frames;
        frames++;
    }
    void run(int count, float dt = 1.0f / 60)
    {
        for (int i = 0; i < count; i++)
            frame(dt);
    }
    // Frames until the result reached the screen (or `limit` frames in all); true when it did.
    bool runToResult(int limit, float dt = 1.0f / 60)
    {
        while (resultFrame < 0 && frames < limit)
            frame(dt);
        return resultFrame >= 0;
    }

    bool won() const { return levelCore(scene).decidedStep != 0 && levelCore(scene).levelWon; }
    bool lost() const { return levelCore(scene).decidedStep != 0 && !levelCore(scene).levelWon; }

    GameScene* scene;
    RecordingGameScreen* screen;
    int frames = 0;        // frames run
    int decidedFrame = -1; // the frame whose update decided the level
    int resultFrame = -1;  // the frame whose update brought the result to the screen

private:
    void deliver(const platform::ScriptedTouch& t)
    {
        YUITouch* touch = YUITouch::createWithXY(t.x, t.y);
        touch->index = t.finger;
        YSet<YUITouch>* set = YSet<YUITouch>::alloc()->initWithObjectscount(&touch, 1);
        YUIEvent* event = YUIEvent::create();
        switch (t.phase) {
        case platform::PointerPhase::Began:
            screen->touchesBeganwithEvent(set, event);
            break;
        case platform::PointerPhase::Moved:
            screen->touchesMovedwithEvent(set, event);
            break;
        case platform::PointerPhase::Ended:
            screen->touchesEndedwithEvent(set, event);
            break;
        case platform::PointerPhase::Cancelled:
            screen->touchesCancelledwithEvent(set, event);
            break;
        }
        set->release();
    }

    std::vector<platform::ScriptedTouch> feed;
    size_t next = 0;
    std::multimap<int, std::function<void(GameScene*)>> actions;
};

} // namespace testsupport
