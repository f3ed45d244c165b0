/*
 * Manages the list behind the dictionary and converts it to and from NativeDictionary. The filling
 * operations all end in setObjectforKey and storePair, which retains key and object, while removal
 * and replacement end in unlinkAndFree, which releases them. addPair only links, so reference
 * counts must already be settled when it runs. Lookups go through findPair and hand out borrowed
 * pointers.
 */
#include "framework/YDictionary.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "framework/YNumber.h"
#include "framework/YString.h"

YDictionary* YDictionary::create()
{
    // alloc() gives a zero-filled object, so head, tail and pairCount already describe an empty
    // list before init().
    YDictionary* d = alloc();
    d->init();
    d->autorelease();
    return d;
}

YDictionary* YDictionary::dictionary()
{
    return create();
}

YDictionary* YDictionary::dictionaryWithObjectforKey(YObject* object, YObject* key)
{
    YDictionary* d = create();
    d->setObjectforKey(object, key);
    return d;
}

// With count 4 two pairs are read from the arguments. No init() call is needed, as the zero-filled
// object is already an empty dictionary.
YDictionary* YDictionary::dictionaryWithObjectsAndKeys(int count, ...)
{
    YDictionary* d = alloc();
    va_list arguments;
    va_start(arguments, count);
    d->initWithObjectsAndKeys(count, arguments);
    va_end(arguments);
    d->autorelease();
    return d;
}

YDictionary* YDictionary::dictionaryWithNSDictionary(const NativeDictionary* source)
{
    YDictionary* d = alloc();
    d->initWithNSDictionary(source);
    d->autorelease();
    return d;
}

void YDictionary::dealloc()
{
    // The pairs must go first: YObject::dealloc() deletes this object, so nothing may touch it
    // afterwards.
    removeAllObjects();
    YObject::dealloc();
}

// Takes no references and does not look for an equal key; storePair does both. The pair must come
// from new, because unlinkAndFree deletes it. In an empty list it becomes head and tail at once.
void YDictionary::addPair(KeyValuePair* pair)
{
    pair->prev = nullptr;
    pair->next = head;
    if (head)
        head->prev = pair;
    else
        tail = pair;
    head = pair;
    pairCount++;
}

// A missing neighbour means the pair sits at that end of the list, so head or tail moves instead.
// With releaseKey false the key's reference is left to the caller.
void YDictionary::unlinkAndFree(KeyValuePair* pair, bool releaseKey)
{
    if (pair->prev)
        pair->prev->next = pair->next;
    else
        head = pair->next;
    if (pair->next)
        pair->next->prev = pair->prev;
    else
        tail = pair->prev;
    pairCount--;
    // Unlinked before anything is released: a dealloc run from here sees a consistent list.
    YObject* key = pair->key;
    YObject* object = pair->object;
    delete pair;
    if (releaseKey && key)
        key->release();
    if (object)
        object->release();
}

void YDictionary::removePair(KeyValuePair* pair)
{
    unlinkAndFree(pair, true);
}

// The stored key decides equality, which matters for numbers: a stored integer 3 is found by the
// double 3.7, but a stored 3.7 is not found by the integer 3.
YDictionary::KeyValuePair* YDictionary::findPair(YObject* key)
{
    if (!key)
        return nullptr;
    for (KeyValuePair* p = head; p; p = p->next) {
        if (p->key->isEquals(key))
            return p;
    }
    return nullptr;
}

// Storing B under a key that holds A links B at the head and then removes A's pair, so the count
// goes 1, 2, 1. A null object is stored as such, but a null key returns before anything is
// retained. With retainKey false the pair takes over a reference the caller already has.
void YDictionary::storePair(YObject* object, YObject* key, bool retainKey)
{
    if (!key)
        return;
    if (retainKey)
        key->retain();
    if (object)
        object->retain();
    // Looked up before the new pair is linked; afterwards the search starts at the head and could
    // find the new pair instead of the old one.
    KeyValuePair* old = findPair(key);
    addPair(new KeyValuePair{key, object, nullptr, nullptr});
    if (old)
        removePair(old);
}

void YDictionary::setObjectforKey(YObject* object, YObject* key)
{
    storePair(object, key, true);
}

// Stores in index order, so the last entry ends up at the head, and of two equal keys the later
// one wins.
YDictionary* YDictionary::initWithObjectsforKeyscount(YObject** objects, YObject** keys, unsigned int count)
{
    for (unsigned int i = 0; i < count; i++)
        setObjectforKey(objects[i], keys[i]);
    return this;
}

YDictionary* YDictionary::initWithObjectsforKeys(YArray<YObject>* objects, YArray<YObject>* keys)
{
    if (!objects || !keys)
        return this;
    int n = objects->count() < keys->count() ? objects->count() : keys->count();
    for (int i = 0; i < n; i++)
        setObjectforKey(objects->objectAtIndex(i), keys->objectAtIndex(i));
    return this;
}

// Adds to what is already here. A source walking c, b, a is stored in that order, which leaves a
// at the head.
YDictionary* YDictionary::initWithDictionary(const YDictionary* other)
{
    if (!other)
        return this;
    // Taken out first: storing may change the list being walked when other is this.
    std::vector<YObject*> objects(other->count()), keys(other->count());
    other->getObjectsandKeys(objects.data(), keys.data());
    return initWithObjectsforKeyscount(objects.data(), keys.data(), static_cast<unsigned int>(keys.size()));
}

// Entries under other keys stay; an equal key takes the object from other.
void YDictionary::addEntriesFromDictionary(YDictionary* other)
{
    initWithDictionary(other);
}

YDictionary* YDictionary::initWithObjectsAndKeys(int count, va_list arguments)
{
    // The test on i + 1 leaves an unpaired last argument unread: count 5 stores two pairs.
    for (int i = 0; i + 1 < count; i += 2) {
        YObject* object = va_arg(arguments, YObject*);
        YObject* key = va_arg(arguments, YObject*);
        setObjectforKey(object, key);
    }
    return this;
}

// Null means either no such key or a pair stored with a null object. The result is not retained,
// so a caller that removes the pair and still needs the object must retain it first.
YObject* YDictionary::objectForKey(YObject* key)
{
    KeyValuePair* p = findPair(key);
    return p ? p->object : nullptr;
}

YString* YDictionary::stringForKey(YObject* key)
{
    return dynamic_cast<YString*>(objectForKey(key));
}

YNumber* YDictionary::numberForKey(YObject* key)
{
    return dynamic_cast<YNumber*>(objectForKey(key));
}

void YDictionary::removeObjectForKey(YObject* key)
{
    if (KeyValuePair* p = findPair(key))
        removePair(p);
}

void YDictionary::removeAllObjects()
{
    // Reads head afresh each time, so a pair added by a dealloc during the release is removed too.
    while (head)
        removePair(head);
}

// Slot i of both arrays belongs to the same pair. The pointers are not retained and hold only as
// long as something else keeps the objects.
void YDictionary::getObjectsandKeys(YObject** objects, YObject** keys) const
{
    int i = 0;
    for (KeyValuePair* p = head; p; p = p->next, i++) {
        objects[i] = p->object;
        keys[i] = p->key;
    }
}

// Order does not matter. Equal counts plus a match for each key here are enough, since storing
// keeps keys distinct. A null object in other never counts as a match.
bool YDictionary::isEqualToDictionary(YDictionary* other)
{
    if (!other || other->count() != count())
        return false;
    for (KeyValuePair* p = head; p; p = p->next) {
        KeyValuePair* theirs = other->findPair(p->key);
        if (!theirs || !theirs->object || !theirs->object->isEquals(p->object))
            return false;
    }
    return true;
}

YArray<YObject>* YDictionary::allKeys()
{
    YArray<YObject>* keys = YArray<YObject>::create();
    for (KeyValuePair* p = head; p; p = p->next)
        keys->addObject(p->key);
    return keys;
}

YArray<YObject>* YDictionary::allValues()
{
    YArray<YObject>* values = YArray<YObject>::create();
    for (KeyValuePair* p = head; p; p = p->next)
        values->addObject(p->object);
    return values;
}

// Here the object asked for decides equality, not the stored one: the integer 3 also lists keys
// holding 3.7. Keys with a null object are never listed.
YArray<YObject>* YDictionary::allKeysForObject(YObject* object)
{
    YArray<YObject>* keys = YArray<YObject>::create();
    if (!object)
        return keys;
    for (KeyValuePair* p = head; p; p = p->next) {
        if (object->isEquals(p->object))
            keys->addObject(p->key);
    }
    return keys;
}

namespace {

// Null for a value the dictionary does not take.
YObject* fromNative(const NativeValue& value)
{
    if (const long long* i = value.integer())
        return YNumber::numberWithInt64(*i);
    if (const double* d = value.real()) {
        // Whole numbers come back as integers, as they went out; 2^63 itself is out of range.
        if (std::trunc(*d) == *d && std::fabs(*d) < 9223372036854775808.0)
            return YNumber::numberWithInt64(static_cast<long long>(*d));
        // Reached by fractions, by whole values of magnitude 2^63 or more, by NaN, which never
        // equals its own truncation, and by infinities, which fail the range test.
        return YNumber::numberWithDouble(*d);
    }
    if (const std::string* s = value.string())
        return YString::createWithUtf8(s->data(), static_cast<int>(s->size()));
    if (const NativeDictionary* nested = value.dictionary())
        return YDictionary::dictionaryWithNSDictionary(nested);
    // Falls through to the null below, which makes the caller skip the entry.
    if (value.array())
        std::fprintf(stderr, "-array\n");
    return nullptr;
}

} // namespace

// Each name becomes a YString key. Entries without a usable value are skipped, not stored as null.
YDictionary* YDictionary::initWithNSDictionary(const NativeDictionary* source)
{
    if (!source)
        return this;
    for (const auto& [name, value] : *source) {
        YObject* object = fromNative(value);
        if (!object)
            continue;
        setObjectforKey(object, YString::createWithUtf8(name.data(), static_cast<int>(name.size())));
    }
    return this;
}

// Numbers keep their kind on the way out, but a double 2.0 sent back through initWithNSDictionary
// returns as the integer 2.
NativeDictionary YDictionary::getNSDictionary()
{
    NativeDictionary out;
    for (KeyValuePair* p = head; p; p = p->next) {
        auto* key = dynamic_cast<YString*>(p->key);
        if (!key || !p->object)
            continue;
        NativeValue value;
        if (auto* number = dynamic_cast<YNumber*>(p->object)) {
            if (number->isInteger())
                value = NativeValue(number->int64Value());
            else
                value = NativeValue(number->doubleValue());
        } else if (auto* text = dynamic_cast<YString*>(p->object)) {
            value = NativeValue(text->asUtf8());
        } else if (auto* nested = dynamic_cast<YDictionary*>(p->object)) {
            // Converts by recursion, so a dictionary must not contain itself, directly or through
            // another.
            value = NativeValue(nested->getNSDictionary());
        } else {
            continue;
        }
        // Walking goes newest first: a later duplicate name would be an older pair.
        out.emplace(key->asUtf8(), std::move(value));
    }
    return out;
}
