// "atlases.xml": the atlas numbers of the bundle's pictures. What is read is written out and read
// again, which must give the same numbers.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

#include "resources/AtlasFile.h"

namespace {

// Compares atlas by atlas and quad by quad, in order and without tolerance, so the same entries in
// another order count as different. An atlas's `problem` is not compared; the caller only brings
// tables that have none.
bool sameNumbers(const AtlasTable& a, const AtlasTable& b)
{
    if (a.atlases.size() != b.atlases.size())
        return false;
    for (size_t i = 0; i < a.atlases.size(); ++i) {
        const Atlas& x = a.atlases[i];
        const Atlas& y = b.atlases[i];
        // The equal quad counts checked here keep the index into y.quads in range in the loop
        // below.
        if (x.file != y.file || x.hasPreCut != y.hasPreCut || x.quads.size() != y.quads.size())
            return false;
        // Optional numbers count only when their flag is set. Two atlases without a pre-cut size
        // match whatever their width and height fields hold.
        if (x.hasPreCut && (x.preCutWidth != y.preCutWidth || x.preCutHeight != y.preCutHeight))
            return false;
        for (size_t q = 0; q < x.quads.size(); ++q) {
            const AtlasQuad& p = x.quads[q];
            const AtlasQuad& r = y.quads[q];
            if (p.x != r.x || p.y != r.y || p.w != r.w || p.h != r.h || p.hasOffset != r.hasOffset ||
                (p.hasOffset && (p.ox != r.ox || p.oy != r.oy)))
                return false;
        }
    }
    return true;
}

} // namespace

void fuzzSeeds(std::vector<std::string>& seeds)
{
    // The second seed gathers the odd cases: an escaped file name used twice, exponent and
    // negative-zero numbers, an `ox` without its `oy`, an atlas without quads and an unknown
    // element. The third has another root.
    seeds = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<atlases>\n"
        "  <atlas file=\"hud_640_960.raw\" preCutWidth=\"640\" preCutHeight=\"960\">\n"
        "    <quad x=\"0\" y=\"0\" w=\"96\" h=\"40\" ox=\"12\" oy=\"8\"/>\n"
        "    <quad x=\"96.5\" y=\"0\" w=\"20\" h=\"20\" ox=\"0\" oy=\"0\"/>\n"
        "  </atlas>\n"
        "  <atlas file=\"font_1.png\"><quad x=\"1\" y=\"2\" w=\"3\" h=\"4\"/></atlas>\n"
        "</atlases>\n",
        "<atlases><atlas file=\"a &amp; b.png\"><quad x=\"1e2\" y=\"-0\" w=\"0.25\" h=\"3\" ox=\"1\"/></atlas>"
        "<atlas file=\"a &amp; b.png\"/><other/></atlases>",
        "<strings/>",
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AtlasTable table;
    std::string why;
    if (readAtlases(data, size, table, why)) {
        bool problems = false;
        for (const Atlas& atlas : table.atlases) {
            // The result is dropped: the lookup is run only for what it may do on odd or repeated
            // names.
            table.find(atlas.file);
            problems = problems || !atlas.problem.empty();
        }
        strayAtlases(table);
        // One atlas with a problem takes the whole table out of the round trip, which is demanded
        // only of tables read without complaint.
        if (!problems) {
            const std::string written = writeAtlases(table);
            AtlasTable again;
            if (!readAtlases(written.data(), written.size(), again, why) || !sameNumbers(table, again)) {
                std::fprintf(stderr, "atlases read back otherwise: %s\n", written.c_str());
                std::abort();
            }
        }
    }
    fuzz::endOfInput();
    return 0;
}
