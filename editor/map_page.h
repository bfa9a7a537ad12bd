// The map editor page (page 8; the screen stack reports it as 22): the
// editor's map view on the left, the strategic map, the tools, the terrain
// palette with its preview and tile variant, the brushes and the counts on
// the right. Presses on the map paint, erase, place or open an object's
// popup by the tool; the map menu (map_menu.h) holds the whole-map passes,
// saving and leaving.
//
// Contract: the page opens only on a scenario `loadScenarioForEditing`
// accepted (else notice 28 with the reader's reason); each opening starts
// with the painting tool, brush 0, the automatic tile and the map from
// square (0, 0); the palette entry is kept between openings. The timer slot
// 1 tick renders the map view while the page is on top.
#pragma once
#include <cstdint>

#include "engine/core/event.h"

namespace editor {

inline constexpr int32_t kMapEditorPage = 8;
inline constexpr int32_t kMapEditorTimerSlot = 1;

// The tools (the page's radios 5-13 in this order).
enum MapTool : int {
    kToolPaint = 0,
    kToolErase = 1,
    kToolObject = 2,
    kToolArmy = 3,
    kToolHero = 4,
    kToolItem = 5,
    kToolCity = 6,
    kToolRuin = 7,
    kToolSite = 8,
};

// Palette entries: 0-21 the terrain types, 22 woods, 23 a road.
inline constexpr int kPaletteEntries = 24;

struct MapPageState {
    int toolMode = kToolPaint;
    int paletteEntry = 0;
    int tileVariant = -1;  // -1 automatic, else a tile 0-31
    int edgeScrollX = 0, edgeScrollY = 0;
};
MapPageState& mapPageState();

// Opens the page on the current scenario. 0, or 1 when the scenario could
// not be loaded (notice shown), or the screen stack's status.
uint16_t openMapEditorScreen();
// The labels (entry name 16, tool 20, counts 29), with `setRadios` the tool
// and brush radios; marks the strategic map, palette and preview for redraw.
void fillMapEditorScreen(bool setRadios);
// The engine timer's slot 1: a frame of the map view while the page is on top.
void mapEditorTimerTick();

// Whether a palette entry can be chosen: a terrain type the set has, the
// first woods record, the first road record.
bool paletteEntryAvailable(int entry);
// The entry's name on label 16 and in its help.
const char* paletteEntryName(int entry);
// Chooses an available entry: automatic tile, painting tool. False (nothing
// changed) for an entry that is not available.
bool choosePaletteEntry(int entry);

// One step of an edge-scroll speed for a pointer coordinate on a screen
// side of `size` pixels: -1 (or the kept negative speed) at 1 or less, +1
// (or the kept positive) at size - 8 or more, else 0; a moving speed then
// grows by 3 in its direction, held at 48.
int nextEdgeScrollSpeed(int speed, int pointer, int size);
// The page's edge scrolling on a tick with the pointer at (x, y); true when
// the view moved.
bool edgeScrollTick(int32_t x, int32_t y);

// The popup a press on square (x, y) opens: 24 army, 26 hero, 25 item in
// those tools; otherwise (and with the right button in every tool but
// those) the square's object's: 19 ruin, 21 city, 18 site; 0 none.
int objectPopupForPress(int x, int y, bool right);
// A press (or a drag with `drag`) on the map at square (x, y).
void pressMapSquare(int x, int y, bool right, bool drag);

// The view moved by squares and pixels, kept on the map.
void moveEditorView(int dx, int dy, int dpx, int dpy);

void resetMapPage();

}  // namespace editor
