// The strategic maps: a small picture of the whole scenario map, one block
// of pixels per square, with an overlay and, with the hidden-map option, the
// unexplored squares painted over.
//
// Contract: two objects live for the whole run. The main strategic map
// (mainStrategicMap) sits in the main game screen's side panel, always in
// overlay mode 22, and frames the part of the map the main map view shows;
// the report map (reportMap) is the 200 x 250 StrategicMapWidget that every
// report showing a map re-creates. Both draw on bitmaps of the engine's list
// (40 shown, 45 clean terrain, 73 unshaded copy, 106 the report map) through
// a StrategicSurface; while a view is not set up every drawing operation does
// nothing. The pictures change only in redrawMode and revealArea; draw puts
// them on the screen.
#pragma once
#include <cstdint>

#include "engine/core/le.h"
#include "game/map/map_view.h"

// Told after the picture changed: the bitmap, the view's position and the
// changed rectangle inside the picture (-1, -1, -1, -1: the whole picture).
using StrategicMapChangeFn = void (*)(int bitmap, int x, int y, int rx, int ry, int rw, int rh);

// What the strategic maps draw with. The game's draws on the engine's
// bitmaps and screen; tests put a recording one in place.
class StrategicSurface {
public:
    virtual ~StrategicSurface() = default;
    // Points the bitmap at a picture of a folder kind (null name: its own)
    // and loads it; false when it cannot be loaded or is not in the list.
    virtual bool load(int bitmap, const char* name, int folderKind) = 0;
    virtual bool hasBitmap(int bitmap) = 0;
    virtual void unload(int bitmap) = 0;
    virtual void copy(int from, int sx, int sy, int w, int h, int to, int dx, int dy) = 0;
    // The same, leaving out the source's key colour (markers).
    virtual void copyKeyed(int from, int sx, int sy, int w, int h, int to, int dx, int dy) = 0;
    virtual void fill(int bitmap, int x, int y, int w, int h, int colour) = 0;
    virtual void toScreen(int bitmap, int sx, int sy, int w, int h, int dx, int dy) = 0;
    // A one-pixel rectangle on the screen.
    virtual void screenFrame(int x, int y, int w, int h, int colour) = 0;
    // Into a bitmap, cut at its edges: a pixel, a line, a one-pixel
    // rectangle, and a text centred on x in a font with its two colours and
    // style.
    virtual void pixel(int bitmap, int x, int y, int colour) = 0;
    virtual void line(int bitmap, int x1, int y1, int x2, int y2, int colour) = 0;
    virtual void rect(int bitmap, int x, int y, int w, int h, int colour) = 0;
    virtual void text(int bitmap, int x, int y, const char* text, int font, int colour, int colour2, int style) = 0;
};
StrategicSurface& strategicSurface();
// Puts a surface in place (null: the game's again).
void setStrategicSurface(StrategicSurface* surface);

class StrategicMapView {
public:
    static constexpr int kStackRoom = 8;
    static constexpr int kShadeColour = 10;
    static constexpr int kFrameColour = 15;

    StrategicMapView();
    virtual ~StrategicMapView() = default;

    // Places the view and loads bitmaps 40 and 45 (STRAT_S at width 100,
    // else STRAT_L); 0 when one cannot be loaded (the view stays not set up).
    // A null view links the main map view.
    virtual int init(int x, int y, int w, int h, const MapView* view, StrategicMapChangeFn onChange);
    // Blits the picture when the main view's frame moved or a redraw is
    // pending (and the frame when asked), or blanks it on a blank request.
    // Negative x or y: the view's own position.
    virtual void draw(bool withFrame, int x, int y);
    // Redraws when the mode or parameter changed or a redraw is pending.
    virtual void setMode(int mode, int param);
    // Clean terrain, overlay, shading when the map is hidden; the screen is
    // left to the next draw.
    virtual void redrawMode(int mode, int param);
    // The overlay markers of the current mode (1-24; any other draws
    // nothing) into a bitmap, cut from the side sheet (7) and the icon sheet
    // (56). Every index a mode reads, its parameter included, is checked
    // against its table; what lies outside is not drawn.
    virtual void drawOverlay(int bitmap);
    virtual void popMode();
    virtual void pushMode();
    virtual int getMode() const { return mode_; }
    virtual int getModeParam() const { return param_; }
    // The square under a screen pixel, with the position inside a 48-pixel
    // square of the main map (offsets optional).
    virtual void pixelToMap(int px, int py, int* mapX, int* mapY, int* offsetX, int* offsetY) const;
    // The same for a pixel relative to the picture's corner.
    virtual void pixelToMapLocal(int px, int py, int* mapX, int* mapY, int* offsetX, int* offsetY) const;
    // A square's pixel relative to the picture's corner.
    virtual void mapToPixel(int mapX, int mapY, int* px, int* py) const;
    // Paints the viewing side's unexplored squares in colour 10 (bitmap 0:
    // bitmap 40).
    virtual void shadeUnexplored(int bitmap);
    // Uncovers the squares within |dx| + |dy| <= radius + 1 of a square from
    // the unshaded copy and reports their bounding rectangle.
    virtual void revealArea(int x, int y, int radius);

    // The 16 bytes kept in a saved game: position, size and frame.
    void save(tavr::ByteWriter& out) const;
    // Reads them back and places the view for the screen width (an unknown
    // width keeps the values read); false when the bytes are short.
    bool load(tavr::ByteReader& in, int screenWidth);

    // Reloads the unshaded copy (bitmap 73); blank paints it over.
    void loadPicture(bool blank);
    StrategicMapChangeFn changeCallback() const { return onChange_; }
    void requestBlank() { blankRequest_ = 1; }
    void requestRedraw() { redrawPending_ = 1; }
    bool isSetUp() const { return setUp_ != 0; }
    bool redrawPending() const { return redrawPending_ != 0; }
    int markerOffset() const { return markerOffsetX_; }
    ViewRect rect() const { return ViewRect{x_, y_, width_, height_}; }
    ViewRect frame() const { return ViewRect{frameX_, frameY_, frameW_, frameH_}; }
    int stackDepth() const { return stackTop_ + 1; }
    // Back to the state after construction (a new game).
    void reset();

    // The markers the overlay draws, for the editor too. Squares are map
    // squares; each marker is placed at its square's pixel plus the marker
    // offset and its own shift, and kept inside the picture.
    // A hero (highlighted or not), with the in-city mark beside it.
    void drawHeroMarker(int bitmap, int mapX, int mapY, bool highlighted, bool inCity);
    // Ruin i's icon: searched, unsearched or with its content byte set.
    void drawRuinIcon(int bitmap, int ruin, bool highlighted);
    // Site i's icon in the colour of its kind's effect.
    void drawSiteIcon(int bitmap, int site, bool highlighted);
    // A side's army marker: at shift (-1, -1), or without the marker offset
    // at the square's own pixel.
    void drawArmyMarker(int bitmap, int mapX, int mapY, int side, bool withOffset);
    // A line between two squares' pixels (with the marker offset); nothing
    // when both are the same point.
    void drawLineBetween(int bitmap, int x1, int y1, int x2, int y2, int colour);
    // A mana box of colour kind 0-2 and size 0-3 beside the city pixel
    // (px, py), joined to it by a line; nothing when no side of the city
    // has room for it.
    void drawCityMarker(int bitmap, int px, int py, int colourKind, int size);
    // Every city's small marker (razed marker for a city that is gone),
    // after the scenario's goal marks.
    void drawCityMarkers(int bitmap);

protected:
    // The pixel block of a square; false when it has no pixel.
    bool squareBlock(int x, int y, ViewRect& block) const;
    // A marker's place: the square's pixel plus the marker offset (unless
    // left out) and the marker's shift, kept inside the picture.
    void markerAt(int mapX, int mapY, int shiftX, int shiftY, int w, int h, bool withOffset, int& px,
                  int& py) const;
    // A w x h source rectangle of a sheet, keyed, at a marker's place.
    void putMarker(int bitmap, int sheetId, int sx, int sy, int w, int h, int mapX, int mapY, int shiftX,
                   int shiftY, bool withOffset);
    // One city's small or razed marker, from an owner (negative or beyond
    // the neutral side: razed).
    void drawSmallCity(int bitmap, int city, int owner);
    // The place marker (ruins, sites, a route's end) on a square.
    void drawPlaceMarker(int bitmap, int mapX, int mapY);
    // A list-entry marker centred on a square.
    void drawListEntry(int bitmap, int mapX, int mapY, bool highlighted, bool battleRow);
    // The modes that draw more than one kind of marker.
    void drawOwnCities(int bitmap, bool vectors);
    void drawQuest(int bitmap);
    void drawPlacementStipple(int bitmap);
    void drawManaCities(int bitmap);
    void drawHistoryOwners(int bitmap);
    void drawHeroRoute(int bitmap);
    void drawSites(int bitmap);
    void drawArmies(int bitmap);
    void drawSideHeroes(int bitmap);
    void drawBattleEntries(int bitmap);
    void drawPickOwnCity(int bitmap);
    void drawStartPositions(int bitmap);
    // The main game screen's markers: goal marks, cities by the display
    // preferences, known ruins.
    void drawMainMarkers(int bitmap);
    // The goal mark of a city, when the scenario's goal names it.
    void drawGoalMark(int bitmap, int city);
    void keepFrameInside();

    StrategicMapChangeFn onChange_ = nullptr;
    int32_t setUp_ = 0;
    int32_t redrawPending_ = 1;
    int32_t blankRequest_ = 0;
    int16_t mode_ = 0;
    int16_t param_ = -1;
    int16_t markerOffsetX_ = 0, markerOffsetY_ = 0;
    int16_t x_ = 0, y_ = 0;
    int16_t width_ = 0, height_ = 0;
    int16_t frameX_ = 0, frameY_ = 0, frameW_ = 0, frameH_ = 0;
    const MapView* view_ = nullptr;
    int16_t stackTop_ = -1;
    int16_t stackMode_[kStackRoom] = {};
    int16_t stackParam_[kStackRoom] = {};
};

class StrategicMapWidget : public StrategicMapView {
public:
    StrategicMapWidget();
    // Blits the picture (inside the frame picture when framed) when a
    // redraw is pending; the flag is not used.
    void draw(bool withFrame, int x, int y) override;
    // Redraws only when the mode or the parameter changed.
    void setMode(int mode, int param) override;
    void redrawMode(int mode, int param) override;
    // Places the widget and loads bitmap 106; 0 when it cannot be loaded.
    virtual int create(int x, int y, int w, int h, const MapView* view, bool framed);

    bool framed() const { return framed_ != 0; }

private:
    uint8_t fresh_ = 0;
    uint8_t framed_ = 0;
};

// Marker offsets by map width: the main map's and the report map's.
int mainMarkerOffset(int mapWidth);
int reportMarkerOffset(int mapWidth);

// Mode 19 marks the current side's heroes on the map and in standing cities;
// its parameter picks one by its rank among them, in army order. The rank
// of `army` there, -1 when mode 19 does not mark it.
int sideHeroMarkRank(int army);

StrategicMapView& mainStrategicMap();
StrategicMapWidget& reportMap();
