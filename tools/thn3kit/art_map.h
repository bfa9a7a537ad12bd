// The pictures of the map, its figures, the side shields and the main
// screen, drawn by code in the sheet layouts of game/map/sheet_geometry.h,
// and the shield files that name them. Each picture is drawn from the art's
// own seeded generator, so two builds give the same bytes.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/gfx/palette_file.h"
#include "game/state/tile_tables.h"
#include "game/map/sheet_geometry.h"
#include "tools/thn3kit/art_canvas.h"

namespace kitart {

struct MapPicture {
    std::string path;  // in the game folder, '/' separated, with .BMP
    int width, height;
    int bitmap;  // its id in the game's bitmap list, 0 when the game names it by file
    std::function<Canvas()> draw;
};

// Every map picture in a fixed order.
const std::vector<MapPicture>& mapPictures();

// Every map picture as a BMP in the palette, and the shield files, by path
// in the game folder.
std::map<std::string, std::vector<uint8_t>> mapArtFiles(const xPaletteFile& palette);

// ---- art_terrain.cpp ----
// The sheet of terrain slot 0-10 (by the names list), the big-tile type and
// type 21. A blending slot's sheet holds the join pieces below its 32
// (sheet::joinCell), its size terrainSheetSize.
Canvas terrainSheet(int slot);
sheet::Size terrainSheetSize(int slot);
Canvas bigTileSheet();
Canvas type21Sheet();
Canvas roadSheet(int set);
Canvas overlaySheet(int kind);
Canvas bonusPicture(int n);  // 0-2 the special terrain names, 3-5 the picture names
// The corners and bands a piece of a terrain slot shows: the blend
// pieces' (tiles::blendPatternOfPiece) for the blending types, tile_plan.h's
// corners with their sides for the other types but the ground (its own
// ground whole for every piece of the ground).
tiles::BlendPattern terrainPattern(int slot, int piece);
// Its corner code (NE 1, SE 2, SW 4, NW 8).
int terrainCornerCode(int slot, int piece);
// The inks a terrain slot's own ground is painted in.
std::vector<uint8_t> groundInks(int slot);

// ---- art_cities.cpp ----
Canvas cityReference(int kind, int state, int owner, int frame, int slow);
Canvas citySheet(int kind);
// The 84 x 86 ruin picture over its 3 x 3 squares: `part` 0 the unsearched
// ruin, 1 searched, 2 the pieces that stand in front of armies.
Canvas ruinPicture(int kind, int part);
Canvas ruinFile(int kind);
Canvas siteFile(int kind);

// ---- art_figures.cpp ----
Canvas figureFile(const std::string& name, bool hero);
Canvas ringSheet();
Canvas sideBadgeSheet(int side);
Canvas iconSheet();
Canvas itemSheet();
Canvas pathSheet();
Canvas historyMarker();
Canvas shadeSheet();
Canvas sideSheet();
Canvas shieldPicture(int layer, int n);
// The side colour ramps (dark to light) and the neutral's.
uint8_t sideInk(int side, int shade);

// ---- art_advisors.cpp ----
// An advisor's picture (128 x 160) in side `look`'s colours.
Canvas advisorPicture(int look);

// ---- art_frames.cpp ----
Canvas backdrop(int layout);
Canvas framePiece(int layout, int piece);  // 0 top, 1 left, 2 right, 3 bottom
Canvas mainPictures();
// The editor's marks: the placement footprint's valid and refused squares.
Canvas editorMarks();
Canvas badgeGlyphSheet();
Canvas reportFrame();
Canvas turnIndicatorSheet();
Canvas diplomacySheet();
// The screens' small picture frame, their icon buttons and the army slot
// backdrops with the movement-kind icons.
Canvas smallFrame();
Canvas iconButtonSheet();
Canvas slotSheet();

// ---- art_screens.cpp ----
// The progress screen's bar (bitmap 109): the empty bar above the full one.
Canvas progressBarSheet();
// The battle display's sheet (bitmap 86, 588 x 480, keyed): the hit flashes
// (row 0, 48 x 48 from x 48), the rows of twelve 49 x 54 frames of each kind
// of fall (48, 102, 156, 210, 264, 318, 426), the digits 0-9 (6 x 5 at y
// 372) and the mark of the fighting unit (48 x 48 at 64, 372).
Canvas battleSheet();
// The credits' heading plate, 300 x 50, a dark stone plate in a gold rim
// that the light heading text stands out on.
inline constexpr int kCreditsHeadingWidth = 300, kCreditsHeadingHeight = 50;
Canvas creditsHeading();
// A campaign's picture when it brings none: a banner over hills and a keep,
// 128 x 160.
Canvas campaignPicture();
// The hourglass of the network wait: 24 frames of 50 x 50 in 6 columns and
// 4 rows, the sand running down and the glass turning over at the end.
inline constexpr int kHourglassCell = 50, kHourglassColumns = 6, kHourglassFrames = 24;
Canvas hourglassSheet();

// ---- art_contact.cpp ----
// A labelled contact sheet of every picture the kit draws.
Canvas contactSheet();

}  // namespace kitart

// Writes the contact sheet BMP to `path`. False with a message on failure.
bool kitWriteContactSheet(const std::string& path, const xPaletteFile& palette, std::string* error);
