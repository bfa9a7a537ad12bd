// The main game screen and the strategic-map pictures it shows.
#pragma once

// Opens the main game screen once a scenario (mode 0) or a saved game is
// loaded. The screen is not built yet: it marks the game started and logs
// the opening.
void openMainScreen(int mode);
// Whether the main game screen has been opened since the last reset, and
// with which mode.
bool mainScreenOpen();
int mainScreenMode();
void resetMainScreen();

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
