#pragma once
// A bar of three quads of one atlas: a cap, a middle repeated along the bar and a cap, laid along
// x (HorizontallyTiledImage) or y (VerticallyTiledImage). Nothing is drawn until the three quads
// are set; when the bar is shorter than its two caps, only the caps are drawn, cut to share it.
#include "graphics/element/Image.h"

class ThreeSliceImage : public Image {
public:
    void draw() override;

    int quads[3];     // first cap, middle, last cap; -1 until set
    float offsets[3]; // across the bar: centres each piece on the thickest
    bool batched;

protected:
    // Image::initWithTexture, the quads -1 and `batched`; null when the image set-up fails.
    ThreeSliceImage* initThreeSlice(Texture2D* t, bool batched, bool vertical);
    // Stores the quads (low 16 bits each) and sets the thickness across the bar to the largest
    // piece's. A quad the atlas lacks counts as size 0.
    void setPieces(int first, int middle, int last);

    bool vertical_;

private:
    void drawPieces();
};
