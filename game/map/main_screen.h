// The strategic-map pictures the main game screen shows (the screen itself
// is game/screens/main_screen.h).
#pragma once
#include "game/screens/main_screen.h"

// Bitmaps of the strategic maps.
enum StrategicBitmap : int {
    kBitmapStrategicShown = 40,
    kBitmapStrategicClean = 45,
    kBitmapStrategicUnshaded = 73,
    kBitmapStrategicReport = 106,
};
// Gives bitmaps 40 and 45 the scenario's large ("STRAT_L") or small
// ("STRAT_S") strategic picture and 73 and 106 the large one, and loads
// them. Drawing them from the terrain when the scenario has none comes with
// the strategic map; a missing picture leaves its bitmap empty.
void loadStrategicMapBitmaps(bool large);
