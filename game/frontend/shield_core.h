// What the game's side shields dialog and the editor's shield chooser
// share: the listing of SHIELD\*.SHI into three layers (each file read as
// game/state/shield_file.h reads it; layers 1 and 2 begin with an empty
// entry), the choice of each layer matched from a side's three names,
// and the dialog's three scrolling rows of three cells (images 17-25 under
// buttons 26-34, sliders 8-10) and its preview (3).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/state/shield_file.h"

struct ShieldEntry {
    std::string name;     // the file name without ".SHI"; empty: no picture
    std::string picture;  // the picture file's name, letter first
};
// One layer's entries and its choice.
struct ShieldLayer {
    std::vector<ShieldEntry> entries;
    int chosen = 0;
    int first = 0;  // the first entry shown
};

inline constexpr int32_t kShieldPreview = 3;
inline constexpr int32_t kShieldFirstSlider = 8;   // 8..10, one per layer
inline constexpr int32_t kShieldFirstCell = 17;    // images 17..25
inline constexpr int32_t kShieldFirstButton = 26;  // buttons 26..34

struct ShieldChoice {
    ShieldLayer layer[kShieldLayers];
    // The frames a cell is drawn with: its back, the mark of an entry
    // without a picture, the rim of the chosen entry.
    int32_t cellFrame = 0, emptyFrame = 0, chosenFrame = 0;
};

// Whether a layer name means no picture: empty or "EMPTY" in any case.
bool isEmptyShieldName(const char* name);
// Lists the shield files into the layers and chooses in each the entry of
// the side's name (any case; "EMPTY" or nothing the empty entry).
void listShieldFiles(ShieldChoice& c, const std::string (&names)[kShieldLayers]);
// Each slider's range and whether it scrolls (4 or more entries).
void setShieldSliders(const ShieldChoice& c);
// Each slider at its layer's first shown entry.
void fillShieldSliders(const ShieldChoice& c);
// Marks the cells and the preview for redraw.
void invalidateShieldCells();
// Button 26-34: the entry under it chosen; true when the choice changed.
bool chooseShieldCell(ShieldChoice& c, int32_t button);
// Slider 8-10 moved: the layer scrolled and redrawn; true when it moved.
bool scrollShieldLayer(ShieldChoice& c, int32_t slider);
// The draw callback's part: the preview or a cell.
void drawShieldControl(const ShieldChoice& c, int32_t id, int32_t x, int32_t y);
// The chosen entry's name of a layer ("" for the empty entry).
std::string chosenShieldName(const ShieldChoice& c, int layer);
