/*
 * Keeps the editor's strategic map: a clean terrain picture, and a shown picture made by copying
 * the clean one and drawing the current mode's overlay on it. `setUpEditorStrategicMap` has to run
 * first, as it reads the terrain colours and blank pictures into `gRender` and initialises the
 * map. After an edit, `showMapOnStrategicMap` renders the map cells over copies of those blanks,
 * puts the result into the clean picture and redraws the same mode. The last functions render or
 * write the picture files themselves and read the colours afresh. Rendering finds cities through a
 * source callback that is set just before and cleared just after.
 */
#include "editor/strategic_map.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "editor/ed_record.h"
#include "editor/editor_paths.h"
#include "editor/map_view.h"
#include "engine/core/debug_log.h"
#include "game/map/sheet_geometry.h"
#include "game/map/strategic_pictures.h"
#include "game/map/strategic_render.h"
#include "game/map/terrain_colours.h"
#include "game/state/army.h"
#include "game/state/data_dir.h"
#include "game/state/map_cell.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"

namespace editor {

namespace {

// The editor never sets a viewing side: ruins are shown as side 0 knows them.
constexpr int kViewingSide = 0;
constexpr int kFolderKindScenario = 1;

// The stored counts are clamped to the array sizes, so that a count out of range cannot lead a
// loop past the records.
int cityCount() { return std::clamp<int>(ed.nCity, 0, kCities); }
int ruinCount() { return std::clamp<int>(ed.nRuin, 0, kRuins); }
int siteCount() { return std::clamp<int>(ed.nSite, 0, kSites); }

// The larger of the two offsets counts: (2, 3) to (7, 5) is max(5, 2) = 5.
int squareDistance(int x1, int y1, int x2, int y2) { return std::max(std::abs(x1 - x2), std::abs(y1 - y2)); }

// The city a site belongs to: the nearest city in the site's area (any
// city with `anyArea`), else the nearest of all; -1 without cities.
int editorSiteCity(int site, bool anyArea) {
    const SiteFileRecord& s = ed.Site[site];
    const MapCell* here = mapCellAt(s.x, s.y);
    const int area = here ? here->area() : -1;
    int inArea = -1, inAreaDistance = 1 << 20, any = -1, anyDistance = 1 << 20;
    for (int i = 0; i < cityCount(); ++i) {
        const CityFileRecord& c = ed.City[i].file;
        // A city of status 0, which is drawn with the razed mark, is never joined to a site. The
        // site popup's `findSiteCity` makes no such test, so the two can name different cities.
        if (c.status == 0) continue;
        const int d = squareDistance(s.x, s.y, c.x, c.y);
        if (d < anyDistance) any = i, anyDistance = d;
        const MapCell* cc = mapCellAt(c.x, c.y);
        if (!anyArea && d < inAreaDistance && cc && cc->area() == area) inArea = i, inAreaDistance = d;
    }
    // With `anyArea` set, `inArea` was never filled, so the nearest city of all is returned.
    return inArea >= 0 ? inArea : any;
}

}  // namespace

EditorStrategicMap& editorStrategicMap() {
    // One shared map, constructed at the first call.
    static EditorStrategicMap map;
    return map;
}

bool editorCityAt(int x, int y, int& cityX, int& cityY) {
    for (int i = 0; i < cityCount(); ++i) {
        const CityFileRecord& c = ed.City[i].file;
        // A city covers 2 x 2 squares, and any of them gives back its origin: for a city at (10,
        // 5), the square (11, 6) yields (10, 5). The outputs are left untouched when no city is
        // found.
        if (x >= c.x && x <= c.x + 1 && y >= c.y && y <= c.y + 1) {
            cityX = c.x, cityY = c.y;
            return true;
        }
    }
    return false;
}

void EditorStrategicMap::redrawMode(int mode, int param) {
    // Before the map is set up this does nothing, not even keep the mode.
    if (!setUp_) return;
    // Copying the clean picture first wipes the previous overlay; without it the marks of
    // successive modes would pile up.
    strategicSurface().copy(kBitmapStrategicClean, 0, 0, width_, height_, kBitmapStrategicShown, 0, 0);
    // Mode and parameter are stored before the overlay is drawn, because `drawOverlay` reads them
    // from the members.
    mode_ = int16_t(mode);
    param_ = int16_t(param);
    drawOverlay(kBitmapStrategicShown);
    if (onChange_) onChange_(kBitmapStrategicShown, 0, 0, -1, -1, -1, -1);
    redrawPending_ = 1;
}

// A city of kind 0 has the plain mark; any other its owner's shield piece,
// a flagged one (on a map wider than 100 pixels) the larger piece above it.
void EditorStrategicMap::drawEditorCityMarkers(int bitmap, bool large) {
    StrategicSurface& s = strategicSurface();
    for (int i = 0; i < cityCount(); ++i) {
        const EdCity& c = ed.City[i];
        // An owner above the neutral side is drawn as neutral, which keeps the piece lookup within
        // the sides.
        const int owner = c.owner <= kNeutralSide ? c.owner : kNeutralSide;
        int px = 0, py = 0;
        mapToPixel(c.file.x, c.file.y, &px, &py);
        const sheet::Rect r = c.file.status == 0 ? sheet::kRazedCity : sheet::sideSmallCity(owner);
        const int sheetId = c.file.status == 0 ? sheet::kBmpIconSheet : sheet::kBmpSideSheet;
        // The mark is pushed inwards at the edges: on a map 100 wide, px 97 becomes 92. The inner
        // `max` keeps the upper bound from falling below 0, which `clamp` does not allow.
        s.copyKeyed(sheetId, r.x, r.y, r.w, r.h, bitmap, std::clamp(px, 0, std::max(0, width_ - 8)),
                    std::clamp(py, 0, std::max(0, height_ - 8)));
        if (!large || !c.flag || c.file.status == 0 || width_ <= 100) continue;
        const sheet::Rect big = sheet::sideLargeCity(owner);
        s.copyKeyed(sheet::kBmpSideSheet, big.x, big.y, big.w, big.h, bitmap,
                    std::clamp(px - 1, 0, std::max(0, width_ - big.w)),
                    std::clamp(py - 3, 0, std::max(0, height_ - big.h)));
    }
}

void EditorStrategicMap::drawKnownRuins(int bitmap) {
    StrategicSurface& s = strategicSurface();
    for (int i = 0; i < ruinCount(); ++i) {
        const RuinFileRecord& r = ed.Ruin[i].file;
        // The index is negative for a ruin off the map, so it is tested before the cell is read.
        const int n = cellIndex(gMapHeader, r.x, r.y);
        // Each side has its own bit in the cell's `data`; here bit 0 is asked for.
        if (n < 0 || !((gMapCells[n].data >> kViewingSide) & 1)) continue;
        int px = 0, py = 0;
        mapToPixel(r.x, r.y, &px, &py);
        const sheet::Rect dot = sheet::ruinDot(false);
        s.copy(sheet::kBmpIconSheet, dot.x, dot.y, dot.w, dot.h, bitmap,
               std::clamp(px - 1, 0, std::max(0, width_ - 3)), std::clamp(py - 1, 0, std::max(0, height_ - 3)));
    }
}

// Every ruin's icon, the parameter's highlighted. A scenario's ruin is
// neither searched nor filled before play, so each shows the plain row.
void EditorStrategicMap::drawEditorRuins(int bitmap) {
    const bool knownOnly = (ed.Options.byte[5] & 0x10) != 0;
    const int side = ed.CurrentSide;
    for (int i = 0; i < ruinCount(); ++i) {
        const RuinFileRecord& r = ed.Ruin[i].file;
        const MapCell* cell = mapCellAt(r.x, r.y);
        if (!cell) continue;
        // With the option set, a current side outside 0-7 shows no ruin at all, and the range test
        // also keeps the shift count valid.
        if (knownOnly && (side < 0 || side >= kSides || !((cell->data >> side) & 1))) continue;
        const sheet::Rect icon = sheet::ruinIcon(1, i == param_);
        putMarker(bitmap, sheet::kBmpIconSheet, icon.x, icon.y, icon.w, icon.h, r.x, r.y, -1, -1, true);
    }
}

// Every site's icon, coloured by its kind's effect, joined by a line to the
// nearest city (any city for a site whose effect is 19, else the nearest
// in the site's area when there is one); the parameter's line and icon
// highlighted.
void EditorStrategicMap::drawEditorSites(int bitmap) {
    for (int i = 0; i < siteCount(); ++i) {
        const SiteFileRecord& s = ed.Site[i];
        if (!mapCellAt(s.x, s.y)) continue;
        // A kind out of range gets effect -1, which falls to the general case below: icon 1 and a
        // city of the site's own area first.
        const int effect = s.kind < kSiteKinds ? ed.SiteType[s.kind].effect.opcode : -1;
        const int city = editorSiteCity(i, effect == 19);
        // The line goes down before the icon, so that the icon covers its end.
        if (city >= 0)
            drawLineBetween(bitmap, s.x, s.y, ed.City[city].file.x, ed.City[city].file.y,
                            i == param_ ? kFrameColour : kShadeColour);
        const sheet::Rect icon = sheet::siteIcon(effect == 19 ? 0 : effect == 10 ? 2 : 1, i == param_);
        putMarker(bitmap, sheet::kBmpIconSheet, icon.x, icon.y, icon.w, icon.h, s.x, s.y, -1, -1, true);
    }
}

// The placed armies of sides 0-7 on the map, as the game leaves out hidden
// armies of other sides than the viewing one, armies in a city that does
// not show them, and (by option) armies under fog.
void EditorStrategicMap::drawEditorArmies(int bitmap) {
    const bool fog = (ed.Options.byte[0] & 0x20) != 0;
    const int n = std::clamp<int>(ed.nArmy, 0, kEdArmySlots);
    // Slot 0 is left out; armies are looked for from slot 1.
    for (int k = 1; k < n; ++k) {
        const ArmyRecord& a = ed.Army[k].army;
        if (!a.inUse() || a.owner() >= kSides) continue;
        const MapCell* cell = mapCellAt(a.x, a.y);
        if (!cell) continue;
        if (a.flag(kArmyHiddenBit) && a.owner() != kViewingSide) continue;
        if (fog && cell->fogged()) continue;
        // An army on a city square is drawn only when bit 0x80 of the cell's `data` is set.
        if (cell->feature() == kFeatureCity && !(cell->data & 0x80)) continue;
        drawArmyMarker(bitmap, a.x, a.y, a.owner(), true);
    }
}

// The current side's placed heroes, at their square or, off the map, at
// the city they stand in; the parameter counts them and its hero is drawn
// last, highlighted.
void EditorStrategicMap::drawEditorHeroes(int bitmap) {
    const int n = std::clamp<int>(ed.nArmy, 0, kEdArmySlots);
    int chosenX = 0, chosenY = 0, count = 0;
    bool chosen = false, chosenInCity = false;
    for (int k = 1; k < n; ++k) {
        const ArmyRecord& a = ed.Army[k].army;
        if (!a.inUse() || !a.isHero() || a.owner() != ed.CurrentSide) continue;
        int x = a.x, y = a.y;
        // A negative coordinate marks a hero as off the map; its place then comes from
        // `transitCity`.
        const bool inCity = x < 0 || y < 0;
        if (inCity) {
            // The bound drops 255 and any other index past the cities before it is used.
            if (a.transitCity >= cityCount()) continue;  // 255: none
            x = ed.City[a.transitCity].file.x, y = ed.City[a.transitCity].file.y;
        }
        if (!mapCellAt(x, y)) continue;
        // Only heroes that passed every test above are counted, from 0, so parameter 2 picks the
        // third one drawable, not the third slot. Whoever sets the parameter must count the same
        // way; -1 picks none.
        if (count++ == param_) {
            chosen = true, chosenX = x, chosenY = y, chosenInCity = inCity;
            continue;
        }
        drawHeroMarker(bitmap, x, y, false, inCity);
    }
    if (chosen) drawHeroMarker(bitmap, chosenX, chosenY, true, chosenInCity);
}

void EditorStrategicMap::drawOverlay(int bitmap) {
    switch (mode_) {
        case 1:
            drawEditorCityMarkers(bitmap, true);
            // A parameter that names no city, such as -1, leaves the frame out.
            if (param_ >= 0 && param_ < cityCount()) {
                int px = 0, py = 0;
                mapToPixel(ed.City[param_].file.x, ed.City[param_].file.y, &px, &py);
                // The frame reaches two pixels beyond an 8-pixel mark on every side: for px 40 it
                // spans columns 38 to 49.
                strategicSurface().rect(bitmap, px - 2, py - 2, 12, 12, kFrameColour);
            }
            break;
        case 11:
            drawEditorCityMarkers(bitmap, true);
            for (int i = 0; i < cityCount(); ++i) {
                const CityFileRecord& c = ed.City[i].file;
                // Both values are lowered by one when passed on, so a zero in either has to be
                // skipped here or it would become -1.
                if (c.status == 0 || c.incomeValue == 0 || c.extra169 == 0) continue;
                int px = 0, py = 0;
                mapToPixel(c.x, c.y, &px, &py);
                // The second value is capped at 4 before it is lowered: 1 gives 0, 4 gives 3 and 9
                // also gives 3.
                drawCityMarker(bitmap, px, py, c.incomeValue - 1, std::min<int>(c.extra169, 4) - 1);
            }
            break;
        case 2: drawEditorRuins(bitmap); break;
        case 15: drawEditorSites(bitmap); break;
        case 16:
            drawEditorCityMarkers(bitmap, true);
            drawEditorArmies(bitmap);
            break;
        case 19:
            drawEditorCityMarkers(bitmap, true);
            drawEditorHeroes(bitmap);
            break;
        case 22:
            drawEditorCityMarkers(bitmap, false);
            drawKnownRuins(bitmap);
            break;
        // An unlisted mode draws nothing, so the clean map is shown.
        default: break;
    }
}

bool EditorStrategicMap::putTerrain(const StrategicPicture& small, const StrategicPicture& large) {
    if (!setUp_) return false;
    // The small picture is taken when its width is the map's; any other width takes the large one,
    // and the copy is cut to the smaller of both sizes. Only the clean picture is written, so the
    // caller must redraw the mode to show it.
    const StrategicPicture& p = width_ == small.width ? small : large;
    const int w = std::min<int>(width_, p.width), h = std::min<int>(height_, p.height);
    StrategicSurface& s = strategicSurface();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.pixel(kBitmapStrategicClean, x, y, p.pixels[size_t(y) * size_t(p.width) + size_t(x)]);
    return true;
}

namespace {

// The scenario's terrain colours and the blank pictures rendered over,
// read at the strategic map's set-up (a press renders without reading).
struct RenderCache {
    // Set from the result of the whole read; while false, nothing is rendered from the cache, even
    // if some of it was filled.
    bool read = false;
    TerrainColourFile colours;
    StrategicPicture small, large;
};
RenderCache gRender;

bool readRenderCache() {
    const std::string folder = kStrategicTemplateFolder;
    // The sizes are checked along with the reading, so a blank picture of other dimensions makes
    // the whole cache unusable.
    return loadTerrainColours(kTerrainColourFile, kFolderScenario, gRender.colours) &&
           readStrategicPicture(folder + "STRAT_S.BMP", gRender.small) && gRender.small.width == kStrategicSmallWidth &&
           gRender.small.height == kStrategicSmallHeight && readStrategicPicture(folder + "STRAT_L.BMP", gRender.large) &&
           gRender.large.width == kStrategicLargeWidth && gRender.large.height == kStrategicLargeHeight;
}

}  // namespace

namespace {

// The map as it stands, rendered over the blank pictures read at the set-up.
bool renderMapAsItStands(StrategicPicture& small, StrategicPicture& large) {
    if (!gRender.read) return false;
    // Rendering works on copies, which leaves the cached blanks ready for the next edit.
    small = gRender.small;
    large = gRender.large;
    setStrategicCitySource(editorCityAt);
    renderStrategicPicturePair(gRender.colours, small, large);
    setStrategicCitySource(nullptr);
    return true;
}

}  // namespace

bool showMapInLargePicture(int bitmap) {
    StrategicPicture small, large;
    // A missing target bitmap gives false before any pixel is written.
    if (!renderMapAsItStands(small, large) || !strategicSurface().hasBitmap(bitmap)) return false;
    StrategicSurface& s = strategicSurface();
    for (int y = 0; y < large.height; ++y)
        for (int x = 0; x < large.width; ++x) s.pixel(bitmap, x, y, large.pixels[size_t(y) * size_t(large.width) + size_t(x)]);
    return true;
}

bool showMapOnStrategicMap() {
    EditorStrategicMap& map = editorStrategicMap();
    StrategicPicture small, large;
    if (!renderMapAsItStands(small, large)) return false;
    if (!map.putTerrain(small, large)) return false;
    // Redrawing with the map's own mode and parameter keeps the current overlay over the new
    // terrain.
    map.redrawMode(map.getMode(), map.getModeParam());
    return true;
}

bool setUpEditorStrategicMap() {
    EditorStrategicMap& map = editorStrategicMap();
    map.reset();
    // Starting from an empty cache drops the colours and blanks of an earlier set-up, even if the
    // new read fails.
    gRender = RenderCache{};
    gRender.read = readRenderCache();
    // Tried a second time only when the first attempt fails and the rebuild then writes the
    // pictures.
    auto init = [&] {
        return map.init(kEditorStrategicX, kEditorStrategicY, kEditorStrategicW, kEditorStrategicH, &editorMapView(),
                        nullptr) != 0;
    };
    // A scenario without its pictures gets them from its map.
    if (!init() && !(rebuildStrategicMapPictures(false) && init())) return false;
    // The mode is set before the render, which redraws whatever mode is current. The render's
    // result is not needed: without a usable cache the pictures just loaded stay shown.
    map.redrawMode(22, -1);
    showMapOnStrategicMap();
    return true;
}

bool renderEditorStrategicPictures(StrategicPicture& small, StrategicPicture& large) {
    TerrainColourFile colours;
    if (!loadTerrainColours(kTerrainColourFile, kFolderScenario, colours)) return false;
    setStrategicCitySource(editorCityAt);
    const bool rendered = renderStrategicPictures(colours, small, large);
    // Cleared whether or not the rendering succeeded, so that the callback does not stay in force
    // for later renders.
    setStrategicCitySource(nullptr);
    return rendered;
}

void bindStrategicMapPictures(bool useLarge) {
    // Shown and clean pictures are bound to the same file, since `redrawMode` copies one over the
    // other at the same position.
    const char* shown = useLarge ? "STRAT_L" : "STRAT_S";
    const struct {
        int bitmap;
        const char* name;
    } kBindings[] = {{kBitmapStrategicShown, shown},
                     {kBitmapStrategicClean, shown},
                     {kBitmapStrategicUnshaded, "STRAT_L"},
                     {kBitmapStrategicReport, "STRAT_L"}};
    // A picture that cannot be loaded is logged and the others are still tried.
    for (const auto& b : kBindings)
        if (!pictures().load(b.bitmap, b.name, kFolderScenario)) xLog(1, "editor: %s cannot be loaded\n", b.name);
    editorStrategicMap().redrawMode(22, -1);
}

bool rebuildStrategicMapPictures(bool useLarge) {
    TerrainColourFile colours;
    // Without the colours it stops before anything is written or bound again.
    if (!loadTerrainColours(kTerrainColourFile, kFolderScenario, colours)) {
        xLog(1, "editor: no %s, the strategic pictures stay\n", kTerrainColourFile);
        return false;
    }
    const char* folder = resolveEditorPath(kFolderKindScenario, "STRAT_S.BMP");
    if (!folder) return false;
    setStrategicCitySource(editorCityAt);
    const bool written = writeStrategicPictures(colours, folder);
    setStrategicCitySource(nullptr);
    // The pictures are bound again even after a failed write; the result speaks for the writing
    // alone, not for the loading.
    bindStrategicMapPictures(useLarge);
    return written;
}

}  // namespace editor
