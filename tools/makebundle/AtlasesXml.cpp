/*
 * Builds the XML by joining strings: atlasXml makes one element, and atlasesDocument sets finished
 * elements between the header and the closing tag. An empty string among them, as jobs without an
 * atlas return, adds nothing.
 */
#include "AtlasesXml.h"

namespace bundle {

std::string atlasXml(const AtlasRecord& r)
{
    std::string out = "  <atlas file=\"" + r.file + "\"";
    if (r.hasOffsets)
        out += " preCutWidth=\"" + std::to_string(r.preCutWidth) + "\" preCutHeight=\"" +
               std::to_string(r.preCutHeight) + "\"";
    out += ">\n";
    for (const PackedQuad& q : r.quads) {
        out += "    <quad x=\"" + std::to_string(q.rect.x) + "\" y=\"" + std::to_string(q.rect.y) + "\" w=\"" +
               std::to_string(q.rect.w) + "\" h=\"" + std::to_string(q.rect.h) + "\"";
        // The same flag governs the pre-cut size above, so an element has both or neither.
        if (r.hasOffsets)
            out += " ox=\"" + std::to_string(q.ox) + "\" oy=\"" + std::to_string(q.oy) + "\"";
        out += "/>\n";
    }
    out += "  </atlas>\n";
    return out;
}

std::string atlasesDocument(const std::vector<std::string>& atlasElements)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<atlases>\n";
    for (const std::string& a : atlasElements)
        out += a;
    out += "</atlases>\n";
    return out;
}

} // namespace bundle
