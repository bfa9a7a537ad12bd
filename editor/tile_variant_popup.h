// The tile variant popup (16): the 32 tile graphics of a palette entry's
// picture to paint with, or the automatic choice the fix-up makes from the
// neighbours.
#pragma once
#include <cstdint>

namespace editor {

inline constexpr int32_t kTileVariantPopup = 16;
inline constexpr int kTileVariants = 32;

// Opens the popup for a palette entry (0-23); a pick writes the tile (0-31)
// or -1 (automatic) into `variant`, which must outlive the popup. 0, or the
// screen stack's status.
uint16_t openTileVariantScreen(int entry, int* variant);

// The tile under a point of the popup's tile area, 0-31.
int tileVariantAt(int32_t localX, int32_t localY);

// Text 30 ("automatic") over a 48 x 48 tile whose corner is (x, y).
void drawAutomaticTileText(int32_t x, int32_t y);

}  // namespace editor
