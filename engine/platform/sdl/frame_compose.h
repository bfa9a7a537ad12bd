// The 8-bit frame through its palette into 32-bit pixels (0xAARRGGBB), with
// the engine's cursor laid on top: what the desktop window shows.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/platform/presenter.h"

namespace plat {

// `out` becomes width x height pixels, rows packed. The cursor is clipped to
// the frame and its key colour is left out.
void composeFrame(const uint8_t* pixels, int width, int height, int pitch, const PaletteEntry palette[256],
                  const CursorImage& cursor, std::vector<uint32_t>& out);

}  // namespace plat
