/*
 * Makes sure a scenario has its small and large strategic pictures and loads them for the map
 * views. Pictures that are missing or of the wrong size are rendered again: templates are read for
 * size, pixels and colour table, terrain colours are applied through a canvas on those pixels, and
 * the result is encoded and written as a pair. Random scenarios use the same path with their own
 * folder.
 */
#include "game/map/strategic_pictures.h"

#include <cstring>

#include "engine/core/debug_log.h"
#include "engine/gfx/picture.h"
#include "engine/platform/files.h"
#include "game/map/strategic_map_view.h"
#include "game/map/strategic_render.h"
#include "game/state/data_dir.h"
#include "game/state/pictures.h"

namespace {

// The name serves both as the file name without its ending and as the name the picture is loaded
// by.
struct PictureSize {
    const char* name;
    int width, height;
};
constexpr PictureSize kSmall{"STRAT_S", kStrategicSmallWidth, kStrategicSmallHeight};
constexpr PictureSize kLarge{"STRAT_L", kStrategicLargeWidth, kStrategicLargeHeight};

// The canvas only points into p.pixels, so it must not be used after that vector is resized or p
// is gone. The rows are packed, one width apart.
PixelCanvas canvasOf(StrategicPicture& p) {
    return PixelCanvas{p.pixels.data(), p.width, p.width, p.height};
}

// Returns an empty string when the path cannot be resolved, which callers must test for.
std::string scenarioFile(const char* name) {
    const char* prefix = resolveGamePath(kFolderScenario, name);
    return prefix ? std::string(prefix) + name : std::string();
}

// Decodes the whole file, so a damaged picture counts as unfit just like a missing one or one of
// another size.
bool pictureFits(const std::string& winPath, const PictureSize& z) {
    std::vector<uint8_t> bytes;
    xPicture p;
    return !winPath.empty() && plat::readWholeFile(winPath, bytes, kMaxPictureFileBytes) &&
           xDecodeBmp(bytes.data(), bytes.size(), p) == 0 && p.width == z.width && p.height == z.height;
}

// On failure the small picture may already be filled, so callers must not use either one after a
// false result.
bool readTemplates(StrategicPicture& small, StrategicPicture& large) {
    for (auto [z, p] : {std::pair{kSmall, &small}, std::pair{kLarge, &large}}) {
        std::string path = std::string(kStrategicTemplateFolder) + z.name + ".BMP";
        if (!readStrategicPicture(path, *p) || p->width != z.width || p->height != z.height) {
            xLog(1, "strategic template %s missing or of the wrong size\n", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

bool renderStrategicPictures(const TerrainColourFile& colours, StrategicPicture& small, StrategicPicture& large) {
    if (!readTemplates(small, large)) return false;
    renderStrategicPicturePair(colours, small, large);
    return true;
}

bool writeStrategicPictures(const TerrainColourFile& colours, const std::string& folder) {
    StrategicPicture small, large;
    if (!renderStrategicPictures(colours, small, large)) return false;
    // The small picture is written first. If the large one then fails, the new small file stays in
    // the folder.
    for (auto [z, p] : {std::pair{kSmall, &small}, std::pair{kLarge, &large}}) {
        std::vector<uint8_t> bmp = encodeStrategicPicture(*p);
        std::string path = folder + z.name + ".BMP";
        if (!plat::writeFileAtomic(path, bmp.data(), bmp.size())) {
            xLog(1, "strategic picture %s cannot be written\n", path.c_str());
            return false;
        }
    }
    return true;
}

void renderStrategicPicturePair(const TerrainColourFile& colours, StrategicPicture& small, StrategicPicture& large) {
    // Has to come before canvasOf, since a resize may move the pixels the canvas points to.
    for (StrategicPicture* p : {&small, &large}) p->pixels.resize(size_t(p->width) * size_t(p->height));
    PixelCanvas s = canvasOf(small), l = canvasOf(large);
    renderStrategicPictures(colours, &s, &l);
}

// The colour table is the one read with the template; rendering gets only a canvas of pixels and
// leaves the table as it was.
std::vector<uint8_t> encodeStrategicPicture(const StrategicPicture& p) {
    return xEncodeBmp8(p.pixels.data(), p.width, p.height, p.width, p.rgb);
}

bool readStrategicPicture(const std::string& winPath, StrategicPicture& out) {
    std::vector<uint8_t> bytes;
    xPicture p;
    xBmpColourTable table;
    // Both the pixels and the colour table must be readable. Until then out is untouched, so a
    // failed read leaves the caller's picture as it was.
    if (!plat::readWholeFile(winPath, bytes, kMaxPictureFileBytes) || xDecodeBmp(bytes.data(), bytes.size(), p) != 0 ||
        xReadBmpColourTable(bytes.data(), bytes.size(), table) != 0)
        return false;
    out = StrategicPicture{};
    out.width = p.width;
    out.height = p.height;
    out.pixels = std::move(p.pixels);
    std::memcpy(out.rgb, table.rgb, sizeof out.rgb);
    return true;
}

bool ensureStrategicPictures() {
    std::string small = scenarioFile("STRAT_S.BMP"), large = scenarioFile("STRAT_L.BMP");
    if (small.empty() || large.empty()) {
        xLog(1, "strategic pictures: no scenario folder\n");
        return false;
    }
    // One unfit picture is enough to render both again, which keeps the pair in step.
    if (pictureFits(small, kSmall) && pictureFits(large, kLarge)) return true;
    TerrainColourFile colours;
    // The scenario's own terrain colours come first; those in the template folder are used only if
    // they cannot be loaded.
    if (!loadTerrainColours(kTerrainColourFile, kFolderScenario, colours) &&
        !loadTerrainColours((std::string(kStrategicTemplateFolder) + kTerrainColourFile).c_str(), kFolderCurrent,
                            colours)) {
        xLog(1, "strategic pictures: no terrain colours to render them\n");
        return false;
    }
    // Written beside the scenario's other files, whatever folder a
    // same-named file elsewhere would be taken from.
    std::string folder = large.substr(0, large.size() - std::string("STRAT_L.BMP").size());
    return writeStrategicPictures(colours, folder);
}

void loadStrategicMapBitmaps(bool large) {
    // The result is not needed: a picture that is still missing is logged and emptied in the loop
    // below.
    ensureStrategicPictures();
    const char* shown = large ? kLarge.name : kSmall.name;
    const struct {
        int bitmap;
        const char* name;
    } kPictures[] = {{kBitmapStrategicShown, shown},
                     {kBitmapStrategicClean, shown},
                     {kBitmapStrategicUnshaded, kLarge.name},
                     {kBitmapStrategicReport, kLarge.name}};
    for (const auto& p : kPictures)
        if (!pictures().load(p.bitmap, p.name, kFolderScenario)) {
            xLog(1, "strategic picture %s missing\n", p.name);
            // Leaves the slot empty, so that a picture loaded earlier does not stay on show.
            pictures().empty(p.bitmap);
        }
    // A main map placed before its pictures were rendered is set up now;
    // then it shows the new scenario.
    StrategicMapView& map = mainStrategicMap();
    ViewRect r = map.rect();
    if (!map.isSetUp() && r.w > 0 && r.h > 0) map.init(r.x, r.y, r.w, r.h, nullptr, map.changeCallback());
    // Mode 22 is the main map's own marker set, and -1 means no chosen entry.
    map.redrawMode(22, -1);
}

bool writeRandomStrategicMaps(const char* name, bool write) {
    if (!isPlainName(name)) return false;
    std::string folder = std::string("RANDSCEN\\") + name + "\\";
    TerrainColourFile colours;
    if (!loadTerrainColours((folder + kTerrainColourFile).c_str(), kFolderCurrent, colours)) return false;
    // A trial run: it reads the colours and templates and renders in memory, so the caller learns
    // whether that works without a file being written.
    if (!write) {
        StrategicPicture small, large;
        if (!readTemplates(small, large)) return false;
        renderStrategicPicturePair(colours, small, large);
        return true;
    }
    return writeStrategicPictures(colours, folder);
}
