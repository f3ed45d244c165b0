#pragma once
// A YDictionary that never retains its keys. setObjectforKey is virtual, so every way of filling
// one (the inherited initialisers and bulk operations, callers holding it as a YDictionary*) stores
// keys unretained; objects are still retained. The system font keeps its linked texts as keys.
#include "framework/YDictionary.h"

class YWeakDictionary : public YDictionary {
public:
    Y_OBJECT_ALLOC(YWeakDictionary)

    static YWeakDictionary* create();

    void removePair(KeyValuePair* pair) override;
    void setObjectforKey(YObject* object, YObject* key) override;
};
