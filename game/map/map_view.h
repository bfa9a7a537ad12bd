// The main map view and the strategic (whole-map) view.
#pragma once

class MapView {
public:
    // Redraws the main map. Does nothing yet.
    static void invalidate();
    // Scrolls the main map to a square. Does nothing yet.
    static void centreOn(int x, int y);
};

class StrategicMapView {
public:
    // Redraws the strategic map in a mode. Does nothing yet.
    static void redrawMode(int mode);
    // Uncovers the area round a square on the strategic map. Does nothing yet.
    static void revealArea(int x, int y, int radius);
    // Loads the strategic map picture (bitmap 73), blank when the map is
    // hidden. Does nothing yet.
    static void loadPicture(bool blank);
};
