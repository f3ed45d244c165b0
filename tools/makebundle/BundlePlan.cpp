/*
 * Checks catalogue rows against the sources and turns them into jobs, which draw, synthesize and
 * write only when they are run later. Sources::load reads the sources once, and the jobs share
 * that one object. planBundle sends each row by its type to a plan function, which appends jobs
 * that name their outputs and, for images, fonts and sounds, carry a cache key. A job's run
 * function writes into the folder it is given and returns its atlas XML, or an empty string if it
 * has none.
 */
#include "BundlePlan.h"

#include <algorithm>
#include <filesystem>

#include "ArtRenderer.h"
#include "AtlasesXml.h"
#include "BundleError.h"
#include "FontArt.h"
#include "TextureWriters.h"

namespace fs = std::filesystem;

namespace bundle {

// Names a row in error messages, with the file of one entry. An index past the last entry leaves
// the file out, so this also works for a row without entries.
std::string CatalogueRow::describe(size_t entry) const
{
    std::string out = "row " + std::to_string(id) + " " + name;
    if (entry < entries.size())
        out += " (" + entries[entry].file + ")";
    return out;
}

std::shared_ptr<const Sources> Sources::load(const std::string& dataDir)
{
    auto s = std::make_shared<Sources>();
    s->dataDir = dataDir;
    s->quads = QuadTable::loadSources(dataDir);
    s->sounds = SoundTable::load(dataDir + "/sounds.txt");
    s->strings = StringsSource::load(dataDir + "/strings.txt");
    std::vector<std::string> art;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dataDir + "/art", ec))
        if (entry.path().extension() == ".svg")
            art.push_back(entry.path().string());
    // The order of a directory listing is unspecified and the hash depends on order, so without
    // the sort the same files could give different cache keys.
    std::sort(art.begin(), art.end());
    std::string all;
    // The file name goes in before the contents, so renaming an SVG changes the hash just as
    // editing it does. One hash covers the whole folder: a change to one SVG gives every image job
    // a new key.
    for (const std::string& path : art)
        all += fs::path(path).filename().string() + "\n" + readWholeFile(path);
    s->artHash = hashText(all);
    return s;
}

namespace {

bool endsWith(const std::string& s, const std::string& tail)
{
    // The size test must come first, since the unsigned subtraction would wrap around for a string
    // shorter than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The texture file(s) of a packed variant, by the extension the catalogue gives it.
std::vector<std::string> writeTexture(const std::string& dir, const CatalogueRow& row, size_t e, const Picture& sheet)
{
    const CatalogueEntry& entry = row.entries[e];
    const std::string path = dir + "/" + entry.file;
    if (endsWith(entry.file, ".raw")) {
        writeFile(path, encodeRaw(sheet, entry.pixelFormat));
        return {entry.file};
    }
    if (endsWith(entry.file, ".png")) {
        writeFile(path, encodePng(sheet));
        return {entry.file};
    }
    if (endsWith(entry.file, ".jpeg")) {
        writeFile(path, encodeJpeg(sheet, 90));
        if (entry.imageKind != 3)
            return {entry.file};
        // JPEG holds no alpha, so kind 3 gets it as a second file. The 5 characters of ".jpeg" are
        // replaced: "sky.jpeg" gives "sky_alpha.png".
        const std::string mask = entry.file.substr(0, entry.file.size() - 5) + "_alpha.png";
        writeFile(dir + "/" + mask, encodeAlphaMask(sheet));
        return {entry.file, mask};
    }
    // textureOutputs accepts any extension, so an unsupported one is reported here, when the job
    // runs, and not during planning.
    throw BundleError(row.describe(e) + ": no texture writer for this file name");
}

// Names the files writeTexture is going to make, for the job's outputs. The two must agree: the
// cache stores and restores just these names, so a file left out here would be absent after a
// cache hit.
std::vector<std::string> textureOutputs(const CatalogueEntry& entry)
{
    if (endsWith(entry.file, ".jpeg") && entry.imageKind == 3)
        return {entry.file, entry.file.substr(0, entry.file.size() - 5) + "_alpha.png"};
    return {entry.file};
}

// The catalogue's share of a cache key. An entry field that affects the result has to be in it, or
// a file made with the old value would be taken from the cache after the catalogue changes.
std::string entryKey(const CatalogueRow& row, const CatalogueEntry& e)
{
    return std::to_string(row.id) + " " + row.name + " " + std::to_string(row.type) + " " + e.file + " " +
           std::to_string(e.resolution) + " " + std::to_string(e.pixelFormat) + " " + std::to_string(e.imageKind) +
           " " + std::to_string(e.quadsCount) + " " + std::to_string(e.hasOffsets) + "\n";
}

void planImage(const CatalogueRow& row, const std::shared_ptr<const Sources>& sources, std::vector<Job>& jobs)
{
    const RowArt* art = sources->quads.row(row.id);
    if (!art)
        throw BundleError(row.describe() + ": " + sources->quads.file() + " has no row " + std::to_string(row.id));
    for (size_t e = 0; e < row.entries.size(); ++e) {
        const CatalogueEntry& entry = row.entries[e];
        // The count is checked here, before anything is drawn.
        const size_t count = art->quadsFor(entry.resolution, art->file).size();
        if (int(count) != entry.quadsCount)
            fail(art->file, art->line,
                 row.describe(e) + ": the quad table names " + std::to_string(count) + " quads, the catalogue " +
                     std::to_string(entry.quadsCount));
        Job job;
        job.what = row.describe(e);
        job.outputs = textureOutputs(entry);
        // An edit to the entry, the row's text or the art leads to a new cache entry. The leading
        // word keeps the kinds of job apart.
        job.key = "image\n" + entryKey(row, entry) + art->text + sources->artHash;
        // Runs after planning, possibly on another thread, so it holds copies of the row and the
        // index, and a shared pointer that keeps the sources alive.
        job.run = [row, e, sources](const std::string& dir) {
            const ArtRenderer renderer(sources->quads, sources->dataDir + "/art");
            const RenderedAtlas r = renderer.renderImage(row.id, row.entries[e].resolution, row.describe(e));
            writeTexture(dir, row, e, r.atlas.sheet);
            // The pre-cut size is filled in for every image; atlasXml writes it only if hasOffsets
            // is set.
            AtlasRecord record{row.entries[e].file, row.entries[e].hasOffsets, r.preCutWidth, r.preCutHeight,
                               r.atlas.quads};
            return atlasXml(record);
        };
        jobs.push_back(job);
    }
}

void planFont(const CatalogueRow& row, const std::shared_ptr<const Sources>& sources, std::vector<Job>& jobs)
{
    const RowArt* art = sources->quads.row(row.id);
    if (!art || !art->isFont())
        throw BundleError(row.describe() + ": " + sources->quads.file() + " has no font row " + std::to_string(row.id));
    // Counts decoded characters, not bytes: "é" takes two bytes in UTF-8 but needs one quad.
    const size_t glyphs = decodeUtf8(row.chars).size();
    for (size_t e = 0; e < row.entries.size(); ++e) {
        const CatalogueEntry& entry = row.entries[e];
        if (int(glyphs) != entry.quadsCount)
            throw BundleError(row.describe(e) + ": " + std::to_string(glyphs) + " characters for " +
                              std::to_string(entry.quadsCount) + " quads");
        Job job;
        job.what = row.describe(e);
        job.outputs = {entry.file};
        job.key = "font\n" + entryKey(row, entry) + art->text + row.chars;
        job.run = [row, e, style = art->fontStyle](const std::string& dir) {
            // Read from the captured copy of the row. The loop's entry of the same name is a
            // reference into the caller's row, which may be gone when the job runs.
            const CatalogueEntry& entry = row.entries[e];
            const std::vector<Piece> pieces =
                renderGlyphs(fontStyle(style), row.chars, artScale(entry.resolution), row.describe(e));
            const PackedAtlas atlas = Packer::pack(pieces, row.describe(e));
            writeTexture(dir, row, e, atlas.sheet);
            return atlasXml(AtlasRecord{entry.file, false, 0, 0, atlas.quads});
        };
        jobs.push_back(job);
    }
}

void planSound(const CatalogueRow& row, const std::shared_ptr<const Sources>& sources, std::vector<Job>& jobs)
{
    const SoundRecipe* recipe = sources->sounds.recipe(row.id);
    if (!recipe)
        throw BundleError(row.describe() + ": " + sources->sounds.file() + " has no sound for row " +
                          std::to_string(row.id));
    // The voice's text goes into the key beside the recipe's, so editing a voice also remakes the
    // sounds that use it. With no voice found, the key simply ends after the recipe.
    const Voice* voice = sources->sounds.voice(recipe->word("voice", ""));
    Job job;
    job.what = row.describe();
    // planBundle has already refused rows without entries, so the first one exists; further
    // entries of a sound row are not used.
    job.outputs = {row.entries[0].file};
    job.key = "sound\n" + entryKey(row, row.entries[0]) + recipe->text + "\n" + (voice ? voice->text : "");
    job.run = [row, sources, id = row.id](const std::string& dir) {
        const std::vector<float> samples = synthesize(*sources->sounds.recipe(id), sources->sounds);
        writeFile(dir + "/" + row.entries[0].file, encodeCaf(samples));
        return std::string();
    };
    jobs.push_back(job);
}

void planStrings(const CatalogueRow& row, const std::shared_ptr<const Sources>& sources, std::vector<Job>& jobs)
{
    // No key is set, so runJob never caches this job and the file is made on every run. The same
    // holds for element and film jobs.
    Job job;
    job.what = row.describe();
    job.outputs = {row.entries[0].file};
    job.run = [row, sources](const std::string& dir) {
        const std::string xml = sources->strings.toXml();
        writeFile(dir + "/" + row.entries[0].file, Bytes(xml.begin(), xml.end()));
        return std::string();
    };
    jobs.push_back(job);
}

void planElement(const CatalogueRow& row, const std::shared_ptr<const Sources>& sources, const PlanHooks& hooks,
                 std::vector<Job>& jobs)
{
    // An unset hook and a hook that returns null end in the same error.
    const ElementRecipe* recipe = hooks.element ? hooks.element(row.id) : nullptr;
    if (!recipe)
        throw BundleError(row.describe() + ": no element recipe");
    Job job;
    job.what = row.describe();
    job.outputs = {row.entries[0].file};
    // The hooks are copied into the job but the recipe is only a pointer, so whatever the hook
    // returned must stay alive until the jobs have run.
    job.run = [row, sources, recipe, hooks](const std::string& dir) {
        const ElementBuilder builder = (*recipe)(row, *sources);
        std::vector<int> scenes;
        std::vector<std::string> parts;
        if (hooks.contract)
            hooks.contract(row.id, scenes, parts);
        // Captures by reference, so it must not be used after this run ends. Without the hook
        // every texture counts as not loaded, which is -1.
        const TextureLookup textures = [&](int texture) {
            return hooks.textureBefore ? hooks.textureBefore(row.id, texture) : -1;
        };
        const std::string bytes = builder.serialize(textures, scenes, parts);
        writeFile(dir + "/" + row.entries[0].file, Bytes(bytes.begin(), bytes.end()));
        return std::string();
    };
    jobs.push_back(job);
}

void planFilm(const CatalogueRow& row, const std::shared_ptr<const Sources>& sources, const PlanHooks& hooks,
              std::vector<Job>& jobs)
{
    const FilmRecipe* recipe = hooks.film ? hooks.film(row.id) : nullptr;
    if (!recipe)
        throw BundleError(row.describe() + ": no film recipe");
    std::vector<std::string> made;
    for (size_t e = 0; e < row.entries.size(); ++e) {
        const CatalogueEntry& entry = row.entries[e];
        // The same file stands in several entries; it is made once.
        if (std::find(made.begin(), made.end(), entry.file) != made.end())
            continue;
        made.push_back(entry.file);
        // Resolution 3 gets 1024 × 768, any other 960 × 640. For a file that stands in several
        // entries the first one decides the size, as the later ones are skipped.
        const int width = entry.resolution == 3 ? 1024 : 960, height = entry.resolution == 3 ? 768 : 640;
        Job job;
        job.what = row.describe(e);
        job.outputs = {entry.file};
        job.run = [row, e, recipe, sources, width, height](const std::string& dir) {
            encodeFilm(dir + "/" + row.entries[e].file, (*recipe)(row, width, height, *sources));
            return std::string();
        };
        jobs.push_back(job);
    }
}

} // namespace

// Jobs come out in the order of the rows and their entries, and writeBundle keeps that order in
// "atlases.xml". The first row that cannot be planned ends everything with an exception, before
// any job has run.
std::vector<Job> planBundle(const std::vector<CatalogueRow>& rows, std::shared_ptr<const Sources> sources,
                            const PlanHooks& hooks)
{
    std::vector<Job> jobs;
    for (const CatalogueRow& row : rows) {
        // The plan functions for single-file rows read entries[0] without a check of their own and
        // rely on this one.
        if (row.entries.empty())
            throw BundleError(row.describe() + ": no entries");
        switch (row.type) {
        case CAT_IMAGE:
            planImage(row, sources, jobs);
            break;
        case CAT_FONT:
            planFont(row, sources, jobs);
            break;
        case CAT_SOUND:
        case CAT_MUSIC:
            planSound(row, sources, jobs);
            break;
        case CAT_STRINGS:
            planStrings(row, sources, jobs);
            break;
        case CAT_ELEMENT:
            planElement(row, sources, hooks, jobs);
            break;
        case CAT_BINARY:
            planFilm(row, sources, hooks, jobs);
            break;
        default:
            throw BundleError(row.describe() + ": no generator for type " + std::to_string(row.type));
        }
    }
    return jobs;
}

} // namespace bundle
