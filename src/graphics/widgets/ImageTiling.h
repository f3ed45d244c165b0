#pragma once
// The two drawing functions of the tiled images. Quad -1 stands for the whole image; neither
// function adds an atlas offset.
class Texture2D;

void drawImageQuad(Texture2D* t, int quad, float x, float y);
// Covers (x, y, width, height) with copies of the quad laid from the top left; tiles cut by the
// right and bottom edges show the quad's left and top part. The offsets shorten only the very
// first tile and the first row: they scroll the tiling inside the quad.
void drawImageTiled(Texture2D* t, int quad, float x, float y, float width, float height, float offsetX, float offsetY);
