// TERRCOL.DAT on arbitrary bytes: the reader, then the renderer with the
// colours it accepted, over a small map whose squares come from the input.
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/map/strategic_render.h"
#include "game/map/terrain_colours.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rec::RecordReader f;
    f.attach("TERRCOL.DAT", std::vector<uint8_t>(data, data + size));
    TerrainColourFile colours;
    if (!readTerrainColours(f, colours)) return 0;
    for (const TerrainColourRecord& r : colours.terrain) {
        if (r.drawingKind >= kTerrainDrawingKinds) __builtin_trap();
        for (uint8_t p : r.pattern)
            if (p >= kTerrainColourSlots) __builtin_trap();
    }
    // The bytes after the record lay out a map of up to 8 x 8 squares.
    const uint8_t* rest = data + sizeof(TerrainColourFile);
    size_t left = size - sizeof(TerrainColourFile);
    gMapHeader = newMapHeader(1 + (left ? rest[0] % 8 : 0), 1 + (left > 1 ? rest[1] % 8 : 0), 0, 0);
    const size_t cells = size_t(gMapHeader.cellCount);
    std::memset(gMapCells, 0, sizeof(MapCell) * cells);
    for (size_t i = 2; i + 1 < left && (i - 2) / 2 < cells * 5; i += 2) {
        size_t cell = ((i - 2) / 2) / 5, word = ((i - 2) / 2) % 5;
        uint16_t v = uint16_t(rest[i] | (rest[i + 1] << 8));
        std::memcpy(reinterpret_cast<uint8_t*>(&gMapCells[cell]) + 2 * word, &v, 2);
    }
    g.nCity = 0;
    std::vector<uint8_t> small(7 * 5, 0), large(20 * 23, 0);
    PixelCanvas s{small.data(), 7, 7, 5}, l{large.data(), 20, 20, 23};
    renderStrategicPictures(colours, &s, &l);
    return 0;
}
