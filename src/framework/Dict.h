#pragma once
// Dict: a dictionary literal for game code, e.g. Dict{{"level", number}, {"pack", String(...)}},
// turned into an autoreleased YDictionary with string keys.
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "framework/Shared.h"
#include "framework/YObject.h"

class YDictionary;

class Dict {
public:
    // A later pair with the same name replaces an earlier one. Values are retained; null stays null.
    Dict(std::initializer_list<std::pair<std::string, YObject*>> pairs);

    // Entries in ascending name order, each key a new YString decoded from the name's UTF-8.
    operator YDictionary*() const;

private:
    std::map<std::string, utility::shared<YObject>> values_;
};
