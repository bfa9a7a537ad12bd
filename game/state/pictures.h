// The pictures the data-file readers fill: a picture file loaded by name and
// folder kind into a bitmap of the engine's list, a rectangle of one bitmap
// copied into another, a bitmap emptied. The readers reach the bitmaps only
// through this interface, so that tests can record what they would draw;
// the game uses the engine's bitmaps (the default).
#pragma once
#include <cstdint>

// Bitmap ids the readers fill.
enum PictureBitmap : int {
    kBitmapTerrainTypes = 11,   // + terrain type
    kBitmapRoadSets = 33,       // + second-group record
    kBitmapCityKinds = 41,      // + city kind
    kBitmapArmyStrips = 47,     // + side
    kBitmapSmallPictures = 56,  // the sheet of small pictures
    kBitmapSidePictures = 7,    // the eight side shields
    kBitmapShieldScratch = 8,   // one shield layer
    kBitmapScratch = 63,
    kBitmapLeaders = 64,    // a selected stack's leader (+ side in a network game)
    kBitmapRuinKinds = 79,
    kBitmapSiteKinds = 80,
    kBitmapItems = 83,
    kBitmapOverlays = 115,  // + third-group record
    kBitmapBridges = 119,   // the third record of the second group
    kBitmapSummonables = 164,
};

class PictureService {
public:
    virtual ~PictureService() = default;
    // Gives bitmap `id` the picture file `name` of the folder kind and loads
    // it; a null name loads the bitmap's own picture. False when it cannot be
    // loaded.
    virtual bool load(int id, const char* name, int folderKind) = 0;
    // Copies the w x h rectangle at (sx, sy) of bitmap `from` to (dx, dy) of
    // bitmap `to`.
    virtual void copy(int from, int sx, int sy, int w, int h, int to, int dx, int dy) = 0;
    // The same, leaving out the source's key colour. A service that draws
    // nothing may leave it to copy.
    virtual void copyKeyed(int from, int sx, int sy, int w, int h, int to, int dx, int dy) {
        copy(from, sx, sy, w, h, to, dx, dy);
    }
    // Turns the w x h rectangle at (x, y) of bitmap `id` to the palette's
    // greys, each colour to the grey of its brightness (the key colour and
    // black stay). A service that draws nothing may leave it.
    virtual void grey(int, int, int, int, int) {}
    // Clears a bitmap to an empty picture.
    virtual void empty(int id) = 0;
    // Drops a bitmap's pixels, so that the next load reads its picture file
    // again. A service that keeps no pictures may leave it.
    virtual void unload(int) {}
    // Whether bitmap `id` is loaded from the picture file `name` of the
    // folder kind. It does not know of changes made to the pixels since, so
    // only a caller whose bitmap is never drawn on may leave out a load on
    // it. A service that cannot tell says no.
    virtual bool holds(int, const char*, int) const { return false; }
};

// A service that draws nothing and loads every picture: for programs that
// read scenarios without a display (the fuzz targets, the benchmarks).
class NoPictures final : public PictureService {
public:
    bool load(int, const char*, int) override { return true; }
    void copy(int, int, int, int, int, int, int, int) override {}
    void empty(int) override {}
};

// The service in use: the engine's unless a test put another in place.
PictureService& pictures();
// Puts a service in place (null: the engine's again).
void setPictureService(PictureService* service);

// Copies a cell of `w` x `h` from the picture file into bitmap `to`, through
// the scratch bitmap; false when the picture cannot be loaded.
bool copyPictureCell(const char* name, int folderKind, int sx, int sy, int w, int h, int to, int dx, int dy);
