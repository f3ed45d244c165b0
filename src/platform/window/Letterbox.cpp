/*
 * Places the launch picture in the drawable area and maps pointers back through the same
 * rectangle: window points to drawable pixels, less the bars, to picture pixels, to picture
 * points.
 */
#include "platform/window/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace platform {

Letterbox fitLetterbox(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight)
{
    // An empty picture or area would divide by zero or give no scale; the whole area is returned,
    // with negative sizes raised to 0.
    if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return Letterbox{0, 0, std::max(areaWidth, 0), std::max(areaHeight, 0)};
    const double scale = std::min(static_cast<double>(areaWidth) / pictureWidth,
                                  static_cast<double>(areaHeight) / pictureHeight);
    // Rounding must not pass the area's edge. A 640×960 picture in 1920×1080 scales by 1.125 to
    // 720×1080, with x at 600.
    const int w = std::min(areaWidth, static_cast<int>(std::lround(pictureWidth * scale)));
    const int h = std::min(areaHeight, static_cast<int>(std::lround(pictureHeight * scale)));
    return Letterbox{(areaWidth - w) / 2, (areaHeight - h) / 2, w, h};
}

void WindowGeometry::toPicturePoints(float windowX, float windowY, float* pictureX, float* pictureY) const
{
    const Letterbox b = box();
    const float toDrawableX = windowWidth > 0 ? static_cast<float>(drawableWidth) / windowWidth : 1.0f;
    const float toDrawableY = windowHeight > 0 ? static_cast<float>(drawableHeight) / windowHeight : 1.0f;
    // In that example, with one pixel per point, window x 960 gives (960 - 600) * 640 / 720 = 320,
    // the picture's middle.
    const float px = b.width > 0 ? (windowX * toDrawableX - b.x) * pictureWidth / b.width : 0.0f;
    const float py = b.height > 0 ? (windowY * toDrawableY - b.y) * pictureHeight / b.height : 0.0f;
    const float scale = pictureScale > 0 ? pictureScale : 1.0f;
    *pictureX = px / scale;
    *pictureY = py / scale;
}

} // namespace platform
