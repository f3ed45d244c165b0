/*
 * Forwards play requests to an iMovieMgr that it creates in init and deletes in dealloc. The two
 * point at each other through view and wrapper.
 */
#include "framework/media/MovieMgr.h"

#include "framework/YString.h"
#include "framework/media/iMovieMgr.h"

MovieMgr* movieMgr = nullptr;

MovieMgr* MovieMgr::init()
{
    view = new iMovieMgr();
    view->wrapper = this;
    return this;
}

void MovieMgr::dealloc()
{
    if (view) {
        // Cleared before the delete so that the view cannot reach this half-destroyed object
        // through wrapper while it goes away.
        view->wrapper = nullptr;
        delete view;
        view = nullptr;
    }
    if (movieMgr == this)
        movieMgr = nullptr;
    YObject::dealloc();
}

void MovieMgr::playURL(YString* name)
{
    if (view)
        view->playURL(name ? name->asUtf8() : std::string());
}

void MovieMgr::playFile(const std::string& path)
{
    if (view)
        view->playFile(path);
}
