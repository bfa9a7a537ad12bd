/*
 * Runs the site popup and the nearest-object searches behind it. Opening picks the site, builds
 * the type list with its two lookup tables, then fills the controls from the record. Control
 * events write straight into `ed.Site[gSite]`, so closing has nothing to copy back and there is no
 * way to drop an edit. A press on the popup's map changes `gSite` and refills every control. The
 * searches clamp the stored counts to the array sizes before they walk the records.
 */
#include "editor/site_popup.h"
#include "editor/object_popups.h"

#include <algorithm>
#include <cstdlib>

#include "editor/ed_record.h"
#include "editor/object_marks.h"
#include "editor/popup_map.h"
#include "editor/screen_common.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"

namespace editor {

namespace {

enum : int32_t {
    kSiteMap = 1,
    kSiteClose = 3,
    kSiteMapArea = 4,
    kSiteName = 7,
    kSiteText = 8,
    kSiteTypes = 10,
    kSiteFlag = 12,
    kSiteChanceLabel = 14,
    kSiteChance = 15,
    kSiteCity = 17,
};

constexpr int kNoDistance = 1000;

int gSite = -1;
int gTypeToLine[kSiteKinds];
int gLineToType[kSiteKinds];

int distance(int x, int y, int ox, int oy) { return std::max(std::abs(x - ox), std::abs(y - oy)); }

int siteCount() { return std::clamp<int>(ed.nSite, 0, kSites); }
int cityCount() { return std::clamp<int>(ed.nCity, 0, kCities); }

int areaOf(int x, int y) {
    const MapCell* c = mapCellAt(x, y);
    return c ? c->area() : -1;
}

// The nearest city passing `keep`; -1 none.
template <class Keep>
int nearestCity(int x, int y, Keep keep) {
    int best = -1, bestDistance = kNoDistance;
    for (int i = 0; i < cityCount(); ++i) {
        const CityFileRecord& c = ed.City[i].file;
        if (!keep(i)) continue;
        const int d = distance(x, y, c.x, c.y);
        if (d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

void fillSiteScreen(bool full) {
    if (gSite < 0 || gSite >= siteCount()) return;
    const SiteFileRecord& s = ed.Site[gSite];
    // The entries, check box, list and slider are set only when another site is taken up; a change
    // of type leaves them alone and renews just the map, the label and the city.
    if (full) {
        xSetEntryText(kSiteName, rec::nameOf(s.name).c_str());
        xSetEntryText(kSiteText, rec::nameOf(s.text).c_str());
        xSetCtrlCheck(kSiteFlag, s.state ? 1 : 0);
        // A kind out of range or without a name selects line -1.
        xSetListSel(kSiteTypes, s.kind < kSiteKinds ? gTypeToLine[s.kind] : -1);
        xSetSliderPos(kSiteChance, s.percent);
    }
    xInvalidateCtrl(kSiteMap);
    xFormatCtrlText(kSiteChanceLabel, "%d %%", int(s.percent));
    const int city = findSiteCity(gSite);
    xSetCtrlText(kSiteCity, city >= 0 ? rec::nameOf(ed.City[city].file.name).c_str() : "-");
}

void siteScreenRefresh(xcScreen*) {
    xEnableSlider(kSiteChance);
    for (int32_t id : std::initializer_list<int32_t>{kSiteName, kSiteText, kSiteMapArea, kSiteFlag, kSiteClose}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

void pressMap(const xcEvent& ev) {
    int mx = 0, my = 0;
    popupMapSquare(ev.localX, ev.localY, mx, my);
    const int site = findNearestSite(mx, my);
    // Dragging sends this repeatedly; stopping while the nearest site is still the edited one
    // avoids refilling the controls on each move.
    if (site < 0 || site == gSite) return;
    gSite = site;
    fillSiteScreen(true);
    refreshAndRedrawTop();
}

uint16_t siteScreenEvent(xcEvent* ev) {
    if (gSite < 0 || gSite >= siteCount()) return 0;
    SiteFileRecord& s = ed.Site[gSite];
    char text[160];
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kSiteClose) {
                xScreenStack.xClosePopup();
                markObjectsOnMap();
            }
            return 0;
        case xEV_HOT_PRESSED:
        case xEV_HOT_MOVED:
            if (ev->id == kSiteMapArea) pressMap(*ev);
            return 0;
        case xEV_TEXT_CHANGED:
            xGetEntryText(ev->id, text, sizeof text);
            if (ev->id == kSiteName) rec::setName(s.name, text);
            else if (ev->id == kSiteText) rec::setName(s.text, text);
            return 0;
        case xEV_LINE_SELECTED:
            // The line is checked against the table before use, because its entries past the last
            // filled line hold -1, which would be stored as kind 255.
            if (ev->id == kSiteTypes && ev->value >= 0 && ev->value < kSiteKinds && gLineToType[ev->value] >= 0) {
                s.kind = uint8_t(gLineToType[ev->value]);
                fillSiteScreen(false);
                refreshAndRedrawTop();
            }
            return 0;
        case xEV_SLIDER:
            if (ev->id == kSiteChance) {
                s.percent = int16_t(ev->value);
                xFormatCtrlText(kSiteChanceLabel, "%d %%", int(s.percent));
                refreshAndRedrawTop();
            }
            return 0;
        case xEV_CHECK_TOGGLED:
            if (ev->id == kSiteFlag) {
                s.state = ev->value ? 1 : 0;
                refreshAndRedrawTop();
            }
            return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

void siteScreenDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kSiteMap) drawPopupMap(x, y, 15, gSite);
}

}  // namespace

int findNearestSite(int x, int y) {
    int best = -1, bestDistance = kNoDistance;
    for (int i = 0; i < siteCount(); ++i) {
        const int d = distance(x, y, ed.Site[i].x, ed.Site[i].y);
        if (d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

int findCityAt(int x, int y) {
    for (int i = 0; i < cityCount(); ++i) {
        const CityFileRecord& c = ed.City[i].file;
        // A city's record holds its lowest column and row: one at (10, 5) covers columns 10-11 and
        // rows 5-6, so x = 11 matches through `x - 1`.
        if ((c.x == x || c.x == x - 1) && (c.y == y || c.y == y - 1)) return i;
    }
    return -1;
}

int findNearestCityOfSide(int x, int y, int side) {
    return nearestCity(x, y, [side](int i) { return side == 9 || ed.City[i].owner == side; });
}

int findSiteCity(int site) {
    if (site < 0 || site >= siteCount()) return -1;
    const SiteFileRecord& s = ed.Site[site];
    const int area = areaOf(s.x, s.y);
    const int inArea = nearestCity(s.x, s.y, [area](int i) {
        // Without the `area >= 0` test a site off the map, area -1, would match cities that are
        // off the map too.
        return area >= 0 && areaOf(ed.City[i].file.x, ed.City[i].file.y) == area;
    });
    return inArea >= 0 ? inArea : nearestCity(s.x, s.y, [](int) { return true; });
}

uint16_t openSiteScreen(int x, int y) {
    const int site = findNearestSite(x, y);
    if (site < 0) return 1;
    const uint16_t r = xScreenStack.xOpenPopup(kSitePopup, siteScreenEvent, siteScreenRefresh, editorScreenCursor,
                                               editorScreenNotify, siteScreenDraw, -1, -1, -1, 0);
    // `gSite` changes only after the popup has opened, so a failed opening keeps the former site.
    if (r != 0) return r;
    loadPopupMapPicture();
    gSite = site;
    xClearList(kSiteTypes);
    int line = 0;
    for (int t = 0; t < kSiteKinds; ++t) {
        gTypeToLine[t] = gLineToType[t] = -1;
    }
    for (int t = 0; t < kSiteKinds; ++t) {
        if (!ed.SiteType[t].name[0]) continue;
        xAddListLine(kSiteTypes, rec::nameOf(ed.SiteType[t].name).c_str());
        gTypeToLine[t] = line;
        gLineToType[line++] = t;
    }
    // Must follow the table building, since it selects the type's line through `gTypeToLine`.
    fillSiteScreen(true);
    refreshAndRedrawTop();
    return 0;
}

// Closing the popup does not reset this, so it still gives the last edited site afterwards.
int editedSite() { return gSite; }

}  // namespace editor
