#pragma once
// What HBox and VBox share: children placed one after another along an axis with a fixed gap,
// aligned on the other axis to its start, centre or end. The box's length along the axis grows
// with its children; its size across is given when it is made.
#include "graphics/element/BaseElement.h"

class LinearBox : public BaseElement {
public:
    // Places the child after the others.
    void addChildwithID(BaseElement* child, int id) override;
    // Also starts the next child at 0 again.
    void removeAllChildren() override;

    // Lays all children out again, so that a child scaled about its centre shows its leading edge
    // at its place. With start or end alignment each call also moves the children across the axis
    // by their scale gap.
    virtual void updateChildrenPosition();

    int align;
    float offset;
    float nextPosition;

protected:
    // BaseElement::init, then the fields; `across` is the size across the axis. Null when the
    // element set-up fails.
    LinearBox* initBox(float offset, int align, float across, bool vertical);

    bool vertical_;
};
