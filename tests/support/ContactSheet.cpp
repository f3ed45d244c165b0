/*
 * Frames are stored as full copies by add, and all the work waits until write. It sizes a white
 * RGBA sheet from the number of frames, then averages each frame down into its grid cell, outlines
 * it and draws its caption beneath. The captions go through a GlyphPage that points into the same
 * sheet buffer, so pixels and text end up in one image, which is written as a PNG at the end.
 */
#include "support/ContactSheet.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/font/FontFamilies.h"
#include "platform/font/GlyphFont.h"
#include "platform/gl/FrameCapture.h"

namespace testsupport {

namespace {

// The text steps down 18.75 pixels a line, so three steps take 56.25 of these 64 pixels; the clip
// cuts whatever a longer caption draws below.
constexpr int CAPTION_HEIGHT = 64;
// Must stay at least 1: the outline is drawn one pixel outside the frame, and for a frame that
// fills the first cell that pixel lies in this margin.
constexpr int GAP = 8;
constexpr float CAPTION_SIZE = 15;

std::u32string decode(const std::string& s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many continuation bytes follow, and the mask keeps its payload
        // bits. For 0xC3 0xA9, extra is 1 and the mask 0x1f, which leaves 3; then (3 << 6) | 0x29
        // gives 233, U+00E9.
        int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
        char32_t cp = extra == 0 ? c : c & (0x3f >> extra);
        ++i;
        // The size check ends a sequence cut off by the end of the string; the bits gathered so
        // far are still emitted.
        for (; extra > 0 && i < s.size(); --extra, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3f);
        out += cp;
    }
    return out;
}

// The caption in black on the sheet's white, broken into lines at spaces to fit `width`.
void drawCaption(platform::GlyphFont& font, const platform::GlyphPage& page, int x, int y, int width,
                 const std::string& text)
{
    const std::u32string chars = decode(text);
    const platform::GlyphClip clip{x, y, width, CAPTION_HEIGHT};
    const float lineHeight = CAPTION_SIZE * 1.25f;
    float penX = 0;
    float penY = 0;
    size_t i = 0;
    while (i < chars.size()) {
        // Each pass takes one word. Two spaces in a row give an empty word, which only moves the
        // pen by another space.
        size_t end = chars.find(U' ', i);
        if (end == std::u32string::npos)
            end = chars.size();
        float wordWidth = 0;
        for (size_t k = i; k < end; ++k)
            wordWidth += font.advance(chars[k]);
        // The test on penX keeps a word wider than the whole line from leaving an empty line above
        // it; such a word starts at the left edge and is left to the clip.
        if (penX > 0 && penX + wordWidth > width) {
            penX = 0;
            penY += lineHeight;
        }
        for (size_t k = i; k < end; ++k) {
            font.draw(page, clip, chars[k], x + penX, y + penY, platform::GlyphColor{0, 0, 0, 1}, 0);
            penX += font.advance(chars[k]);
        }
        penX += font.advance(U' ');
        i = end + 1;
    }
}

} // namespace

// A shrink below 1 becomes 1 because write divides by it. The column count is kept as given and is
// a divisor too, so it must be at least 1.
ContactSheet::ContactSheet(int frameWidth, int frameHeight, int columns, int shrink)
    : frameWidth_(frameWidth), frameHeight_(frameHeight), columns_(columns), shrink_(shrink < 1 ? 1 : shrink)
{
}

void ContactSheet::add(const std::vector<uint8_t>& rgba, const std::string& caption)
{
    add(rgba, frameWidth_, frameHeight_, caption);
}

void ContactSheet::add(const std::vector<uint8_t>& rgba, int width, int height, const std::string& caption)
{
    frames_.push_back(Frame{rgba, width, height, caption});
}

bool ContactSheet::write(const std::string& path) const
{
    if (frames_.empty()) {
        std::fprintf(stderr, "contact sheet %s: no frames\n", path.c_str());
        return false;
    }
    const int cellW = frameWidth_ / shrink_;
    const int cellH = frameHeight_ / shrink_;
    // Five frames at three columns give 3 columns and (5 + 3 - 1) / 3 = 2 rows; two frames narrow
    // the sheet to 2 columns and one row.
    const int columns = static_cast<int>(frames_.size()) < columns_ ? static_cast<int>(frames_.size()) : columns_;
    const int rows = (static_cast<int>(frames_.size()) + columns_ - 1) / columns_;
    const int width = GAP + columns * (cellW + GAP);
    const int height = GAP + rows * (cellH + CAPTION_HEIGHT + GAP);
    // White and opaque. The frame and outline loops write only three channels, so alpha stays 255
    // there whatever the frame's own alpha was.
    std::vector<uint8_t> sheet(static_cast<size_t>(width) * height * 4, 255);
    const platform::GlyphPage page{sheet.data(), width, height, width * 4};
    std::unique_ptr<platform::GlyphFont> font = platform::GlyphFont::open(platform::DISPLAY_FONT_FAMILY, CAPTION_SIZE);
    for (size_t n = 0; n < frames_.size(); ++n) {
        const Frame& f = frames_[n];
        const int left = GAP + static_cast<int>(n % columns_) * (cellW + GAP);
        const int top = GAP + static_cast<int>(n / columns_) * (cellH + CAPTION_HEIGHT + GAP);
        // A buffer too short for its stated size is not read: its cell stays blank, but its
        // caption is still drawn.
        if (f.width > 0 && f.height > 0 && f.rgba.size() >= static_cast<size_t>(f.width) * f.height * 4) {
            // Fitted into the cell; each sheet pixel is the average of the frame's block under it.
            const double scale = std::min(double(cellW) / f.width, double(cellH) / f.height);
            // A very flat or narrow frame keeps at least one pixel: 1000×2 in a 100×100 cell
            // scales by 0.1, and its height of 0.2 becomes 1.
            const int w = std::max(1, static_cast<int>(f.width * scale));
            const int h = std::max(1, static_cast<int>(f.height * scale));
            const int x0 = left + (cellW - w) / 2;
            const int y0 = top + (cellH - h) / 2;
            for (int y = 0; y < h; ++y) {
                // Neighbouring blocks meet without gap or overlap: 5 rows onto 2 give rows 0–1 and
                // 2–4. When a small frame is enlarged a block could be empty, so max gives it one
                // row and the division below never meets zero.
                const int sy0 = y * f.height / h;
                const int sy1 = std::max(sy0 + 1, (y + 1) * f.height / h);
                for (int x = 0; x < w; ++x) {
                    const int sx0 = x * f.width / w;
                    const int sx1 = std::max(sx0 + 1, (x + 1) * f.width / w);
                    for (int c = 0; c < 3; ++c) {
                        int sum = 0;
                        for (int sy = sy0; sy < sy1; ++sy)
                            for (int sx = sx0; sx < sx1; ++sx)
                                sum += f.rgba[(static_cast<size_t>(sy) * f.width + sx) * 4 + c];
                        sheet[(static_cast<size_t>(y0 + y) * width + x0 + x) * 4 + c] =
                            static_cast<uint8_t>(sum / ((sy1 - sy0) * (sx1 - sx0)));
                    }
                }
            }
            // A grey line just outside the frame: a white screen on the white sheet keeps its edges.
            for (int x = x0 - 1; x <= x0 + w; ++x)
                for (int y : {y0 - 1, y0 + h})
                    for (int c = 0; c < 3; ++c)
                        sheet[(static_cast<size_t>(y) * width + x) * 4 + c] = 160;
            for (int y = y0 - 1; y <= y0 + h; ++y)
                for (int x : {x0 - 1, x0 + w})
                    for (int c = 0; c < 3; ++c)
                        sheet[(static_cast<size_t>(y) * width + x) * 4 + c] = 160;
        }
        // Without a font the sheet is still written, just without captions.
        if (font)
            drawCaption(*font, page, left, top + cellH + 4, cellW, f.caption);
    }
    return platform::writeFramePNG(path, width, height, sheet.data());
}

} // namespace testsupport
