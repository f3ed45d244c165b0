#pragma once
// An element that draws many quads of one texture in one draw call. The owner fills slots of
// texture-coordinate quads and position quads (corners top-left, top-right, bottom-left,
// bottom-right) and refills them as often as it likes. Positions are used as stored: the
// element's own position is not added, but its transform and colour apply.
#include <vector>

#include "graphics/element/BaseElement.h"

class Texture2D;

class ImageMultiDrawer : public BaseElement {
public:
    Y_OBJECT_ALLOC(ImageMultiDrawer)

    void dealloc() override;
    // numberOfQuadsToDraw quads: -1 all, 0 none.
    void draw() override;

    // Retains the texture; `capacity` empty slots; numberOfQuadsToDraw -1.
    virtual ImageMultiDrawer* initWithTextureandCapacity(Texture2D* texture, int capacity);
    // The atlas quad `quad` where it lands when the untrimmed picture is placed at (x, y).
    virtual void mapTextureQuadAtXYatIndex(int quad, float x, float y, int index);
    // An index beyond the capacity grows the drawer to index + 1, clearing every slot first.
    virtual void setTextureQuadatVertexQuadatIndex(Quad2D* texels, Quad2D* corners, int index);
    // Slots 0 … n − 1; the flag is not passed on.
    virtual void drawNumberOfQuads(int n, bool perQuad);
    // Slots start … end − 1 in one call of 6·(end − start) vertices.
    virtual void drawNumberOfQuadsStartingFrom(int end, int start, bool perQuad);
    virtual void drawAllQuads();
    // A different capacity clears every slot.
    virtual void resizeCapacity(int n);

    Texture2D* texture;
    int32_t capacity;
    std::vector<Quad2D> textureQuads;
    std::vector<Quad2D> vertexQuads;
    int32_t numberOfQuadsToDraw;

protected:
    // A slot index the owner may write: negative ones are refused, high ones grow the drawer.
    bool prepareSlot(int index);
    // Slots start … end − 1 as two triangles each: positions and texels. False when nothing can
    // be drawn (an empty range or no texture).
    bool buildTriangles(int end, int start, std::vector<Vector>& positions, std::vector<Vector>& texels);
};
