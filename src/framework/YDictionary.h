#pragma once
// YDictionary: a small key/value container, a doubly linked list of retained (key, object) pairs
// searched linearly with the stored key's isEquals. New pairs go to the head, so every walk goes
// from the newest pair to the oldest. Storing a value again under an existing key moves the pair
// to the front.
#include <cstdarg>

#include "framework/NativeValue.h"
#include "framework/YArray.h"
#include "framework/YObject.h"

class YString;
class YNumber;

class YDictionary : public YObject {
public:
    struct KeyValuePair {
        YObject* key;
        YObject* object; // may be null
        KeyValuePair* next; // older
        KeyValuePair* prev; // newer
    };

    Y_OBJECT_ALLOC(YDictionary)

    // Each returns an autoreleased dictionary.
    static YDictionary* create();
    static YDictionary* dictionary();
    static YDictionary* dictionaryWithObjectforKey(YObject* object, YObject* key);
    // `count` counts objects and keys together: object, key, object, key …
    static YDictionary* dictionaryWithObjectsAndKeys(int count, ...);
    // Empty for null.
    static YDictionary* dictionaryWithNSDictionary(const NativeDictionary* d);

    YDictionary* init() override { return this; }
    void dealloc() override;

    virtual void addPair(KeyValuePair* pair);
    virtual void removePair(KeyValuePair* pair);
    // The first pair, newest first, whose stored key answers isEquals(key); null for a null key.
    virtual KeyValuePair* findPair(YObject* key);
    virtual YDictionary* initWithObjectsforKeyscount(YObject** objects, YObject** keys, unsigned int count);
    // Pairs objects with keys index by index, as far as both arrays reach.
    virtual YDictionary* initWithObjectsforKeys(YArray<YObject>* objects, YArray<YObject>* keys);
    // The copy walks in the reverse order of the source.
    virtual YDictionary* initWithDictionary(const YDictionary* other);
    virtual YDictionary* initWithObjectsAndKeys(int count, va_list arguments);
    // The stored object when it is of the asked class; null when absent or of another class.
    virtual YString* stringForKey(YObject* key);
    virtual YNumber* numberForKey(YObject* key);
    virtual unsigned int count() const { return pairCount; }
    // Both arrays must hold count() entries.
    virtual void getObjectsandKeys(YObject** objects, YObject** keys) const;
    virtual bool isEqualToDictionary(YDictionary* other);
    // Autoreleased arrays in walking order.
    virtual YArray<YObject>* allKeys();
    virtual YArray<YObject>* allKeysForObject(YObject* object);
    virtual YArray<YObject>* allValues();
    virtual YDictionary* initWithCapacity(unsigned int capacity) { return init(); }
    // Integers stay exact 64-bit values, doubles keep their precision; keys that are not strings
    // and values that are not numbers, strings or dictionaries are left out.
    virtual NativeDictionary getNSDictionary();
    // Replaces a pair with an equal key; the new pair goes to the head. A null key is ignored.
    virtual void setObjectforKey(YObject* object, YObject* key);

    // Integers arrive exact, whole doubles become integers, other doubles stay doubles; nested
    // dictionaries convert recursively; arrays are dropped with a message.
    YDictionary* initWithNSDictionary(const NativeDictionary* d);
    YObject* objectForKey(YObject* key);
    void removeObjectForKey(YObject* key);
    void removeAllObjects();
    void addEntriesFromDictionary(YDictionary* other);

    KeyValuePair* firstPair() const { return head; }

protected:
    // The new object (and key, when retainKey) is retained before a replaced pair lets go of its
    // own, so storing again what only this dictionary holds never frees it.
    void storePair(YObject* object, YObject* key, bool retainKey);
    void unlinkAndFree(KeyValuePair* pair, bool releaseKey);

    KeyValuePair* head;
    KeyValuePair* tail;
    uint32_t pairCount;
};
