// The palette file's design rules.
#pragma once
#include <string>

#include "engine/gfx/palette.h"
#include "engine/gfx/palette_file.h"

namespace kit {

// The programs own entries 10..245; the rest stay the system's.
inline constexpr int kFirstOwnEntry = kFirstProgramColour;
inline constexpr int kLastOwnEntry = kLastProgramColour;
// Shadows darken to a half, dimming to two thirds.
inline constexpr int kShadowNum = 1, kShadowDen = 2;
inline constexpr int kDimNum = 2, kDimDen = 3;

std::string printPalette(const xPaletteFile& pal);

}  // namespace kit
