/*
 * Retains the values of a name-to-object literal in a sorted map, then copies them into a new
 * dictionary on conversion.
 */
#include "framework/Dict.h"

#include "framework/YDictionary.h"
#include "framework/YString.h"

Dict::Dict(std::initializer_list<std::pair<std::string, YObject*>> pairs)
{
    // A repeated name finds its existing entry and overwrites it.
    for (const auto& [name, value] : pairs)
        values_[name].retainAndStore(value);
}

Dict::operator YDictionary*() const
{
    YDictionary* d = YDictionary::create();
    for (const auto& [name, value] : values_)
        d->setObjectforKey(value.get(), YString::createWithUtf8(name.data(), static_cast<int>(name.size())));
    return d;
}
