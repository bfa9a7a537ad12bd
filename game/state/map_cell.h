// The map: MapHeader (the first 18 bytes of MAP.DAT) and the cell area of
// 20,480 MapCells, both kept outside g and saved beside it. Cell (x, y) is
// number (y << row shift) + x.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/bit_field.h"
#include "game/state/terrain_table.h"

constexpr int kMapMaxWidth = 128;
constexpr int kMapMaxHeight = 160;
constexpr int kMapCellArea = 20480;

// The marks word's view bits (visible 1 and 2, fogged): what each machine
// sees of the map, its own.
constexpr uint16_t kCellViewBits = 0x3800;

enum MapFeature : unsigned { kFeatureNone = 0, kFeatureRoad = 1, kFeatureRuin = 2, kFeatureCity = 3, kFeatureSite = 4 };

#pragma pack(push, 1)
struct MapHeader {
    int16_t width;      // 1..128
    int16_t height;     // 1..160
    int16_t rowLength;  // 1 << rowShift
    int16_t rowShift;
    int16_t cellCount;  // cells stored in the file, at most 20,480
    int16_t extra[4];
};

struct MapCell {
    uint16_t ground;   // terrain 0-4, piece 5-9, owner 10-13, site mark 14, occupied 15
    uint16_t marks;    // area 0-7, feature 8-10, visible 11 and 12, fogged 13, wooded 14
    uint8_t explored;  // bit s: side s has explored the square
    uint8_t spare5;
    uint16_t overlay;  // wood overlay kind 0-2, piece 3-7
    uint16_t data;     // feature data, by feature

    using Terrain = BitField<0, 5>;
    using Piece = BitField<5, 5>;
    using Owner = BitField<10, 4>;
    using SiteMark = BitFlag<14>;
    using Occupied = BitFlag<15>;
    using Area = BitField<0, 8>;
    using Feature = BitField<8, 3>;
    using Visible1 = BitFlag<11>;
    using Visible2 = BitFlag<12>;
    using Fogged = BitFlag<13>;
    using Wooded = BitFlag<14>;
    using OverlayKind = BitField<0, 3>;
    using OverlayPiece = BitField<3, 5>;
    // feature data of a city square
    using CityCorner = BitField<0, 3>;
    using CityOwner = BitField<3, 4>;
    using CityRazed = BitFlag<7>;
    using CityStatus = BitField<8, 2>;
    using CityKind = BitField<10, 2>;
    // of a road square
    using RoadSet = BitField<0, 4>;
    using RoadPiece = BitField<5, 5>;
    // of a ruin square
    using RuinKnown = BitField<0, 8>;
    using RuinSearched = BitFlag<8>;  // a hero has searched the ruin
    using RuinKind = BitField<9, 3>;
    // of a site square
    using SiteKind = BitField<0, 3>;
    using SiteState = BitFlag<3>;
    using SiteFlagA = BitFlag<4>;
    using SiteFlagB = BitFlag<5>;

    int terrain() const { return int(Terrain::get(ground)); }
    // The five bits hold 0..31 against the terrain table's 22 types: a
    // square from a file or a peer is taken only when this holds.
    bool terrainInTable() const { return terrain() < kTerrainTypes; }
    void setTerrain(int v) { ground = Terrain::put(ground, unsigned(v)); }
    int piece() const { return int(Piece::get(ground)); }
    void setPiece(int v) { ground = Piece::put(ground, unsigned(v)); }
    int owner() const { return int(Owner::get(ground)); }
    void setOwner(int v) { ground = Owner::put(ground, unsigned(v)); }
    bool siteMark() const { return SiteMark::get(ground); }
    void setSiteMark(bool v) { ground = SiteMark::put(ground, v); }
    bool occupied() const { return Occupied::get(ground); }
    void setOccupied(bool v) { ground = Occupied::put(ground, v); }

    int area() const { return int(Area::get(marks)); }
    void setArea(int v) { marks = Area::put(marks, unsigned(v)); }
    int feature() const { return int(Feature::get(marks)); }
    void setFeature(int v) { marks = Feature::put(marks, unsigned(v)); }
    bool visible1() const { return Visible1::get(marks); }
    void setVisible1(bool v) { marks = Visible1::put(marks, v); }
    bool visible2() const { return Visible2::get(marks); }
    void setVisible2(bool v) { marks = Visible2::put(marks, v); }
    bool fogged() const { return Fogged::get(marks); }
    void setFogged(bool v) { marks = Fogged::put(marks, v); }
    bool wooded() const { return Wooded::get(marks); }
    void setWooded(bool v) { marks = Wooded::put(marks, v); }

    bool exploredBy(int side) const { return side >= 0 && side < 8 && ((explored >> side) & 1u); }
    void setExploredBy(int side, bool v) {
        if (side < 0 || side >= 8) return;
        explored = uint8_t(v ? explored | (1u << side) : explored & ~(1u << side));
    }

    int overlayKind() const { return int(OverlayKind::get(overlay)); }
    void setOverlayKind(int v) { overlay = OverlayKind::put(overlay, unsigned(v)); }
    int overlayPiece() const { return int(OverlayPiece::get(overlay)); }
    void setOverlayPiece(int v) { overlay = OverlayPiece::put(overlay, unsigned(v)); }

    // Feature data: the meaning follows feature(); each accessor reads its
    // own bits whatever the feature is.
    int cityCorner() const { return int(CityCorner::get(data)); }
    void setCityCorner(int v) { data = CityCorner::put(data, unsigned(v)); }
    int cityOwner() const { return int(CityOwner::get(data)); }
    void setCityOwner(int v) { data = CityOwner::put(data, unsigned(v)); }
    bool cityRazed() const { return CityRazed::get(data); }
    void setCityRazed(bool v) { data = CityRazed::put(data, v); }
    int cityStatus() const { return int(CityStatus::get(data)); }
    void setCityStatus(int v) { data = CityStatus::put(data, unsigned(v)); }
    int cityKind() const { return int(CityKind::get(data)); }
    void setCityKind(int v) { data = CityKind::put(data, unsigned(v)); }
    int roadSet() const { return int(RoadSet::get(data)); }
    void setRoadSet(int v) { data = RoadSet::put(data, unsigned(v)); }
    int roadPiece() const { return int(RoadPiece::get(data)); }
    void setRoadPiece(int v) { data = RoadPiece::put(data, unsigned(v)); }
    int ruinKnown() const { return int(RuinKnown::get(data)); }
    void setRuinKnown(int v) { data = RuinKnown::put(data, unsigned(v)); }
    int ruinKind() const { return int(RuinKind::get(data)); }
    void setRuinKind(int v) { data = RuinKind::put(data, unsigned(v)); }
    int siteKind() const { return int(SiteKind::get(data)); }
    void setSiteKind(int v) { data = SiteKind::put(data, unsigned(v)); }
    bool siteState() const { return SiteState::get(data); }
    void setSiteState(bool v) { data = SiteState::put(data, v); }
    bool siteFlagA() const { return SiteFlagA::get(data); }
    void setSiteFlagA(bool v) { data = SiteFlagA::put(data, v); }
    bool siteFlagB() const { return SiteFlagB::get(data); }
    void setSiteFlagB(bool v) { data = SiteFlagB::put(data, v); }
};
#pragma pack(pop)

static_assert(sizeof(MapHeader) == 18);
static_assert(offsetof(MapHeader, height) == 2);
static_assert(offsetof(MapHeader, rowLength) == 4);
static_assert(offsetof(MapHeader, rowShift) == 6);
static_assert(offsetof(MapHeader, cellCount) == 8);
static_assert(offsetof(MapHeader, extra) == 10);
static_assert(sizeof(MapCell) == 10);
static_assert(offsetof(MapCell, marks) == 2);
static_assert(offsetof(MapCell, explored) == 4);
static_assert(offsetof(MapCell, overlay) == 6);
static_assert(offsetof(MapCell, data) == 8);
static_assert(sizeof(MapCell) * kMapCellArea == 204800);

// Whether a header describes a map whose every square lies inside the cell
// area: the size limits and the stored count, and a row shift whose rows
// hold the width and whose last row still ends inside the 20,480 cells. A
// header that passes lets cellIndex address any square of width x height.
bool mapHeaderFits(const MapHeader& h);

// The header of a w x h map on rows of 1 << shift cells, every row stored
// at its full length (cell count = row length x height; a count past what a
// header holds is kept at 32,767). The caller checks the result with
// mapHeaderFits. newMapHeader (map_file.h) builds a new map's header on it.
MapHeader mapHeaderFor(int w, int h, int shift);

// The cell number of (x, y), or -1 off the map or outside the cell area.
int cellIndex(const MapHeader& h, int x, int y);

// Whether every square of the map a fitting header describes holds a
// terrain type of the terrain table (MapCell::terrainInTable): what the
// readers of a map, a saved game and a repair refuse otherwise, so that the
// rules and the display index the table with the squares' types as they
// stand.
bool mapSquaresFit(const MapHeader& h, const MapCell* cells);
