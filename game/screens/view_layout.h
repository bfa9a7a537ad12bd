// Where the main map view, the main strategic map and the status panel lie
// on the main game screen, by the screen's width; after a scenario or a
// saved game is loaded.
#pragma once
#include "game/map/map_view.h"

struct GameViewLayout {
    int width;          // the screen width the layout is made for
    ViewRect map;       // at the top left
    ViewRect strategic;
    ViewRect status;
};

// The layout for a screen width: a width other than 640, 800 and 1024 takes
// the widest of those not wider than the screen. Null below 640.
const GameViewLayout* gameViewLayoutFor(int screenWidth);
// The status panel's area of the last layout.
ViewRect statusPanelArea();

// Lays the views out for the screen width (the display's by default): the
// map view with margins 1, 2, 1, 1, the strategic map linked to it, the
// status panel's area. False when the screen is narrower than 640 or a view
// cannot be created.
bool layoutGameViews();
bool layoutGameViews(int screenWidth);

// Step 22: the pictures that depend on the screen width, emptied and loaded
// again (640: 90-93; 800: 148, 150, 151, 149; 1024: 152, 154, 155, 153).
void reloadScreenSizePictures(int screenWidth);
