// The map editor page's map view: the game's map view (game/map/map_view.h)
// with the editor's own passes, change detection and painter, fed from `ed`
// and the map in the game's map globals.
//
// Contract: `setUpEditorMapViews` (the scenario loader's last step) lays the
// view out at 480 x 480 pixels in the page's corner and puts the editor's
// steps in place; until then `editorMapView()` draws nothing. The view has
// no fog: every square of the map shows. Armies and heroes of `ed.Army`
// that are placed, items of `ed.Item` lying on the map, cities and ruins
// from the map's squares are drawn; the page's placement footprint marks
// the squares an object being placed would take, valid or not, and those
// marks are painted every frame. `drawEditorArmyFigure` is the figure every
// editor popup draws armies and heroes with.
#pragma once
#include <cstdint>

class MapView;

namespace editor {

// The view's place and size on the map editor page.
inline constexpr int kEditorViewX = 0, kEditorViewY = 0, kEditorViewSize = 480;

// The squares of the placement footprint and their marks (1 valid, 2 not);
// shown while `on`.
struct EditorFootprint {
    struct Square {
        int16_t x, y;
        uint8_t mark;
    };
    bool on = false;
    int count = 0;
    Square square[4] = {};
};
EditorFootprint& editorFootprint();

// The editor's map view (one per program).
MapView& editorMapView();

// Prepares the map view (480 x 480 pixels) for the map loaded into `ed`,
// showing the map from square (0, 0), and the strategic map (rendering the
// scenario's pictures when it has none); true when the map view is ready
// (a strategic map that cannot be had stays blank).
bool setUpEditorMapViews();

// Loads the city, army, hero, ruin and site pictures of the scenario in
// `ed` into the sheets the painter reads (part of the set-up).
void bindEditorMapSheets();

// Draws the map view again after its squares changed (the next frame paints
// every square); with `strategicToo` the strategic map's picture as well.
void redrawEditorMap(bool strategicToo);

// The editor's way of placing the view: centring takes half the view's size
// off the point and carries whole squares; the origin is kept on the map
// and a view that would run past the right or bottom edge ends at it.
void editorCentreAt(MapView& v, int x, int y, int px, int py);
void editorSetOrigin(MapView& v, int x, int y, int px, int py);

// The passes, change detection and painter (for the view and its tests).
void editorResetPass(MapView& v);
void editorTerrainPass(MapView& v);
void editorArmyPass(MapView& v);
void editorRuinPass(MapView& v);
void editorItemPass(MapView& v);
void detectEditorChanges(MapView& v);
void paintEditorMap(MapView& v);

// Draws an army figure at (x, y) into bitmap `target` (0: the screen).
// With `side` 0xFFFF `armyOrType` is an index of `ed.Army`, whose record
// gives the picture, the side and the badges; otherwise it is a picture of
// side `side`'s sheet. `frame` (not -1) is an image frame drawn first;
// `shade` -1 keyed, 0 shadowed, 1 dimmed; badges 1-5 drawn when set.
void drawEditorArmyFigure(int x, int y, int armyOrType, int side, int frame, int target, int shade, bool badge1,
                          bool badge2, bool badge3, bool badge4, bool badge5);

}  // namespace editor
