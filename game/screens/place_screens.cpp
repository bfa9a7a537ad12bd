/*
 * Runs four popups about sites and ruins on the map. Each opener stores the chosen index in a file
 * variable, prepares the shared report map where its layout has one, opens the popup, and only
 * then fills and refreshes its controls. In the two report screens a press or drag on the map
 * finds the nearest place and repeats the fill and refresh for it. Pictures and maps are painted
 * by the draw callbacks from the same stored index, so the index must be set before anything is
 * redrawn. The rebuild offer changes nothing itself; it sends a request.
 */
#include "game/screens/place_screens.h"

#include <algorithm>
#include <string>

#include "engine/core/text_table.h"
#include "engine/gfx/bmap.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/rules/city_levels.h"
#include "game/rules/effects.h"
#include "game/rules/message_senders.h"
#include "game/rules/side_discount.h"
#include "game/screens/framed_pictures.h"
#include "game/screens/game_dialogs.h"
#include "game/screens/reports_menu.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/pictures.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"
#include "game/state/world_lookups.h"

namespace {

enum : int32_t { kSiMap = 2, kSiPicture = 3, kSiName = 4, kSiEffect = 5, kSiText = 6, kSiClose = 7, kSiReports = 8,
                 kSiHot = 9, kSiState = 10, kSiCity = 12 };
enum : int32_t { kRrMap = 2, kRrClose = 3, kRrReports = 4, kRrName = 5, kRrPicture = 6, kRrState = 7, kRrText = 8,
                 kRrHot = 9 };
enum : int32_t { kRnClose = 1, kRnMap = 2, kRnPicture = 3, kRnName = 4, kRnText = 5 };
enum : int32_t { kPoPay = 2, kPoClose = 3, kPoPicture = 4, kPoName = 5, kPoPrice = 6, kPoGold = 7, kPoDiscount = 8 };

constexpr int kSiMode = 15, kRrMode = 2, kRnMode = 9;
constexpr int kSearchedText = 164, kUnsearchedText = 165, kSiteStateText = 166;
constexpr int kDiscountText = 28, kGoldText = 111, kOfferNameText = 112, kOfferPriceText = 113;
constexpr int kNowhereText = 492;
// The ruin report's picture control shows the owner-drawn frame 209 (the
// size of a framed picture) while a ruin is shown.
constexpr int kSitePictures = 80, kRuinPicture = 81, kRuinFrame = 72, kRuinFrameImage = 209;

// These indices keep their last value after a popup closes, so a value of 0 or more does not mean
// that the screen is open.
int gSiteShown = -1;
int gRuinShown = -1;
int gOfferSite = -1;

// The recorded counts are capped at the array sizes, so an index below the count always fits its
// array.
int psSiteCount() { return std::min<int>(g.nSite, kSites); }
int psRuinCount() { return std::min<int>(g.nRuin, kRuins); }
bool psOnTop(int screen) { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == screen; }
const char* psText(int n, int v = 0) { return xTextTable.xGetText(n, v); }

// One negative coordinate is enough to replace both. A view starting at column 10 and 25 wide
// gives x = 10 + 12 = 22.
void psCentre(int& x, int& y) {
    if (x >= 0 && y >= 0) return;
    int left = 0, top = 0, w = 0, h = 0;
    mainMapView().getViewArea(left, top, w, h);
    x = left + w / 2;
    y = top + h / 2;
}

// Takes a position within the map control and gives the map square through mx and my.
void psSquareAt(int localX, int localY, int& mx, int& my) {
    reportMap().pixelToMapLocal(localX, localY, &mx, &my, nullptr, nullptr);
}

// The ruin type's picture into bitmap 81, when its name is one the folder takes.
bool loadRuinPicture(int ruin) {
    if (ruin < 0 || ruin >= psRuinCount()) return false;
    // The remainder keeps the type index inside ruinType whatever kind the record holds.
    const std::string name = rec::nameOf(g.ruinType[g.Ruin[ruin].kind % kRuinKinds].name);
    // Tested in this order so that an empty name or one that does not resolve in the ruins folder
    // never reaches the loader. The report and the notice share bitmap 81, so each loads its own
    // picture again whenever it draws.
    return !name.empty() && resolveGamePath(kFolderRuins, name.c_str()) &&
           pictures().load(kRuinPicture, name.c_str(), kFolderRuins);
}

// ---- Site information ---------------------------------------------------------------

void siFill() {
    const int site = gSiteShown;
    // An index of -1, or one past the count, blanks the texts instead of reading a record.
    if (site < 0 || site >= psSiteCount()) {
        for (int id : {kSiName, kSiEffect, kSiState, kSiCity}) xSetCtrlText(id, "");
        xSetTextBoxText(kSiText, "");
    } else {
        const SiteRecord& s = g.Site[site];
        const SiteType& type = g.siteType[s.kind % kSiteKinds];
        xSetCtrlText(kSiName, rec::nameOf(s.name).c_str());
        // Stays an empty string when the type has no effect opcode, which clears the label of the
        // site shown before.
        char effect[96] = {};
        if (type.effect.opcode) getEffectText(type.effect, true, effect, sizeof effect);
        xSetCtrlText(kSiEffect, effect);
        xSetCtrlText(kSiState, psText(kSiteStateText, siteStateVariant(site)));
        xSetTextBoxText(kSiText, rec::nameOf(s.text).c_str());
        const int city = findSiteCity(site);
        // Text 492 stands in when no city is found or the index lies outside the city table.
        xSetCtrlText(kSiCity, city >= 0 && city < std::min<int>(g.nCity, kCities) ? rec::nameOf(g.City[city].name).c_str()
                                                                                 : psText(kNowhereText));
    }
    // The picture and map are painted by siDraw and have no text or image to set, so they are
    // marked by hand for the redraw that siRefresh asks for.
    xMarkCtrlDirty(kSiPicture);
    xMarkCtrlDirty(kSiMap);
}

void siRefresh(xcScreen*) {
    xSetCtrlState(kSiHot, 0);
    xSetCtrlState(kSiReports, 0);
    xSetCtrlState(kSiClose, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t siEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kSiClose) xScreenStack.xClosePopup();
            else if (ev->id == kSiReports) openReportsMenuScreen(ev->x, ev->y, false);
            return 0;
        case xEV_HOT_PRESSED:
        // Handling moves as well as presses lets the player drag over the map and see the nearest
        // site change.
        case xEV_HOT_MOVED:
            if (ev->id == kSiHot) {
                int mx = 0, my = 0;
                psSquareAt(ev->localX, ev->localY, mx, my);
                const int site = findNearestSite(mx, my, true);
                // Moves within reach of the same site are ignored, which avoids refilling and
                // redrawing the screen for each of them.
                if (site != gSiteShown) {
                    gSiteShown = site;
                    siFill();
                    // The map must learn the new site before siRefresh, or the redraw would still
                    // show the previous one.
                    reportMap().setMode(kSiMode, site);
                    siRefresh(nullptr);
                }
            }
            return 0;
        default: commonScreenEvent(*ev); return 0;
    }
}

void siDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kSiMap) {
        reportMap().draw(true, x, y);
    } else if (id == kSiPicture && gSiteShown >= 0 && gSiteShown < psSiteCount()) {
        // The cell is 48 pixels wide and high, so its last pixel is at +47. It is restored first
        // because the picture is drawn with transparency and the previous site would show through.
        const xLocalRect cell{x, y, x + 47, y + 47};
        xScreenStack.xRestoreRect(&cell);
        const SiteRecord& s = g.Site[gSiteShown];
        // The sheet has a 48-pixel column per kind and a row at 192 for sites with a nonzero
        // state: kind 3 is taken from x = 144, y = 192 in that case and from y = 0 otherwise.
        xTransBmap(kSitePictures, (s.kind % kSiteKinds) * 48, s.state ? 192 : 0, 48, 48, x, y);
    }
}

// ---- Ruin report -------------------------------------------------------------------

void rrFill() {
    const int ruin = gRuinShown;
    if (ruin < 0 || ruin >= psRuinCount()) {
        xSetCtrlText(kRrName, "");
        xSetCtrlText(kRrState, "");
        xSetTextBoxText(kRrText, "");
        xSetCtrlImage(kRrPicture, 0);
    } else {
        const RuinRecord& r = g.Ruin[ruin];
        xSetCtrlText(kRrName, rec::nameOf(r.name).c_str());
        xSetCtrlImage(kRrPicture, kRuinFrameImage);
        xSetTextBoxText(kRrText, rec::nameOf(r.text).c_str());
        xSetCtrlText(kRrState, psText(r.searched ? kSearchedText : kUnsearchedText));
    }
    xMarkCtrlDirty(kRrPicture);
    xMarkCtrlDirty(kRrMap);
}

void rrRefresh(xcScreen*) {
    xSetCtrlState(kRrHot, 0);
    xSetCtrlState(kRrReports, 0);
    xSetCtrlState(kRrClose, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t rrEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kRrClose) xScreenStack.xClosePopup();
            else if (ev->id == kRrReports) openReportsMenuScreen(ev->x, ev->y, false);
            return 0;
        case xEV_HOT_PRESSED:
        case xEV_HOT_MOVED:
            if (ev->id == kRrHot) {
                int mx = 0, my = 0;
                psSquareAt(ev->localX, ev->localY, mx, my);
                const int ruin = findNearestRuin(mx, my, true);
                // The same walk as on the site screen: index, texts, map mode, then redraw, and
                // only when the nearest ruin has changed.
                if (ruin != gRuinShown) {
                    gRuinShown = ruin;
                    rrFill();
                    reportMap().setMode(kRrMode, ruin);
                    rrRefresh(nullptr);
                }
            }
            return 0;
        default: commonScreenEvent(*ev); return 0;
    }
}

void rrDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    // The picture is loaded while drawing, and nothing is drawn in its place if the load fails.
    if (id == kRrMap) reportMap().draw(true, x, y);
    else if (id == kRrPicture && gRuinShown >= 0 && loadRuinPicture(gRuinShown)) drawFramedPicture(kRuinFrame, x, y);
}

// ---- Ruin notice --------------------------------------------------------------------

int gNoticeRuin = -1;

uint16_t rnEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kRnClose) {
        xScreenStack.xClosePopup();
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

void rnRefresh(xcScreen*) {
    xSetCtrlState(kRnClose, 0);
    xScreenStack.xRedrawDirty();
}

void rnDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    // The notice has its own index, so showing it leaves the ruin chosen in the report as it was.
    if (id == kRnMap) reportMap().draw(true, x, y);
    else if (id == kRnPicture && loadRuinPicture(gNoticeRuin)) drawFramedPicture(kRuinFrame, x, y);
}

// ---- Site rebuild offer -------------------------------------------------------------

int poSide() { return g.currentSide; }

// Reads gOfferSite without a range test, relying on openPlaceOfferScreen to have refused a bad
// index. The discount line is left empty when the side has none.
void poFill() {
    const int side = poSide();
    const SiteRecord& s = g.Site[gOfferSite];
    xSetCtrlText(kPoName, formatTextName(psText(kOfferNameText), rec::nameOf(s.name).c_str()).c_str());
    xSetCtrlText(kPoPrice, formatTextName(psText(kOfferPriceText), formatGold(getSiteRebuildPrice(side))).c_str());
    xSetCtrlText(kPoGold, formatTextName(psText(kGoldText), formatGold(side >= 0 && side < kSides ? g.Side[side].gold : 0)).c_str());
    const int discount = getSideDiscount(side);
    xSetCtrlText(kPoDiscount, discount > 0 ? formatTextNumber(psText(kDiscountText), discount).c_str() : "");
}

void poRefresh(xcScreen*) {
    const int side = poSide();
    // The range tests come first so that g.Side is never indexed with a bad side. Gold equal to
    // the price is enough: 500 gold for a price of 500 leaves the pay button usable.
    const bool short_ = side < 0 || side >= kSides || g.Side[side].gold < getSiteRebuildPrice(side);
    xSetCtrlState(kPoPay, short_ ? 2 : 0);
    xSetCtrlState(kPoClose, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t poEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && (ev->id == kPoPay || ev->id == kPoClose)) {
        // Site and side are taken before the close, and the price is worked out again at the click
        // instead of being read from the label. The request goes out only after the popup is gone.
        const int site = gOfferSite, side = poSide();
        xScreenStack.xClosePopup();
        if (ev->id == kPoPay) sendRequestPayPlaceOffer(site, side, getSiteRebuildPrice(side));
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

void poDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    // The row at 192 is fixed here, since the offer opens only for a site whose state is nonzero.
    if (id == kPoPicture && gOfferSite >= 0 && gOfferSite < psSiteCount())
        xTransBmap(kSitePictures, (g.Site[gOfferSite].kind % kSiteKinds) * 48, 192, 48, 48, x, y);
}

}  // namespace

// Variant 2 covers an index outside the list and types whose flagA is 0. For the other types,
// state 0 gives variant 1 and a nonzero state gives variant 0.
int siteStateVariant(int site) {
    if (site < 0 || site >= psSiteCount()) return 2;
    const SiteRecord& s = g.Site[site];
    if (g.siteType[s.kind % kSiteKinds].flagA == 0) return 2;
    return s.state == 0 ? 1 : 0;
}

// Testing the top screen keeps a leftover index from being reported after closing, or while
// another screen covers this one.
int siteInfoShown() { return psOnTop(kSiteInfoLayout) ? gSiteShown : -1; }
int ruinReportShown() { return psOnTop(kRuinReportLayout) ? gRuinShown : -1; }

void openSiteInfoScreen(int x, int y) {
    psCentre(x, y);
    gSiteShown = findNearestSite(x, y, true);
    // The map is created and given its mode before the popup opens, so siDraw has a map ready from
    // its first call.
    reportMap().create(0, 0, 200, 250, &mainMapView(), true);
    reportMap().setMode(kSiMode, gSiteShown);
    if (openScreenPopup(kSiteInfoLayout, siEvent, siRefresh, standardScreenCursor, standardScreenNotify, siDraw, -1, -1,
                        1) != 0)
        return;
    siFill();
    siRefresh(nullptr);
    xScreenStack.xRefresh();
}

// Follows the steps of openSiteInfoScreen with the ruin's index and map mode.
void openRuinReportScreen(int x, int y) {
    psCentre(x, y);
    gRuinShown = findNearestRuin(x, y, true);
    reportMap().create(0, 0, 200, 250, &mainMapView(), true);
    reportMap().setMode(kRrMode, gRuinShown);
    if (openScreenPopup(kRuinReportLayout, rrEvent, rrRefresh, standardScreenCursor, standardScreenNotify, rrDraw, -1,
                        -1, 1) != 0)
        return;
    rrFill();
    rrRefresh(nullptr);
    xScreenStack.xRefresh();
}

void openRuinNoticeScreen(int ruin, const char* text) {
    // A bad index opens nothing, which lets the name below be read without another test.
    if (ruin < 0 || ruin >= psRuinCount()) return;
    gNoticeRuin = ruin;
    reportMap().create(0, 0, 200, 250, &mainMapView(), true);
    reportMap().setMode(kRnMode, ruin);
    if (openScreenPopup(kRuinNoticeLayout, rnEvent, rnRefresh, standardScreenCursor, standardScreenNotify, rnDraw) != 0)
        return;
    xSetCtrlText(kRnName, rec::nameOf(g.Ruin[ruin].name).c_str());
    // A null text is shown as an empty box.
    xSetTextBoxText(kRnText, text ? text : "");
    rnRefresh(nullptr);
    xScreenStack.xRefresh();
}

void openPlaceOfferScreen(int site) {
    // The range is tested before the state is read, and both before gOfferSite changes, so a
    // refused call leaves an earlier offer's index intact.
    if (site < 0 || site >= psSiteCount() || g.Site[site].state == 0) return;
    gOfferSite = site;
    if (openScreenPopup(kPlaceOfferLayout, poEvent, poRefresh, standardScreenCursor, standardScreenNotify, poDraw) != 0)
        return;
    poFill();
    poRefresh(nullptr);
    xScreenStack.xRefresh();
}
