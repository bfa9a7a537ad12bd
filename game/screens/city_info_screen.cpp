/*
 * Runs three popups about places on the map: an own city's information with its buy buttons, the
 * question before razing, and the pick of a city for the selected stack. No city or site record is
 * written here; a choice goes out as a request message, and the hooks updateCityInfoScreen and
 * refreshCityInfoScreen later close or refresh the information. The information and the pick share
 * reportMap(), which must be created and given its mode before the popup opens, and both turn a
 * press on it into the nearest own city. gCi and gRz hold the subject between calls, also for the
 * answer to the rebuild question.
 */
#include "game/screens/city_info_screen.h"

#include <algorithm>
#include <string>

#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/rules/city_levels.h"
#include "game/rules/message_senders.h"
#include "game/rules/side_discount.h"
#include "game/screens/boxes.h"
#include "game/screens/framed_pictures.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/status_line.h"
#include "game/screens/turn_clock.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/quests.h"
#include "game/state/record_io.h"
#include "game/state/stack_selection_record.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"
#include "game/state/world_lookups.h"

namespace {

enum : int32_t { kCiGold = 1, kCiClose = 2, kCiMap = 4, kCiTitle = 5, kCiStep2 = 6, kCiStep3 = 7, kCiHot = 8,
                 kCiBuy2 = 9, kCiBuy3 = 10, kCiDiscount = 11 };
enum : int32_t { kRzPicture = 2, kRzYes = 3, kRzNo = 4, kRzLine1 = 5, kRzLine2 = 6, kRzLine3 = 7 };
enum : int32_t { kPcClose = 2, kPcMap = 3, kPcHot = 5, kPcName = 6 };

constexpr int kCiMode = 1, kPcMode = 23;
constexpr int kPickCityScreen = 126;
constexpr int kLostText = 22, kDiscountText = 28, kNoOwnCityText = 38;
constexpr int kCityLevelText = 107, kNoStepText = 108, kStepText = 109, kTopLevelText = 110, kGoldText = 111;
constexpr int kTwoSidesText = 114, kShortGoldText = 115;
constexpr int kRebuildTitle = 116, kRebuildLine1 = 117, kRebuildLine2 = 118, kRebuildLine3 = 119;
constexpr int kRazeText1 = 145, kRazeText2 = 146, kRazeText3 = 147;
constexpr int kRazeFrame = 153;
constexpr int kCiTenths = 20;
constexpr int kQuestRazeSite = 6;

// pending and pendingCity keep the last change of hands reported, so that ciNotify can act on it
// when the report came while this screen was not on top. Opening the information resets the whole
// struct; the rebuild question sets only rebuildCity.
struct CityInfo {
    int city = -1;
    bool pending = false;
    int pendingCity = -1;
    int rebuildCity = -1;  // the city the rebuild question asks about
};
CityInfo gCi;

// siteFlag decides which table index belongs to: g.Site when it is set, g.City when it is 0.
struct Raze {
    int siteFlag = 0;
    int index = -1;
};
Raze gRz;

int ciSide() { return g.currentSide; }
// The count is held to the table's size, so loops and checks built on it stay inside g.City.
int ciCityCount() { return std::min<int>(g.nCity, kCities); }
bool ciValidCity(int c) { return c >= 0 && c < ciCityCount(); }
bool ciOnTop(int screen) { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == screen; }
const char* ciText(int n, int v = 0) { return xTextTable.xGetText(n, v); }
void ciTell(int n, int v) { addStatusMessage(ciText(n, v), kCiTenths); }
// A side outside the table has no treasury to read and counts as having 0 gold.
long ciGold() {
    const int s = ciSide();
    return s >= 0 && s < kSides ? long(g.Side[s].gold) : 0;
}

// The kind is wrapped and the level held to 0 to 3, so that odd values in a record still pick an
// existing name.
std::string levelName(const CityRecord& c, int level) {
    return rec::nameOf(g.cityType[c.kind % kCityKinds].levelName[std::clamp(level, 0, 3)]);
}

// One negative coordinate is enough to replace both. A view starting at column 10 and 21 wide
// gives x = 10 + 21 / 2 = 20.
void centreSquare(int& x, int& y) {
    if (x >= 0 && y >= 0) return;
    int left = 0, top = 0, w = 0, h = 0;
    mainMapView().getViewArea(left, top, w, h);
    x = left + w / 2;
    y = top + h / 2;
}

// ---- City information ----------------------------------------------------------

void ciFill() {
    if (!ciValidCity(gCi.city)) return;
    const CityRecord& c = g.City[gCi.city];
    const std::string name = rec::nameOf(c.name);
    xSetCtrlText(kCiTitle, formatTextFields(ciText(kCityLevelText), {name, levelName(c, c.status), long(c.status)}).c_str());
    auto step = [&](int level) {
        return formatTextFields(ciText(kStepText), {levelName(c, level), std::string(formatGold(getCityBuildCost(gCi.city, level)))});
    };
    // The city's level decides what stands beside the steps to 2 and 3. A city at level 1 shows
    // both prices, so it can go straight to 3; at level 2 only step 3 has a price; from 3 on
    // neither has. Level 0 shows kNoStepText twice.
    switch (c.status) {
        case 0:
            xSetCtrlText(kCiStep2, ciText(kNoStepText));
            xSetCtrlText(kCiStep3, ciText(kNoStepText));
            break;
        case 1:
            xSetCtrlText(kCiStep2, step(2).c_str());
            xSetCtrlText(kCiStep3, step(3).c_str());
            break;
        case 2:
            xSetCtrlText(kCiStep2, ciText(kTopLevelText));
            xSetCtrlText(kCiStep3, step(3).c_str());
            break;
        default:
            xSetCtrlText(kCiStep2, ciText(kTopLevelText));
            xSetCtrlText(kCiStep3, ciText(kTopLevelText));
            break;
    }
    const int discount = getSideDiscount(ciSide());
    xSetCtrlText(kCiDiscount, discount > 0 ? formatTextNumber(ciText(kDiscountText), discount).c_str() : "");
    xSetCtrlText(kCiGold, formatTextName(ciText(kGoldText), formatGold(ciGold())).c_str());
}

void ciRefresh(xcScreen*) {
    xShowCtrl(kCiHot);
    xSetCtrlState(kCiHot, 0);
    const long gold = ciGold();
    for (int level = 2; level <= 3; ++level) {
        const int price = getCityBuildCost(gCi.city, level);
        // State 0 needs a real price and enough gold, and the exact sum is enough: at a price of
        // 500, a side with 500 gold gets 0 and one with 499 gets 2. A price of 0 or less means
        // there is nothing to buy.
        xSetCtrlState(level == 2 ? kCiBuy2 : kCiBuy3, price > 0 && gold >= price ? 0 : 2);
    }
    xSetCtrlState(kCiClose, 0);
    xScreenStack.xRedrawDirty();
}

// The city must be stored first, because ciFill and ciRefresh take it from gCi.
void ciShow(int city) {
    gCi.city = city;
    reportMap().setMode(kCiMode, city);
    xMarkCtrlDirty(kCiMap);
    ciFill();
    ciRefresh(nullptr);
}

uint16_t ciEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kCiClose) {
                xScreenStack.xClosePopup();
            } else if ((ev->id == kCiBuy2 || ev->id == kCiBuy3) && ciValidCity(gCi.city)) {
                const int level = ev->id == kCiBuy2 ? 2 : 3;
                // The price is worked out again at the press and travels with the request. Nothing
                // on the screen changes here; refreshCityInfoScreen shows the new level once it is
                // reported.
                sendRequestRebuildCity(gCi.city, level, getCityBuildCost(gCi.city, level));
            }
            return 0;
        case xEV_HOT_PRESSED:
        case xEV_HOT_MOVED:
            if (ev->id == kCiHot) {
                int mx = 0, my = 0;
                reportMap().pixelToMapLocal(ev->localX, ev->localY, &mx, &my, nullptr, nullptr);
                const int city = findNearestCity(mx, my, ciSide(), true);
                // Presses and moves both come here, so dragging over the map walks through the
                // cities. Skipping the city already shown saves a refill on each small move.
                if (city >= 0 && city != gCi.city) ciShow(city);
            }
            return 0;
        default: commonScreenEvent(*ev); return 0;
    }
}

void ciDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kCiMap) reportMap().draw(true, x, y);
}

void ciNotify(int32_t code) {
    if (code == 2) xScreenStack.xDrawPopupFrame();
    if (code == 6) {
        // A stored change of hands is dealt with first. It may close this screen, which is why the
        // top of the stack is checked afterwards, before any control is touched.
        if (gCi.pending) updateCityInfoScreen(gCi.pendingCity);
        if (!ciOnTop(kCityInfoScreen)) return;
        ciRefresh(nullptr);
    }
}

// ---- Raze ------------------------------------------------------------------------

void rzRefresh(xcScreen*) {
    xSetCtrlState(kRzYes, 0);
    xSetCtrlState(kRzNo, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t rzEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && (ev->id == kRzYes || ev->id == kRzNo)) {
        // The subject is copied and the popup closed before the request goes out, so whatever
        // razing sets off does not find the question still open or depend on gRz.
        const Raze r = gRz;
        xScreenStack.xClosePopup();
        if (ev->id == kRzYes) {
            if (r.siteFlag) razeSite(r.index);
            else razeCity(r.index, 0);
        }
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

void rzDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kRzPicture) drawFramedPicture(kRazeFrame, x, y);
}

// ---- Pick a city -------------------------------------------------------------------

int pcCityAt(int localX, int localY) {
    // The position must be relative to the map's hot area, not to the window; pcCursor subtracts
    // the area's corner before calling.
    int mx = 0, my = 0;
    reportMap().pixelToMapLocal(localX, localY, &mx, &my, nullptr, nullptr);
    return findNearestCity(mx, my, ciSide(), true);
}

void pcRefresh(xcScreen*) {
    xSetCtrlState(kPcHot, 0);
    xSetCtrlState(kPcClose, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t pcEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kPcClose) {
        xScreenStack.xClosePopup();
        return 0;
    }
    if (ev->type == xEV_HOT_PRESSED && ev->id == kPcHot) {
        int mx = 0, my = 0;
        reportMap().pixelToMapLocal(ev->localX, ev->localY, &mx, &my, nullptr, nullptr);
        // Only the map square is passed on. pickCityAt searches for the city itself, closes the
        // popup and sends the move, so it can also be called without a press.
        pickCityAt(mx, my);
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

// Besides setting the cursor, this shows the name of the city a press would pick, found by the
// same nearest-city search. Away from the map the name stays empty and so clears the old one.
// While the turn timer sets the cursor, nothing is updated.
void pcCursor(int32_t x, int32_t y, int32_t modifiers) {
    if (setTurnTimerCursor()) return;
    const int over = xGetCtrlAt(x, y, 2);
    xcScreenElement* hot = xScreenStack.xFindCtrl(kPcHot);
    std::string name;
    if (hot && over == kPcHot) {
        // With the hot area's left edge at 100, a pointer at x = 130 becomes 30 within the map.
        const int city = pcCityAt(x - hot->xLeft(), y - hot->xTop());
        if (city >= 0) name = rec::nameOf(g.City[city].name);
    }
    xSetCtrlText(kPcName, name.c_str());
    xScreenStack.xRedrawDirty();
    screenCursor(x, y, modifiers);
}

void pcDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kPcMap) reportMap().draw(true, x, y);
}

}  // namespace

int cityInfoShownCity() { return ciOnTop(kCityInfoScreen) ? gCi.city : -1; }

void openCityInfoScreen(int x, int y) {
    centreSquare(x, y);
    for (int c = 0; c < ciCityCount(); ++c) {
        const CityRecord& r = g.City[c];
        // A city covers two by two squares from its own corner: one at (10, 20) answers for x 10
        // to 11 and y 20 to 21. Only a razed city, status 0, leads to the question; a standing one
        // is left to the search below.
        if (r.status != 0 || x < r.x || x > r.x + 1 || y < r.y || y > r.y + 1) continue;
        const int price = getCityBuildCost(c, 1);
        // A razed city that has no price for level 1 ends the call: neither the question nor the
        // information opens.
        if (price <= 0) return;
        // The answer callback receives only yes or no, so the city has to be left here for it.
        gCi.rebuildCity = c;
        const std::string line2 = formatTextName(ciText(kRebuildLine2), rec::nameOf(r.name).c_str());
        const std::string line3 = formatTextName(ciText(kRebuildLine3), formatGold(price));
        const std::string line1 = ciText(kRebuildLine1);
        // The array holds bare pointers into the three strings, which therefore have to live until
        // openQuestionScreen returns.
        const char* lines[3] = {line1.c_str(), line2.c_str(), line3.c_str()};
        const std::string title = ciText(kRebuildTitle);
        openQuestionScreen(title.c_str(), lines, 3, answerRebuildCity);
        return;
    }
    const int city = findNearestCity(x, y, ciSide(), true);
    if (city < 0) return;
    // Starting afresh also drops a pending notice from an earlier opening, which would otherwise
    // be applied to this one.
    gCi = CityInfo{};
    gCi.city = city;
    reportMap().create(0, 0, 200, 250, &mainMapView(), true);
    reportMap().setMode(kCiMode, city);
    if (openScreenPopup(kCityInfoLayout, ciEvent, ciRefresh, standardScreenCursor, ciNotify, ciDraw) != 0) return;
    ciFill();
    ciRefresh(nullptr);
    xScreenStack.xRefresh();
}

void answerRebuildCity(int yes) {
    const int city = gCi.rebuildCity;
    if (!yes || !ciValidCity(city)) return;
    const CityRecord& c = g.City[city];
    // The rebuilding side is found from the armies on the city's four squares, not from the
    // current side. If side 2 stands on one square and side 3 on another, the message tells so and
    // nothing is sent; with no army there, the call ends silently.
    int side = -1;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            int16_t list[8];
            // The count is capped at the length of the list, so the loop cannot run past it.
            const int n = std::min(findArmiesAt(c.x + dx, c.y + dy, list), 8);
            for (int i = 0; i < n; ++i) {
                const int s = g.Army[list[i]].owner();
                if (side >= 0 && s != side) {
                    ciTell(kTwoSidesText, 0);
                    return;
                }
                side = s;
            }
        }
    if (side < 0 || side >= kSides) return;
    // Price and gold are read now rather than when the question opened, since either may have
    // changed while it stood. The gold tested is that of the side found above.
    const int price = getCityBuildCost(city, 1);
    if (g.Side[side].gold < price) {
        ciTell(kShortGoldText, 0);
        return;
    }
    sendRequestRebuildCity(city, 1, price);
}

void updateCityInfoScreen(int city) {
    // The notice is stored before the test of the stack, so that it is kept when another popup
    // covers the screen or none is open.
    gCi.pending = true;
    gCi.pendingCity = city;
    if (!ciOnTop(kCityInfoScreen)) return;
    if (city == gCi.city) {
        gCi.pending = false;
        xScreenStack.xClosePopup();
        ciTell(kLostText, 0);
        ciTell(kLostText, 1);
        return;
    }
    // Another city changed hands, so this one's texts still hold; the map is redrawn and the buy
    // buttons are judged again.
    reportMap().redrawMode(kCiMode, gCi.city);
    xMarkCtrlDirty(kCiMap);
    ciRefresh(nullptr);
}

void refreshCityInfoScreen(int city) {
    if (!ciOnTop(kCityInfoScreen) || city != gCi.city) return;
    ciFill();
    ciRefresh(nullptr);
}

void openRazeScreen(int siteFlag, int index) {
    // The index is checked against the table that siteFlag selects, because the names below and
    // the later request use it unchecked.
    if (siteFlag ? (index < 0 || index >= std::min<int>(g.nSite, kSites)) : !ciValidCity(index)) return;
    gRz = Raze{siteFlag ? 1 : 0, index};
    if (openScreenPopup(kRazeLayout, rzEvent, rzRefresh, standardScreenCursor, standardScreenNotify, rzDraw) != 0)
        return;
    const std::string name = siteFlag ? rec::nameOf(g.Site[index].name) : rec::nameOf(g.City[index].name);
    xSetCtrlText(kRzLine1, ciText(kRazeText1));
    xSetCtrlText(kRzLine2, formatTextName(ciText(kRazeText2), name.c_str()).c_str());
    xSetCtrlText(kRzLine3, ciText(kRazeText3));
    rzRefresh(nullptr);
    xScreenStack.xRefresh();
}

void openRazeScreenAt(int x, int y) {
    const int city = findCityAt(x, y);
    // A city takes precedence over a site on the same square, and a site counts only while its
    // state is 0.
    if (city >= 0) {
        openRazeScreen(0, city);
        return;
    }
    const int site = findSiteAt(x, y);
    if (site >= 0 && g.Site[site].state == 0) openRazeScreen(1, site);
}

void razeSite(int site) {
    const int side = ciSide();
    // The quest event is raised before the request is sent. The range check guards
    // gStackSelection, which is indexed by side.
    if (side >= 0 && side < kSides) checkQuestEvent(kQuestRazeSite, gStackSelection[side].hero, 0, 0, site, 1);
    sendRequestSearchSite(site, side);
}

void razeCity(int city, int) {
    const int side = ciSide();
    sendRequestRazeCity(city, side, side);
}

void openPickCityScreen() {
    reportMap().create(0, 0, 200, 250, &mainMapView(), true);
    reportMap().setMode(kPcMode, -1);
    if (openScreenPopup(kPickCityLayout, pcEvent, pcRefresh, pcCursor, standardScreenNotify, pcDraw) != 0) return;
    pcRefresh(nullptr);
    xScreenStack.xRefresh();
}

void pickCityAt(int mapX, int mapY) {
    const int side = ciSide();
    const int city = findNearestCity(mapX, mapY, side, true);
    // The popup closes whether or not a city was found, so a failed pick ends the choice and only
    // leaves a message.
    if (ciOnTop(kPickCityScreen)) xScreenStack.xClosePopup();
    if (ciValidCity(city) && g.City[city].owner == side) sendRequestMoveStackToCity(side, city);
    else ciTell(kNoOwnCityText, 0);
}
