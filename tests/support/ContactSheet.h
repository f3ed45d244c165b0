#pragma once
// A contact sheet of frames for a reviewer: each frame shrunk by a whole factor, with a caption
// under it saying what to look at, laid out in rows, written as one PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class ContactSheet {
public:
    // Frames of frameWidth × frameHeight pixels, shown 1/shrink of their size, `columns` a row.
    ContactSheet(int frameWidth, int frameHeight, int columns, int shrink = 2);

    // RGBA pixels, top row first, as the canvas reads them back.
    void add(const std::vector<uint8_t>& rgba, const std::string& caption);
    // A frame of another size, shrunk to fit the same cell (centred, its shape kept).
    void add(const std::vector<uint8_t>& rgba, int width, int height, const std::string& caption);
    // False, with the reason on stderr, when there is no frame or the file cannot be written.
    bool write(const std::string& path) const;

private:
    struct Frame {
        std::vector<uint8_t> rgba;
        int width;
        int height;
        std::string caption;
    };
    int frameWidth_;
    int frameHeight_;
    int columns_;
    int shrink_;
    std::vector<Frame> frames_;
};

} // namespace testsupport
