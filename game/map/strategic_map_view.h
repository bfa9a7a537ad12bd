// The strategic (whole-map) view of the main game screen.
//
// Contract: the view exists once its set-up has placed it on the screen; the
// game keeps one main strategic map, laid out by layoutGameViews after a
// scenario or a saved game is loaded. Rendering is not built yet: the view
// keeps its rectangle and answers as placed.
#pragma once

// A rectangle of the screen in pixels.
struct ViewRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ViewRect&) const = default;
};

using ViewChangeFn = void (*)();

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
