// The main map view and the strategic (whole-map) view.
//
// Contract: a view exists once its set-up has placed it on the screen; the
// game keeps one main map view and one main strategic map, laid out by
// layoutGameViews after a scenario or a saved game is loaded. Rendering is
// not built yet: the views keep their rectangles and answer as placed.
#pragma once

// A rectangle of the screen in pixels.
struct ViewRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ViewRect&) const = default;
};

using ViewChangeFn = void (*)();

class MapView {
public:
    static constexpr int kSquarePixels = 48;
    // Margins inside the view's rectangle, in pixels: left, top, right, bottom.
    struct Margins {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Margins&) const = default;
    };
    // Creates the main map view in the rectangle; 0 when it cannot be
    // created (a rectangle smaller than one square).
    static int setup(int x, int y, int w, int h, ViewChangeFn onChange);
    static void setMargins(const Margins& m);
    static bool isSetUp();
    static ViewRect rect();
    static Margins margins();
    // Forgets the view (a new game lays it out again).
    static void reset();
    // Redraws the main map. Does nothing yet.
    static void invalidate();
    // Scrolls the main map to a square. Does nothing yet.
    static void centreOn(int x, int y);
};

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
