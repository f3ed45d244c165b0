#pragma once
// Decoded film pictures to tightly packed RGBA rows, for the film reader.
//
// FFmpeg's scaler writes a row in blocks of up to 64 bytes with vector stores, past the end of the
// row and of the last one: straight into a buffer of exactly width × height × 4 bytes it writes
// over the heap. So it writes into a buffer of our own, whose rows start 64-byte aligned and which
// has slack after the last row, and the rows are copied out. A guard after the slack is checked
// after every picture, should that ever stop being enough.
#include <cstddef>
#include <cstdint>
#include <vector>

struct AVFrame;
struct SwsContext;

namespace platform {
namespace movie {
struct FFmpegApi;
}
}

namespace platform {
namespace movie {

class RgbaScaler {
public:
    static constexpr size_t kAlign = 64;
    static constexpr size_t kSlack = 256;
    static constexpr size_t kGuard = 64;

    RgbaScaler() = default;
    ~RgbaScaler();
    RgbaScaler(const RgbaScaler&) = delete;
    RgbaScaler& operator=(const RgbaScaler&) = delete;

    // The frame's picture as width × height × 4 bytes, rows top first, into `rgba` (alpha as the
    // source has it). False when the frame's pixel format cannot be converted, or when the scaler
    // wrote into the guard (said once on stderr); `rgba` is then left as it was.
    bool convert(const AVFrame& frame, std::vector<uint8_t>& rgba);
    // Whether the guard after the last picture's slack holds what it was filled with.
    bool guardIntact() const;

private:
    const FFmpegApi* av_ = nullptr; // the table context_ was made with
    SwsContext* context_ = nullptr;
    std::vector<uint8_t> storage_;
    size_t first_ = 0; // offset of the aligned first row
    size_t guard_ = 0; // offset of the guard
    bool overrunSaid_ = false;
};

} // namespace movie
} // namespace platform
