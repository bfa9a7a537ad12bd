// The strategic map: a small picture of the whole map with an overlay,
// placed in the main game screen's side panel.
//
// Contract: the main strategic map exists once init has placed it; the game
// keeps one, laid out by layoutGameViews after a scenario or a saved game is
// loaded.
#pragma once
#include "game/map/map_view.h"

class StrategicMapView {
public:
    // Places the strategic map, linked to the main map view; 0 when it
    // cannot be created (an empty rectangle).
    static int init(int x, int y, int w, int h, bool linkedToMainView, ViewChangeFn onChange);
    static bool isSetUp();
    static ViewRect rect();
    static void reset();
    // Redraws the strategic map in a mode. Does nothing yet.
    static void redrawMode(int mode);
    // Uncovers the area round a square on the strategic map. Does nothing yet.
    static void revealArea(int x, int y, int radius);
    // Loads the strategic map picture (bitmap 73), blank when the map is
    // hidden. Does nothing yet.
    static void loadPicture(bool blank);
};
