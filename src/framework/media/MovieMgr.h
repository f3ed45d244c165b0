#pragma once
// The movie manager the game calls: plays a full-window movie over the game (the intro and outro
// films) and tells its delegate when the movie is over, however it ended. Main thread only.
#include <string>

#include "framework/YObject.h"

class YString;
class iMovieMgr;

class MovieMgrDelegate {
public:
    virtual ~MovieMgrDelegate() = default;
    // The film's first picture is on screen and it plays. Not called for a film that never played.
    virtual void moviePlaybackStarted(YString* name) {}
    // The name given to playURL. Called once per playURL, also when the movie could not be played.
    virtual void moviePlaybackFinished(YString* name) = 0;
};

class MovieMgr : public YObject {
public:
    Y_OBJECT_ALLOC(MovieMgr)

    MovieMgr* init() override;
    void dealloc() override;

    virtual void playURL(YString* name);
    // A film file by its full path, never a web address.
    virtual void playFile(const std::string& path);

    iMovieMgr* getView() const { return view; }

    // Movies play without sound; the sound manager sets it while sound effects are off.
    bool muted;
    // Not owned; set by the caller before playURL, may be null.
    MovieMgrDelegate* delegate;

private:
    iMovieMgr* view;
};

// The process's movie manager, set by the application when it creates it (tests set their own).
extern MovieMgr* movieMgr;
