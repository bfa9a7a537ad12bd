// The launcher window's four backgrounds, 600 x 400: a landscape under
// four skies (dusk, night, dawn, winter), darker on the left where the
// buttons and the window's texts stand.
#pragma once
#include "tools/thn3kit/art_canvas.h"

namespace kitart {

inline constexpr int kLauncherArtWidth = 600, kLauncherArtHeight = 400;

// Variant 0-3.
Canvas launcherBackground(int variant);

}  // namespace kitart
