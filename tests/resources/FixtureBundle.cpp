/*
 * Walks the catalogue and writes one small file for each variant of each row, its kind chosen by
 * the row's type, and then the atlas table that goes with the pictures. Picture files and atlas
 * quads both take their size from the same function, so they agree as long as neither works it out
 * alone. Element files get their timelines and parts from the row's contract. The shared bundle
 * and the film's bytes are made on first use and kept for the rest of the program. A file that
 * cannot be written throws, so no test runs on a partial bundle.
 */
#include "FixtureBundle.h"

#include <filesystem>
#include <stdexcept>

#include "graphics/ElementSerialization.pb.h"
#include "graphics/texture/TextureFixtures.h"
#include "platform/audio/CafTestFiles.h"
#include "resources/Catalogue.h"
#include "resources/ElementScenes.h"
#include "support/TempDir.h"
#include "support/TestFilm.h"

namespace pb = ElementSerialization;

namespace fixture {
namespace {

// Copies by range, so zero bytes inside the binary data are kept.
std::string text(const texfix::Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

void put(const std::string& dir, const std::string& name, const std::string& bytes)
{
    if (!testsupport::writeFile(dir + "/" + name, bytes))
        throw std::runtime_error("cannot write " + dir + "/" + name);
}

// Sizes the pixel data of raw files: a 4x4 picture takes 64 bytes in format 0 and 32 in the
// others. A format of another width needs its own case here.
int bytesPerPixel(int pixelFormat)
{
    return pixelFormat == 0 ? 4 : 2;
}

} // namespace

// `id` and `variant` index the tables directly and must be in range. A size given by the catalogue
// wins; otherwise fonts get 16x16 and other pictures 4x4.
void pictureSize(int id, int variant, int& w, int& h)
{
    const CatalogueRow& row = CATALOGUE[id];
    const CatalogueVariant& v = row.variants[variant];
    if (v.pictureWidth > 0) {
        w = int(v.pictureWidth);
        h = int(v.pictureHeight);
    } else {
        // Room for every quad as one pixel.
        w = h = row.type == RES_TYPE_FONT ? 16 : 4;
    }
}

std::string pictureFile(int id, int w, int h)
{
    const CatalogueRow& row = CATALOGUE[id];
    // The first variant's extension decides the format for the whole row, so a row's variants must
    // share one. The name must contain a dot, or substr throws; anything but ".png" and ".jpeg" is
    // written as raw.
    const std::string file = row.variants[0].file;
    const std::string extension = file.substr(file.rfind('.'));
    if (extension == ".png")
        return text(texfix::pngArgb(w, h, std::vector<uint32_t>(size_t(w) * h, 0xff336699)));
    if (extension == ".jpeg")
        return text(texfix::jpeg(w, h, texfix::Bytes(size_t(w) * h * 3, 0x80), 50));
    const texfix::Bytes pixels(size_t(w) * h * bytesPerPixel(row.pixelFormat), 0x7f);
    return text(texfix::rawFile(w, h, row.pixelFormat, pixels));
}

// Gives one atlas per variant, not per row, under the variant's own file name.
AtlasTable bundleAtlases()
{
    AtlasTable table;
    for (int id = 0; id < RES_COUNT; ++id) {
        const CatalogueRow& row = CATALOGUE[id];
        if (!hasAtlas(row))
            continue;
        for (int v = 0; v < row.variantsCount; ++v) {
            const CatalogueVariant& variant = row.variants[v];
            int w = 0, h = 0;
            pictureSize(id, v, w, h);
            Atlas atlas;
            atlas.file = variant.file;
            atlas.hasPreCut = row.hasOffsets;
            // Both sides depend on frameWidth, so the pair comes whole from the catalogue or whole
            // from the 8x8 fallback.
            atlas.preCutWidth = variant.frameWidth > 0 ? variant.frameWidth : 8;
            atlas.preCutHeight = variant.frameWidth > 0 ? variant.frameHeight : 8;
            for (int i = 0; i < variant.quadsCount; ++i) {
                // Lays quads out row by row, one pixel each, and wraps at the bottom. In a 4x4
                // picture quad 6 is at (2, 1) and quad 16 is back at (0, 0), so quads may overlap
                // but stay inside the picture.
                AtlasQuad q{float(i % w), float((i / w) % h), 1, 1, row.hasOffsets, 0, 0};
                // With a size from the catalogue, quad 0 covers the whole picture and its offset
                // stays 0, 0.
                if (variant.pictureWidth > 0) {
                    q.w = variant.pictureWidth;
                    q.h = variant.pictureHeight;
                } else if (row.hasOffsets) {
                    // Unequal offsets, so a reader that swapped x and y would give a visibly
                    // different result.
                    q.ox = 1;
                    q.oy = 2;
                }
                atlas.quads.push_back(q);
            }
            table.atlases.push_back(atlas);
        }
    }
    return table;
}

std::string elementFile(const std::vector<int>& scenes, const std::vector<std::string>& parts)
{
    pb::BaseElement root;
    root.set_type(pb::BaseElement_Type_FLASH_ANIMATION);
    for (int scene : scenes) {
        // Each scene gets a child of its own with one timeline, whose id is the scene number. The
        // single key frame carries that number too, which tells the timelines apart.
        pb::BaseElement* part = root.add_children();
        part->set_type(pb::BaseElement_Type_BASE_ELEMENT);
        part->set_name("scene_" + std::to_string(scene));
        pb::Timeline* timeline = part->add_timelines();
        timeline->set_id(scene);
        pb::Timeline_Track* track = timeline->add_tracks();
        track->set_type(pb::Timeline_Track_Type_POS);
        pb::Timeline_KeyFrame* frame = track->add_key_frames();
        frame->set_time(0.5f);
        frame->set_value1(float(scene));
    }
    for (const std::string& name : parts) {
        pb::BaseElement* part = root.add_children();
        part->set_type(pb::BaseElement_Type_BASE_ELEMENT);
        part->set_name(name);
    }
    return root.SerializeAsString();
}

std::string stringsXml()
{
    // An entry's position is its index. Entry 1 has no Russian, 2 no English and 3 neither, so
    // lookups of a missing translation can be tested beside the complete entries 0, 4 and 5.
    return "<strings locales=\"en,ru\">"
           "<s><en>Play</en><ru>Играть</ru></s>"
           "<s><en>Back</en></s>"
           "<s><ru>Только по-русски</ru></s>"
           "<s/>"
           "<s><en>Loading</en><ru>Загрузка</ru></s>"
           "<s><en>Five</en><ru>Пять</ru></s>"
           "</strings>";
}

std::string filmFile()
{
    // Encodes once and reuses the bytes for every film in the bundle. If the lambda throws, the
    // static stays unset and the next call tries again.
    static const std::string bytes = [] {
        testsupport::TempDir dir;
        testsupport::FilmRecipe recipe = testsupport::solidColourFilm({{200, 40, 40}, {40, 200, 40}}, 10);
        recipe.width = 32;
        recipe.height = 16;
        recipe.toneHz = 440;
        std::string why;
        if (!testsupport::writeFilm(dir.file("film.mp4"), recipe, &why))
            throw std::runtime_error("cannot write the fixture film: " + why);
        return testsupport::readFile(dir.file("film.mp4"));
    }();
    return bytes;
}

std::string soundFile()
{
    return caftest::pcm16File(22050, 1, std::vector<int16_t>{1000});
}

void writeBundle(const std::string& dir)
{
    std::filesystem::create_directories(dir);
    for (int id = 0; id < RES_COUNT; ++id) {
        const CatalogueRow& row = CATALOGUE[id];
        for (int v = 0; v < row.variantsCount; ++v) {
            const std::string file = row.variants[v].file;
            switch (row.type) {
            case RES_TYPE_IMAGE:
            case RES_TYPE_FONT: {
                int w = 0, h = 0;
                pictureSize(id, v, w, h);
                put(dir, file, pictureFile(id, w, h));
                // The companion has the picture's own size, and only the last ".jpeg" of the name
                // is cut: "a.jpeg" gives "a_alpha.png".
                if (row.imageKind == IMAGE_KIND_JPEG_WITH_ALPHA) {
                    const std::string stem = file.substr(0, file.rfind(".jpeg"));
                    put(dir, stem + "_alpha.png",
                        text(texfix::pngArgb(w, h, std::vector<uint32_t>(size_t(w) * h, 0xc0000000))));
                }
                break;
            }
            case RES_TYPE_SOUND:
            case RES_TYPE_MUSIC:
                put(dir, file, soundFile());
                break;
            case RES_TYPE_BINARY:
                put(dir, file, filmFile());
                break;
            case RES_TYPE_STRINGS:
                put(dir, file, stringsXml());
                break;
            case RES_TYPE_ELEMENT: {
                std::vector<int> scenes;
                std::vector<std::string> parts;
                // An element without a contract leaves both lists empty and gets a root with no
                // children.
                if (const ElementContract* contract = elementContract(id)) {
                    for (int i = 0; i < contract->scenesCount; ++i)
                        scenes.push_back(contract->scenes[i].index);
                    for (int i = 0; i < contract->partsCount; ++i)
                        parts.push_back(contract->parts[i].part);
                }
                put(dir, file, elementFile(scenes, parts));
                break;
            }
            }
        }
    }
    put(dir, "atlases.xml", writeAtlases(bundleAtlases()));
}

const std::string& sharedBundle()
{
    // `dir` must be declared before `path`, whose initialiser writes into it. The returned
    // reference stays valid until the program's statics are destroyed.
    static testsupport::TempDir dir;
    static const std::string path = [] {
        writeBundle(dir.path());
        return dir.path();
    }();
    return path;
}

void copyBundle(const std::string& from, const std::string& to)
{
    // Replaces files already in the target and leaves its other files alone. Errors throw, as this
    // overload takes no error code.
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive |
                                        std::filesystem::copy_options::overwrite_existing);
}

} // namespace fixture
