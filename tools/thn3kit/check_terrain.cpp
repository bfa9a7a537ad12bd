#include "tools/thn3kit/check_terrain.h"

#include <set>
#include <string>
#include <vector>

#include "engine/gfx/picture.h"
#include "engine/platform/files.h"
#include "game/map/sheet_geometry.h"
#include "game/state/tile_tables.h"
#include "tools/thn3kit/art_map.h"
#include "tools/thn3kit/art_names.h"
#include "tools/thn3kit/art_palette.h"

namespace kit {

namespace {

// The middle of each side (N, E, S, W), two pixels in, and the bands' bits.
constexpr int kMidX[4] = {24, 45, 24, 2}, kMidY[4] = {2, 24, 45, 24};
constexpr uint8_t kSideArm[4] = {tiles::kArmN, tiles::kArmE, tiles::kArmS, tiles::kArmW};
const char* const kSideName[4] = {"north", "east", "south", "west"};

std::set<int> chosenPieces() {
    std::set<int> out;
    for (int mask = 0; mask < 256; ++mask) out.insert(tiles::blendPiece(mask));
    return out;
}

}  // namespace

void checkTerrainPieces(const xPaletteFile& palette, Diag& diag) {
    const kitart::ArtPalette inks = kitart::resolveInks(palette);
    const std::set<int> pieces = chosenPieces();
    for (int slot = 0; slot < 11; ++slot) {
        const auto& t = kitart::names::kTerrainTypes[slot];
        if (t.moveClass < 1 || t.moveClass > 6) continue;
        const std::string name = std::string("TERRAIN/DATA/") + t.name + ".BMP";
        const Origin at{name};
        std::vector<uint8_t> bytes;
        xPicture pic;
        if (!plat::readWholeFile(std::string("TERRAIN\\DATA\\") + t.name + ".BMP", bytes) || xDecodeBmp(bytes.data(), bytes.size(), pic) != 0) {
            diag.error(at, "the terrain sheet does not read");
            continue;
        }
        std::set<uint8_t> own;
        for (uint8_t ink : kitart::groundInks(slot)) own.insert(inks.entry[ink]);
        const int phases = pic.height / sheet::kPieceSheet.h;
        if (pic.width < sheet::kPieceSheet.w || phases < 1) {
            diag.error(at, "the terrain sheet is smaller than its 32 pieces");
            continue;
        }
        for (int phase = 0; phase < phases; ++phase)
            for (int p : pieces) {
                const sheet::Rect cell = sheet::pieceCell(p);
                const tiles::BlendPattern pattern = tiles::blendPatternOfPiece(p);
                for (int side = 0; side < 4; ++side) {
                    const int x = cell.x + kMidX[side], y = cell.y + phase * sheet::kPieceSheet.h + kMidY[side];
                    const bool shown = own.count(pic.pixels[size_t(y) * size_t(pic.width) + size_t(x)]) != 0;
                    const bool named = (pattern.arms & kSideArm[side]) != 0;
                    if (shown != named)
                        diag.error(at, "piece " + std::to_string(p) + " (phase " + std::to_string(phase) + ") " +
                                           (named ? "lacks its own ground at the middle of its " :
                                                    "shows its own ground at the middle of its ") +
                                           kSideName[side] + " side");
                }
            }
    }
}

}  // namespace kit
