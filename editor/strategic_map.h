// The map editor page's strategic map: the game's strategic map view on the
// editor's map and tables, and the scenario's two strategic pictures kept in
// step with the terrain.
//
// Contract: the view draws with the game's surface and marker pieces; its
// overlays read `ed` (cities, ruins), never `g`, and it never shades
// unexplored squares. `rebuildStrategicMapPictures` renders STRAT_S.BMP and
// STRAT_L.BMP from the map with the scenario's TERRCOL.DAT over the
// RANDOM\GRASS templates, writes each whole into the current scenario's
// folder, binds the strategic bitmaps to them and shows the map in mode 22;
// without the colours it changes nothing.
#pragma once

#include "game/map/strategic_map_view.h"
#include "game/map/strategic_pictures.h"

namespace editor {

// The strategic map's place and size on the map editor page.
inline constexpr int kEditorStrategicX = 515, kEditorStrategicY = 12;
inline constexpr int kEditorStrategicW = 100, kEditorStrategicH = 125;

class EditorStrategicMap : public StrategicMapView {
public:
    // Terrain picture, this mode's overlay, the change callback; no shading.
    void redrawMode(int mode, int param) override;
    // 1: city markers and city `param` framed; 2: every ruin, ruin `param`
    // highlighted; 11: city markers and each city's mana box; 15: every
    // site joined to its city, site `param` highlighted; 16: city markers
    // and the placed armies; 19: city markers and the current side's
    // heroes, the `param`-th highlighted; 22: small city markers and the
    // ruins the viewing side has explored. Any other mode draws nothing.
    void drawOverlay(int bitmap) override;
    // The picture of its size (100 wide: the small one) into the terrain
    // picture, bitmap 45; false when not set up.
    bool putTerrain(const StrategicPicture& small, const StrategicPicture& large);

private:
    void drawEditorCityMarkers(int bitmap, bool large);
    void drawKnownRuins(int bitmap);
    void drawEditorRuins(int bitmap);
    void drawEditorSites(int bitmap);
    void drawEditorArmies(int bitmap);
    void drawEditorHeroes(int bitmap);
};

EditorStrategicMap& editorStrategicMap();

// The city standing on a square of the editor's map (a city covers its
// 2 x 2 squares): true with its top-left square.
bool editorCityAt(int x, int y, int& cityX, int& cityY);

// Sets the strategic map up on the page's bitmaps for the loaded scenario
// and shows the map as it stands (`showMapOnStrategicMap`; the scenario's
// own pictures without TERRCOL.DAT); true when it is ready.
bool setUpEditorStrategicMap();

// Renders the strategic picture from the map as it stands (in the
// scenario's TERRCOL.DAT over the RANDOM\GRASS templates, both read at the
// set-up) into the terrain picture and
// redraws the current mode, writing nothing: the map page keeps its
// strategic map in step with every press. False (the picture as it was)
// without TERRCOL.DAT or a template.
bool showMapOnStrategicMap();

// Renders the large strategic picture from the map as it stands, as
// `showMapOnStrategicMap` renders it, into a bitmap of that size (the
// object popups' map), writing nothing. False without TERRCOL.DAT, a
// template or the bitmap.
bool showMapInLargePicture(int bitmap);

// Renders the scenario's strategic pictures from its map as it stands,
// exactly as `rebuildStrategicMapPictures` writes them (its cities from
// `ed`), writing nothing. False without TERRCOL.DAT or a template.
bool renderEditorStrategicPictures(StrategicPicture& small, StrategicPicture& large);

// Binds bitmaps 40 and 45 to the scenario's STRAT_L with `useLarge`, else
// STRAT_S, and 73 and 106 to STRAT_L, loads them and redraws the map in
// mode 22.
void bindStrategicMapPictures(bool useLarge);

// Renders and writes the scenario's strategic pictures from its map, then
// binds bitmaps 40 and 45 to STRAT_L with `useLarge`, else STRAT_S, and 73
// and 106 to STRAT_L, and redraws the map in mode 22. False (nothing
// changed) without TERRCOL.DAT; false after a picture is not written.
bool rebuildStrategicMapPictures(bool useLarge);

}  // namespace editor
