/*
 * Samples single pixels of each blending terrain sheet and compares them with the patterns that
 * the tiles tables give for the same pieces. The palette's inks and the set of reachable pieces
 * are worked out once, then each of the eleven terrain slots is loaded, measured and sampled phase
 * by phase. Stored pieces and join pieces go through the same side and corner test. A sheet that
 * does not read or is too small is reported and left, so the remaining slots are still checked.
 */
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
// Index i means the same side in the coordinates above, in these bits and in kSideName, so a
// change of order must be made in all of them.
constexpr uint8_t kSideArm[4] = {tiles::kArmN, tiles::kArmE, tiles::kArmS, tiles::kArmW};
const char* const kSideName[4] = {"north", "east", "south", "west"};
// Each corner (NE, SE, SW, NW), two pixels in, and the corners' bits.
constexpr int kCornerX[4] = {45, 45, 2, 2}, kCornerY[4] = {2, 45, 45, 2};
constexpr uint8_t kCornerBit[4] = {tiles::kCornerNE, tiles::kCornerSE, tiles::kCornerSW, tiles::kCornerNW};
const char* const kCornerName[4] = {"north-east", "south-east", "south-west", "north-west"};

// Runs all 256 neighbour masks through tiles::blendPiece. The set folds masks that give the same
// piece, so a piece is sampled once per phase and one that no mask leads to is not sampled.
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
        // Slots with a move class outside 1 to 6 are passed over without a message.
        if (t.moveClass < 1 || t.moveClass > 6) continue;
        const std::string name = std::string("TERRAIN/DATA/") + t.name + ".BMP";
        const Origin at{name};
        std::vector<uint8_t> bytes;
        xPicture pic;
        if (!plat::readWholeFile(std::string("TERRAIN\\DATA\\") + t.name + ".BMP", bytes, kMaxPictureFileBytes) ||
            xDecodeBmp(bytes.data(), bytes.size(), pic) != 0) {
            diag.error(at, "the terrain sheet does not read");
            continue;
        }
        // The pixel values that count as this slot's own ground: each ground ink is looked up in
        // the resolved palette, and inks that share an entry fall together.
        std::set<uint8_t> own;
        for (uint8_t ink : kitart::groundInks(slot)) own.insert(inks.entry[ink]);
        const int phases = t.animated ? sheet::kWaterPhases : 1;
        // ownAt indexes the pixels without a bounds check, so this test must come before any
        // sampling. The phases lie one below the other, hence the height times their number.
        if (pic.width < sheet::kPieceSheet.w || pic.height < phases * sheet::kPieceSheet.h) {
            diag.error(at, "the terrain sheet is smaller than its 32 pieces");
            continue;
        }
        const bool joins = sheet::holdsJoinPieces(pic.height, t.animated);
        if (!joins) diag.warn(at, "the terrain sheet holds no join pieces: the stored pieces are drawn in their place");
        // Pixels are stored row by row: in a sheet 100 wide, (24, 2) is pixel 2 * 100 + 24 = 224.
        auto ownAt = [&](int x, int y) { return own.count(pic.pixels[size_t(y) * size_t(pic.width) + size_t(x)]) != 0; };
        // The sides and corners of one piece against its pattern.
        auto checkPiece = [&](const std::string& what, const sheet::Rect& cell, tiles::BlendPattern pattern) {
            // The comparison fails both ways, on missing and on surplus ground. A pattern naming
            // only north needs own ground at (24, 2) of the cell and none at (45, 24), (24, 45)
            // and (2, 24).
            for (int side = 0; side < 4; ++side) {
                const bool named = (pattern.arms & kSideArm[side]) != 0;
                if (ownAt(cell.x + kMidX[side], cell.y + kMidY[side]) != named)
                    diag.error(at, what + (named ? " lacks its own ground at the middle of its " :
                                                   " shows its own ground at the middle of its ") +
                                       kSideName[side] + " side");
            }
            for (int k = 0; k < 4; ++k) {
                const bool named = (pattern.corners & kCornerBit[k]) != 0;
                if (ownAt(cell.x + kCornerX[k], cell.y + kCornerY[k]) != named)
                    diag.error(at, what + (named ? " lacks its own ground at its " : " shows its own ground at its ") +
                                       kCornerName[k] + " corner");
            }
        };
        for (int phase = 0; phase < phases; ++phase) {
            const std::string ofPhase = " (phase " + std::to_string(phase) + ")";
            for (int p : pieces) {
                // pieceCell knows no phase, so the copy is moved down by whole sheets here;
                // joinCell takes the phase itself.
                sheet::Rect cell = sheet::pieceCell(p);
                cell.y += phase * sheet::kPieceSheet.h;
                checkPiece("piece " + std::to_string(p) + ofPhase, cell, tiles::blendPatternOfPiece(p));
            }
            if (!joins) continue;
            for (int j = 0; j < tiles::kJoinPieces; ++j)
                checkPiece("join piece " + std::to_string(j) + ofPhase, sheet::joinCell(j, t.animated, phase, 0, 0),
                           tiles::kJoinPattern[j]);
        }
    }
}

}  // namespace kit
