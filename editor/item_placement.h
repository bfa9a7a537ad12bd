// The item placement popup (25), which the map page opens on a square in
// its item mode: one of the scenario's items (ITEM.DAT's names whose item
// files are there) lying on the square with a chance, a placement there
// changed or deleted. The game puts ITEM.INI's map items on a random land
// square; the square chosen here serves the editor only.
#pragma once
#include <cstdint>
#include <vector>

#include "editor/ed_record.h"

namespace editor {

inline constexpr int32_t kItemPlacementPopup = 25;

// An item the popup offers: its file's base name, its record, its picture.
struct OfferedItem {
    char shortName[9];
    ItemRecord item;
    int picture;
};

// The scenario's offered items, in ITEM.DAT's order (a name that is not a
// plain file name, or whose item file does not read or has no ended name,
// is left out); empty without ITEM.DAT.
std::vector<OfferedItem> offeredItems();

// The placement lying on (x, y) (both low state bits set); -1 none.
int findItemPlacement(int x, int y);

// Popup 25 on the square: 0 when it opened; 1 without items to offer, or
// with 256 placements and none on the square.
uint16_t openItemPlacementScreen(int x, int y);
// Whether the open popup's copy differs from the one it opened with.
bool itemPlacementHoldsChanges();

}  // namespace editor
