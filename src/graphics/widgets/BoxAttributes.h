#pragma once
// The attributes of a box in an XML element description.
class XMLNode;

struct BoxAttributes {
    float offset; // "offset"
    int align;    // "align", alignment words
    float width;  // "width": the size across the box's axis, for both kinds of box
};

// Missing attributes read as 0; a null node gives all 0.
BoxAttributes readBoxAttributes(XMLNode* node);
