#pragma once
// YData: a heap byte buffer (file contents, downloaded bodies, XML text before parsing, request
// bodies). It owns `bytes`, a block of `length` bytes allocated with new[].
#include <cstdint>
#include <string>

#include "framework/NativeValue.h"
#include "framework/YObject.h"
#include "framework/YRange.h"

class YString;

class YData : public YObject {
public:
    Y_OBJECT_ALLOC(YData)

    // Each returns an autoreleased buffer.
    static YData* dataWithBytes(const void* bytes, int length);
    // Null when the file does not exist or is empty.
    static YData* dataWithContentsOfFile(YString* path);
    // Null for null.
    static YData* dataWithNSData(const NativeData* data);

    // Standard Base64 alphabet, '=' padding, no line breaks.
    static std::string base64encode(const NativeData* data);

    void dealloc() override;

    // n bytes for the caller to fill, zeroed; any block held before is freed.
    virtual YData* initWithSize(int n);
    virtual YData* initWithData(YData* other);
    // Reads the whole file; on a missing or empty file releases itself and gives null.
    virtual YData* initWithContentsOfFile(YString* path);
    virtual YData* initWithBytes(const void* source, int n);
    // Identity only: contents are not compared.
    virtual bool isEqualToData(YData* other);
    // A range that does not lie inside the buffer copies nothing.
    virtual void getBytesrange(void* destination, YRange range);
    virtual void getByteslength(void* destination, unsigned int n);
    virtual void getBytes(void* destination);
    // An autoreleased string.
    virtual YString* getBase64String();
    virtual YData* initWithNSData(const NativeData* data);
    virtual NativeData getNSSData();
    virtual bool doWriteToFile(YString* path, bool keepInBackup);

    uint8_t* bytes;
    int32_t length;
};
