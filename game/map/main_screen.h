// The main game screen is game/screens/main_screen.h; the strategic pictures
// it shows are game/map/strategic_pictures.h.
#pragma once
#include "game/map/strategic_pictures.h"
#include "game/screens/main_screen.h"
