// The game's icon resource 148: the window's icon, a shield quartered in the
// colours of two sides under a gold rim, built in so that it needs no file.
#pragma once
#include "engine/core/icon_resources.h"

inline constexpr int kGameIconId = 148;

// The game's icon table (icon 148, then the end entry).
const xIconResource* gameIcons();
