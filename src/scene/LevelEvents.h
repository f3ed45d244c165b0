#pragma once
// Moments of a level that gadget systems answer, and what several kinds share, so that the file
// where a moment happens needs no word of the kinds that answer it. A system adds its answers
// when the scene is built; they run in the order they were added, the order of the scene's
// members.
#include <functional>
#include <utility>
#include <vector>

class BaseElement;
class GameObject;

// Every answer to a moment, in order.
template <class... Args> class LevelEvent {
public:
    void listen(std::function<void(Args...)> answer) { answers_.push_back(std::move(answer)); }
    void operator()(Args... args) const
    {
        for (const auto& answer : answers_)
            answer(args...);
    }

private:
    std::vector<std::function<void(Args...)>> answers_;
};

// A question: true at the first answer that says so, the later ones unasked.
template <class... Args> class LevelQuestion {
public:
    void listen(std::function<bool(Args...)> answer) { answers_.push_back(std::move(answer)); }
    bool operator()(Args... args) const
    {
        for (const auto& answer : answers_)
            if (answer(args...))
                return true;
        return false;
    }

private:
    std::vector<std::function<bool(Args...)>> answers_;
};

// The elements that ride paths, kind by kind, and whether a gadget of the level turns the paths
// in place of time.
class PathRiders {
public:
    using Visit = std::function<void(GameObject*)>;
    void addKind(std::function<void(const Visit&)> walk) { kinds_.push_back(std::move(walk)); }
    void each(const Visit& visit) const
    {
        for (const auto& walk : kinds_)
            walk(visit);
    }
    // Set while the riders step only as a gadget turns them.
    LevelQuestion<> driven;

private:
    std::vector<std::function<void(const Visit&)>> kinds_;
};

struct LevelEvents {
    PathRiders pathRiders;
    // The player's powers went on; went all off.
    LevelEvent<> powersOn;
    LevelEvent<> powersOff;
    // The candy of the slot left the level, eaten or broken, its point already gone.
    LevelEvent<int> candyGone;
    // Two candies' points are tested for contact.
    LevelEvent<> candyContact;
    // Free-falling candies that touch keep their speeds: something pulls them together.
    LevelQuestion<> candiesPulledTogether;
    // The level is won, before the player's powers go off.
    LevelEvent<> levelWon;
    // A timeline of an element ended; true when its owner took it.
    LevelQuestion<BaseElement*, int> timelineEnded;
    // The player stopped the level's time.
    LevelEvent<> timeStops;
    // While true, bounces throw nothing.
    LevelQuestion<> timeHeld;
    // The level's once-only bonus was taken.
    LevelEvent<> bonusTaken;
    // A lesson keeps the level locked past the creature's start.
    LevelQuestion<> lessonHoldsLock;
};
