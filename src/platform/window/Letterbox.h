#pragma once
// Fitting the launch-size picture into a window that may have been resized or made full-screen:
// as large as fits, centred, with bars on the two other sides.

namespace platform {

// A rectangle in drawable pixels, origin top left.
struct Letterbox {
    int x;
    int y;
    int width;
    int height;
};

Letterbox fitLetterbox(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight);

// The window as it is now and the picture as it was sized at launch.
struct WindowGeometry {
    int windowWidth; // points
    int windowHeight;
    int drawableWidth; // pixels
    int drawableHeight;
    int pictureWidth; // pixels
    int pictureHeight;
    float pictureScale; // picture pixels per point at launch

    Letterbox box() const { return fitLetterbox(pictureWidth, pictureHeight, drawableWidth, drawableHeight); }
    // A point of the window to a point of the launch picture; a point in the bars lands outside it.
    void toPicturePoints(float windowX, float windowY, float* pictureX, float* pictureY) const;
};

} // namespace platform
