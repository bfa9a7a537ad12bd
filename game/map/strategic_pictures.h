// The strategic pictures of a scenario, STRAT_S (100 x 125, for the
// 640-pixel screen) and STRAT_L (200 x 250): which bitmap holds which, and
// rendering them from the map's terrain when a scenario has none.
//
// Contract: pictures are rendered for any scenario whose STRAT_S or STRAT_L
// is missing or of the wrong size, in the colours of the scenario's own
// TERRCOL.DAT, else of RANDOM\GRASS\TERRCOL.DAT, over the template pictures
// RANDOM\GRASS\STRAT_S and STRAT_L (their size and palette), and written
// into the scenario's own folder only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/map/terrain_colours.h"

// Bitmaps of the strategic maps.
enum StrategicBitmap : int {
    kBitmapStrategicShown = 40,
    kBitmapStrategicClean = 45,
    kBitmapStrategicUnshaded = 73,
    kBitmapStrategicReport = 106,
};

constexpr int kStrategicSmallWidth = 100, kStrategicSmallHeight = 125;
constexpr int kStrategicLargeWidth = 200, kStrategicLargeHeight = 250;
constexpr const char* kStrategicTemplateFolder = "RANDOM\\GRASS\\";

// An 8-bit picture with the colour table it is written with.
struct StrategicPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // rows top to bottom
    uint8_t rgb[256][3] = {};
};

// Renders the current map over two templates (their pixels stay where a
// colour slot is left undrawn). The same map and colours always give the
// same pictures; the shared dice are not drawn.
void renderStrategicPicturePair(const TerrainColourFile& colours, StrategicPicture& small, StrategicPicture& large);
// The BMP file of a picture.
std::vector<uint8_t> encodeStrategicPicture(const StrategicPicture& p);
// Reads a BMP file (a Windows path) with its colour table (the entries the
// file does not hold 0); false when it is missing or not a picture.
bool readStrategicPicture(const std::string& winPath, StrategicPicture& out);

// Reads the templates and renders both pictures over them in the given
// colours (nothing written). False (reason logged) without a template.
bool renderStrategicPictures(const TerrainColourFile& colours, StrategicPicture& small, StrategicPicture& large);
// Renders both pictures in the given colours over the templates and writes
// them as STRAT_S.BMP and STRAT_L.BMP into a folder (a Windows prefix),
// each whole or not at all. False (reason logged) when a template cannot be
// read or a picture cannot be written.
bool writeStrategicPictures(const TerrainColourFile& colours, const std::string& folder);

// Renders STRAT_S.BMP and STRAT_L.BMP into the current scenario's folder
// when either is missing or of the wrong size. False (reason logged) when
// they are needed and cannot be had.
bool ensureStrategicPictures();
// Points bitmaps 40 and 45 at the scenario's STRAT_L (large) or STRAT_S,
// and 73 and 106 at STRAT_L, after rendering missing pictures, and loads
// them. A bitmap that cannot be loaded is emptied (reason logged), so it
// never shows another scenario's picture. Then the main strategic map is
// set up (when placed before its pictures existed) and redrawn in mode 22.
void loadStrategicMapBitmaps(bool large);
// Renders the pictures of the generated scenario RANDSCEN\<name>\ in its own
// colours; with `write`, writes them into that folder. False when its
// TERRCOL.DAT or a template cannot be read, or a picture cannot be written.
bool writeRandomStrategicMaps(const char* name, bool write);
