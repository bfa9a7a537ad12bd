/*
 * Adds cities, ruins and sites to the lists in `ed`, takes them out again and tells whether one is
 * near a cell. Placing tests the cell first and the list's room second, then fills the next slot
 * and raises the count; removing finds the record by its coordinates and closes the gap. Both end
 * in afterChange, so the map's marks and the view follow the lists. The near tests serve both the
 * spacing rules and the erase tool.
 */
#include "editor/map_objects.h"

#include <cstring>

#include "editor/boxes.h"
#include "editor/ed_record.h"
#include "editor/map_paint.h"
#include "editor/map_view.h"
#include "editor/object_marks.h"
#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"

namespace editor {

namespace {

constexpr int kEdgeRoom = 4;
constexpr int kNewNameText = 108;
constexpr int kCitiesFullText = 109;
constexpr int kRuinsFullText = 110;
constexpr int kSitesFullText = 111;
constexpr int kCountsText = 31;
constexpr int kFeatureRefused = 5;
constexpr int kOpenClassA = 4;
constexpr int kOpenClassB = 5;
constexpr int kWaterClass = 1;

bool within(int v, int low, int high) { return v >= low && v <= high; }

// A new ruin's or site's name: the text cut to 15 characters.
void setNewName(char (&field)[16]) {
    char name[16] = {};
    std::strncpy(name, xTextTable.xGetText(kNewNameText, 0), 15);
    rec::setName(field, name);
}

void afterChange() {
    markObjectsOnMap();
    redrawEditorMap(true);
}

void notice(int text) { showEditorNotice(xTextTable.xGetText(text, 0), nullptr, 0, 0); }

template <class T>
void removeAt(T* list, int16_t& count, int i) {
    // Later entries move down one slot, so their order holds but their indexes drop by one: with 4
    // entries and i = 1, entries 2 and 3 land in slots 1 and 2 and slot 3 is cleared.
    for (int k = i; k + 1 < count; ++k) list[k] = list[k + 1];
    list[count - 1] = T{};
    --count;
    afterChange();
}

}  // namespace

bool isCityNear(int x, int y, int d) {
    for (int i = 0; i < ed.nCity && i < kCities; ++i) {
        // The range is lopsided because a city reaches one cell right and down of its stored
        // corner. With x = 10 and d = 3 corners 7 to 12 count, and the nearest city column is then
        // 8 or 12, two cells off on either side.
        const CityFileRecord& c = ed.City[i].file;
        if (within(c.x, x - d, x + d - 1) && within(c.y, y - d, y + d - 1)) return true;
    }
    return false;
}

bool isRuinNear(int x, int y, int d) {
    for (int i = 0; i < ed.nRuin && i < kRuins; ++i) {
        const RuinFileRecord& r = ed.Ruin[i].file;
        if (within(r.x, x - d + 1, x + d - 1) && within(r.y, y - d + 1, y + d - 1)) return true;
    }
    return false;
}

bool isSiteNear(int x, int y, int d) {
    for (int i = 0; i < ed.nSite && i < kSites; ++i) {
        const SiteFileRecord& s = ed.Site[i];
        if (within(s.x, x - d + 1, x + d - 1) && within(s.y, y - d + 1, y + d - 1)) return true;
    }
    return false;
}

bool canPlaceObject(int x, int y, bool isSite, int d) {
    if (x < kEdgeRoom || x >= gMapHeader.width - kEdgeRoom || y < kEdgeRoom || y >= gMapHeader.height - kEdgeRoom)
        return false;
    const MapCell* c = mapCellAt(x, y);
    if (!c) return false;
    const int cls = terrainClass(c->terrain());
    if (!isSite && cls == kWaterClass) return false;
    if (cls == kOpenClassA || cls == kOpenClassB) return false;
    if (c->feature() == kFeatureRoad || c->feature() == kFeatureRefused) return false;
    return !isCityNear(x, y, d + 1) && !isRuinNear(x, y, d + 1) && !isSiteNear(x, y, d);
}

void placeCity(int x, int y) {
    // Each of the four cells must pass on its own, so with a map 100 wide the corner goes no
    // further right than 94, as its right column must stay at 95 or less.
    for (int k = 0; k < 4; ++k)
        if (!canPlaceObject(x + k % 2, y + k / 2, false, 2)) return;
    if (ed.nCity >= kCities) {
        notice(kCitiesFullText);
        return;
    }
    EdCity& c = ed.City[ed.nCity++];
    c = EdCity{};
    rec::setName(c.file.name, xTextTable.xGetText(kNewNameText, 0));
    c.file.x = int16_t(x);
    c.file.y = int16_t(y);
    c.file.status = 2;
    c.file.income = 20;
    c.file.percent = 100;
    c.owner = kNeutralSide;
    c.secondPercent = 100;
    c.editorBytes[2] = 1;
    c.editorBytes[3] = 255;
    afterChange();
}

void placeRuin(int x, int y) {
    if (!canPlaceObject(x, y, false, 2)) return;
    if (ed.nRuin >= kRuins) {
        notice(kRuinsFullText);
        return;
    }
    EdRuin& r = ed.Ruin[ed.nRuin];
    r = EdRuin{};
    setNewName(r.file.name);
    r.file.x = int16_t(x);
    r.file.y = int16_t(y);
    r.file.percent = 100;
    r.file.guardianChoice = -1;
    r.file.allowMana = r.file.allowGold = r.file.allowItem = r.file.allowSage = r.file.allowAllies = 1;
    r.mapMark = 255;
    // The index is taken before the count rises: the fourth ruin gets 3 and leaves nRuin at 4.
    r.listIndex = ed.nRuin++;
    afterChange();
}

void placeSite(int x, int y) {
    // With d = 1 two sites may stand side by side, since isSiteNear then matches only the cell
    // itself; cities and ruins are still kept off by d + 1 = 2.
    if (!canPlaceObject(x, y, true, 1)) return;
    if (ed.nSite >= kSites) {
        notice(kSitesFullText);
        return;
    }
    SiteFileRecord& s = ed.Site[ed.nSite++];
    s = SiteFileRecord{};
    setNewName(s.name);
    s.x = int16_t(x);
    s.y = int16_t(y);
    s.percent = 100;
    afterChange();
}

void removeCityAt(int x, int y) {
    for (int i = 0; i < ed.nCity && i < kCities; ++i) {
        const CityFileRecord& c = ed.City[i].file;
        if ((c.x == x || c.x == x - 1) && (c.y == y || c.y == y - 1)) return removeAt(ed.City, ed.nCity, i);
    }
}

void removeRuinAt(int x, int y) {
    for (int i = 0; i < ed.nRuin && i < kRuins; ++i)
        if (ed.Ruin[i].file.x == x && ed.Ruin[i].file.y == y) return removeAt(ed.Ruin, ed.nRuin, i);
}

void removeSiteAt(int x, int y) {
    for (int i = 0; i < ed.nSite && i < kSites; ++i)
        if (ed.Site[i].x == x && ed.Site[i].y == y) return removeAt(ed.Site, ed.nSite, i);
}

void eraseCell(int x, int y) {
    MapCell* c = mapCellAt(x, y);
    if (!c) return;
    const bool hadWoods = c->wooded();
    c->setWooded(false);
    switch (c->feature()) {
        case kFeatureNone:
        case kFeatureRuin:
        case kFeatureCity:
        case kFeatureSite:
            // The lists decide here, not the feature, and at most one object goes for each call.
            if (isCityNear(x, y, 1)) removeCityAt(x, y);
            else if (isRuinNear(x, y, 1)) removeRuinAt(x, y);
            else if (isSiteNear(x, y, 1)) removeSiteAt(x, y);
            // Woods pieces depend on their neighbours, so the cells around the cleared one are
            // chosen again.
            if (hadWoods) fixUpTileGraphics(x - 1, y - 1, 3, 3);
            break;
        case kFeatureRoad:
            c->setFeature(kFeatureNone);
            fixUpTileGraphics(x - 1, y - 1, 3, 3);
            break;
        default: break;
    }
}

void showMapEditorCounts() {
    // Painting and erasing call this whatever screen is on top, so the test is made here.
    if (xScreenStack.xGetScreenId() != kMapEditorScreen) return;
    const std::string line =
        formatTextFields(xTextTable.xGetText(kCountsText, 0), {int(ed.nCity), int(ed.nSite), int(ed.nRuin)});
    xSetCtrlText(kCountsLabel, line.c_str());
    xScreenStack.xRedrawDirty();
}

}  // namespace editor
