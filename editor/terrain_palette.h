// The terrain palette of the editor's map popups: the 22 terrain types of
// the loaded set in cells of 18 x 19 pixels, 8 to a row, each showing a
// 15 x 16 piece of its picture (bitmap 11 + type), the chosen one framed.
#pragma once
#include <cstdint>
#include <string>

namespace editor {

inline constexpr int kPaletteColumns = 8;
inline constexpr int kPaletteCellWidth = 18;
inline constexpr int kPaletteCellHeight = 19;
inline constexpr int kPalettePlaces = 24;

// The place under a point of the palette, 0..23.
int paletteCellAt(int32_t localX, int32_t localY);

// Draws the palette with its top-left at (x, y) (local coordinates).
void drawTerrainPalette(int32_t x, int32_t y, int chosen);

// The name a palette shows for a type: its record's name, a block type's
// through text 112, type 21's through text 113.
std::string terrainEntryName(int type);

// The help popup on a palette place: titled text 22, the type's name or
// text 19 for a type the set lacks.
void showTerrainHelp(int type, int32_t x, int32_t y);

}  // namespace editor
