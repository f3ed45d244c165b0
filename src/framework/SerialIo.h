#pragma once
// SerialIo: the binary streams the recorded solutions travel in. A reader over a buffer it does
// not own, a writer into a byte vector; numbers go little-endian whatever the host.
#include <cstdint>
#include <vector>

namespace SerialIo {

class CBinStream {
public:
    virtual ~CBinStream() = default;
    // Both fail unless a stream says otherwise.
    virtual bool Read(void* p, unsigned n) { return false; }
    virtual bool Write(const void* p, unsigned n) { return false; }
    virtual bool IsValid() { return false; }
    virtual bool IsEnded() { return true; }

    // Little-endian fixed-width fields; false, with the field left as it was, when they fail.
    bool readU8(uint8_t& v);
    bool readU32(uint32_t& v);
    bool readI32(int32_t& v);
    bool readF32(float& v);
    bool writeU8(uint8_t v);
    bool writeU32(uint32_t v);
    bool writeI32(int32_t v);
    bool writeF32(float v);
};

// Reads a buffer it does not own. A read past the end copies nothing and spoils the stream.
class CBinStreamReadMemBuf : public CBinStream {
public:
    CBinStreamReadMemBuf(const void* data, uint32_t size);
    bool Read(void* p, unsigned n) override;
    bool IsValid() override { return valid; }
    bool IsEnded() override { return position == size; }
    uint32_t tell() const { return position; }
    uint32_t left() const { return size - position; }

private:
    const unsigned char* data;
    uint32_t position = 0;
    uint32_t size;
    bool valid;
};

class CBinStreamUCharVec : public CBinStream {
public:
    bool Write(const void* p, unsigned n) override;
    bool IsValid() override { return true; }
    bool IsEnded() override { return true; }
    std::vector<unsigned char> bytes;
};

} // namespace SerialIo
