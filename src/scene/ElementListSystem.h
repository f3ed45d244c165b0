#pragma once
// The common part of a system that keeps one list of its kind's elements: the scene it works on,
// the list, remade at each level's start and released when the level goes, and what most kinds
// draw and sync: every element in list order. Each system's header shows its element's class.
#include "framework/YArray.h"
#include "scene/SceneKit.h"
#include "scene/SceneSystem.h"

class GameScene;

template <class T> class ElementListSystem : public SceneSystem {
public:
    explicit ElementListSystem(GameScene& scene) : scene_(scene) {}

    void makeLists() override
    {
        releaseLists();
        list_ = YArray<T>::alloc()->init();
    }
    void releaseLists() override { releaseAndClear(list_); }
    void syncDrawState() override { scenekit::syncAll(list_); }
    void draw() { scenekit::drawAll(list_); }

    YArray<T>* list() const { return list_; }

protected:
    ~ElementListSystem() = default;

    GameScene& scene_;
    YArray<T>* list_ = nullptr;
};
