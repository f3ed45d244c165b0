#pragma once
// The common part of a system that keeps one list of its kind's elements: the scene it works on,
// the list, remade at each level's start and released when the level goes, and what most kinds
// draw and sync: every element in list order.
#include "framework/YArray.h"
#include "scene/SceneKit.h"
#include "scene/SceneSystem.h"

class GameScene;

template <class T> class ElementListSystem : public SceneSystem {
public:
    explicit ElementListSystem(GameScene& scene) : scene_(scene) {}

    void makeLists() override;
    void releaseLists() override;
    void syncDrawState() override;
    void draw();

protected:
    ~ElementListSystem() = default;

    GameScene& scene_;
    YArray<T>* list_ = nullptr;
};

// Out of the class, so that callers need not see the element's class: each system instantiates
// its own list in its source file.
template <class T> void ElementListSystem<T>::makeLists()
{
    releaseLists();
    list_ = YArray<T>::alloc()->init();
}

template <class T> void ElementListSystem<T>::releaseLists()
{
    releaseAndClear(list_);
}

template <class T> void ElementListSystem<T>::syncDrawState()
{
    scenekit::syncAll(list_);
}

template <class T> void ElementListSystem<T>::draw()
{
    scenekit::drawAll(list_);
}
