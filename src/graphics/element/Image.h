#pragma once
// Image: an element that shows a texture, either one quad of its atlas or the whole picture.
// The base of frame animations and of most widgets and game elements.
#include "graphics/element/BaseElement.h"

class Texture2D;

// "AC_SDQ": show quad `param`.
extern YString* const ACTION_SET_DRAWQUAD;

class Image : public BaseElement {
public:
    Y_OBJECT_ALLOC(Image)

    // Each returns an initialised, autoreleased image.
    static Image* create(Texture2D* texture);
    // The texture loaded under a resource id.
    static Image* createWithResID(int resourceId);
    // (resource id << 16) | quad index.
    static Image* createWithQuad(int quadId);
    // "src" is the resource id; "quadToDraw", when present, the quad.
    static Image* createFromXML(XMLNode* node);

    void dealloc() override;
    void draw() override;
    // "AC_SDQ" after the base's names.
    bool handleAction(ActionData data) override;
    BaseElement* clone() override;
    using BaseElement::cloneIvarsFor;

    // Quad 0 of a texture with an atlas, else the whole picture. A null texture (a resource that
    // is not loaded) gives an empty image that draws nothing.
    virtual Image* initWithTexture(Texture2D* texture);
    // Quad -1: the whole texture, sized to its content.
    virtual void setDrawFullImage();
    // Only the low 16 bits count. Takes the quad's size unless the cut transparency is restored.
    virtual void setDrawQuad(int quad);
    // Draw quads at their place in the uncut picture and keep the pre-cut size from now on.
    virtual void doRestoreCutTransparency();
    virtual void drawQuad(int quad);
    // Copies quadToDraw and restoreCutTransparency, then the base's fields and children.
    virtual void cloneIvarsFor(Image* target);

    Texture2D* texture;
    bool restoreCutTransparency;
    int32_t quadToDraw;
    // The textured program's variant that discards pixels of alpha 0.
    bool useMaskShader;

protected:
    // True when quad names a rectangle of the texture's atlas.
    bool hasQuad(int quad) const;
};
