/*
 * Reads the colour records of the strategic pictures, bringing out-of-range drawing kinds and
 * pattern entries to 0, and writes them back with their unused bytes zeroed.
 */
#include "game/map/terrain_colours.h"

#include <cstring>

namespace {

void sanitise(TerrainColourRecord& r) {
    if (r.drawingKind >= kTerrainDrawingKinds) r.drawingKind = 0;
    for (uint8_t& p : r.pattern)
        if (p >= kTerrainColourSlots) p = 0;
}

}  // namespace

bool readTerrainColours(rec::RecordReader& in, TerrainColourFile& out) {
    // Filled and corrected locally, then assigned at the end, so a failed read leaves the caller's
    // colours as they were.
    TerrainColourFile f;
    if (!in.header(f)) return false;
    for (TerrainColourRecord& r : f.terrain) sanitise(r);
    sanitise(f.overlay);
    out = f;
    return true;
}

bool loadTerrainColours(const char* name, int32_t folderKind, TerrainColourFile& out) {
    rec::RecordReader in;
    if (!in.openIfPresent(name, folderKind)) return false;
    return readTerrainColours(in, out);
}

bool saveTerrainColours(const char* name, int32_t folderKind, const TerrainColourFile& colours) {
    // A copy is zeroed, so the caller's bytes stay.
    TerrainColourFile f = colours;
    std::memset(f.unused4, 0, sizeof f.unused4);
    std::memset(f.unused1856, 0, sizeof f.unused1856);
    for (TerrainColourRecord& r : f.terrain) r.unused83 = 0;
    f.overlay.unused83 = 0;
    return rec::saveRecordFile(name, folderKind, f);
}
