/*
 * Lets the current side page through the reports of battles in which it was the defender. A report
 * is addressed by its position among the side's own reports, which is turned into a slot of the
 * shared record array when texts or pictures are needed. Buttons and presses on the map both end
 * in brShow, which moves the map's mark, rewrites the texts and refreshes the buttons. The check
 * boxes write straight to the side's filter in the game record.
 */
#include "game/screens/battle_reports.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/text_table.h"
#include "engine/gfx/image_frame.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/army_figure.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/battle_report.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"

namespace {

enum : int32_t {
    kBrClose = 2,
    kBrMap = 3,
    kBrMapArea = 4,
    kBrPrevious = 5,
    kBrNext = 6,
    kBrCount = 7,
    kBrPlace = 8,
    kBrShield = 9,
    kBrShield2 = 10,
    kBrFigures = 11,
    kBrWho = 19,
    kBrHow = 20,
    kBrArmies = 21,
    kBrHeroes = 22,
    kBrRepelledBox = 24,
    kBrLostBox = 25,
    kBrHeroBox = 26,
    kBrSpecials = 27,
};

constexpr int kBrMode = 21;
constexpr int kBrNoneText = 240, kBrOpenText = 241, kBrPlaceText = 242, kBrCountText = 243, kBrWhoText = 244,
              kBrArmiesText = 245, kBrHeroesText = 246, kBrPoisonText = 247, kBrIllText = 248;
constexpr int kBrShieldFrame = 17, kBrSlotFrame = 34;
// The report's own mark for an empty figure place, turned into the figure drawer's kNoFigure when
// drawn.
constexpr int16_t kBrNoFigure = -234;

// The position counts this side's reports from 0, not slots; it is -1 when there are none.
struct ReportsShown {
    int side = -1;
    int position = -1;
    int count = 0;
};
ReportsShown gReports;

// The slot of the side's report at a position, -1 none.
int brSlotAt(int side, int position) {
    // If the side's reports lie in slots 0, 3 and 5, position 1 gives slot 3. battleReportCount
    // and nearestBattleReport use the same test and the same order; a change to one must be made
    // in the others or positions will name the wrong report.
    int n = 0;
    for (int slot = 0; slot < kBattleReports; ++slot) {
        const BattleReport& r = g.battleReport[slot];
        if (!r.inUse || r.defender != side) continue;
        if (n++ == position) return slot;
    }
    return -1;
}

const char* brText(int number, int variant) { return xTextTable.xGetText(number, variant); }

std::string brPlaceName(const BattleReport& r) {
    const int city = findCityAt(r.x, r.y);
    // A city's name wins over that of the area it stands in.
    if (city >= 0 && city < kCities) return formatTextName(brText(kBrPlaceText, 0), rec::nameOf(g.City[city].name).c_str());
    const MapCell* cell = mapCellAt(r.x, r.y);
    // A square without a map cell is treated like one without an area and gets the open-ground
    // text.
    const int area = cell ? cell->area() : 0;
    if (area == 0) return brText(kBrOpenText, 0);
    AreaRecord a{};
    readAreaRecord(area, a);
    return formatTextName(brText(kBrPlaceText, 0), rec::nameOf(a.name).c_str());
}

void brFill(bool withBoxes) {
    const int side = gReports.side;
    // Done at opening only: after that the boxes change through the player's toggles, which
    // brEvent stores itself.
    if (withBoxes) {
        const uint8_t filter = g.battleReportSide[side].filter;
        // The filter holds one bit per box, worth 1, 2 and 4: a value of 5 checks the repelled and
        // hero boxes and leaves the lost box clear.
        xSetCtrlCheck(kBrRepelledBox, filter & 1);
        xSetCtrlCheck(kBrLostBox, (filter >> 1) & 1);
        xSetCtrlCheck(kBrHeroBox, (filter >> 2) & 1);
    }
    // Without reports the position of -1 and the count of 0 come out as 0 of 0.
    xSetCtrlText(kBrCount, formatTextNumbers(brText(kBrCountText, 0), {gReports.position + 1, gReports.count}).c_str());
    const int slot = brSlotAt(side, gReports.position);
    // Emptied before the slot is tested, so the early return below leaves just the line that says
    // there is no report.
    for (int32_t id : {kBrWho, kBrHow, kBrArmies, kBrHeroes, kBrSpecials}) xSetCtrlText(id, "");
    if (slot < 0) {
        xSetCtrlText(kBrPlace, brText(kBrNoneText, 0));
        return;
    }
    const BattleReport& r = g.battleReport[slot];
    const std::string place = brPlaceName(r);
    xSetCtrlText(kBrPlace, place.c_str());
    xMarkCtrlDirty(kBrShield);
    xMarkCtrlDirty(kBrShield2);
    // The length is bounded by the array, so a name that fills it without an ending zero is still
    // read correctly.
    const std::string name(r.attackerName, strnlen(r.attackerName, sizeof r.attackerName));
    xSetCtrlText(kBrWho, formatTextFields(brText(kBrWhoText, 0), {name, place}).c_str());
    // One text number holds three variants: 0 is the sentence naming the attacker and place, 1 and
    // 2 tell how the battle ended.
    xSetCtrlText(kBrHow, brText(kBrWhoText, r.repelled ? 2 : 1));
    // Variant 0 is for exactly one; a loss of 0 uses the same variant as larger numbers.
    xSetCtrlText(kBrArmies, formatTextNumber(brText(kBrArmiesText, r.armiesLost == 1 ? 0 : 1), r.armiesLost).c_str());
    xSetCtrlText(kBrHeroes, formatTextNumber(brText(kBrHeroesText, r.heroesLost == 1 ? 0 : 1), r.heroesLost).c_str());
    std::string specials;
    if (r.special1 > 0) specials = formatTextNumber(brText(kBrPoisonText, r.special1 == 1 ? 0 : 1), r.special1);
    if (r.special2 > 0) {
        if (!specials.empty()) specials += "    ";
        specials += formatTextNumber(brText(kBrIllText, r.special2 == 1 ? 0 : 1), r.special2);
    }
    xSetCtrlText(kBrSpecials, specials.c_str());
    // The figures are painted by brDraw, which finds the report again from the position.
    xMarkCtrlDirty(kBrFigures);
}

void brRefresh(xcScreen*) {
    for (int32_t id : {kBrClose, kBrMapArea, kBrRepelledBox, kBrLostBox, kBrHeroBox}) xSetCtrlState(id, 0);
    // Paging needs two reports or more; brEvent makes the same test before it moves.
    for (int32_t id : {kBrPrevious, kBrNext}) xSetCtrlState(id, gReports.count > 1 ? 0 : 2);
    xScreenStack.xRedrawDirty();
}

void brShow(int position) {
    // The position is set first because brFill and brDraw read it from gReports.
    gReports.position = position;
    reportMap().setMode(kBrMode, position);
    xMarkCtrlDirty(kBrMap);
    brFill(false);
    brRefresh(nullptr);
}

void brDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kBrMap) {
        reportMap().draw(true, x, y);
        return;
    }
    if (id != kBrFigures && id != kBrShield && id != kBrShield2) return;
    // Without a report nothing but the line saying so: no shields, no armies.
    const int slot = brSlotAt(gReports.side, gReports.position);
    if (slot < 0) return;
    const BattleReport& r = g.battleReport[slot];
    // Holds the attacker to the last side, so the shield and slot frames, which are counted from
    // the side, stay within their sets.
    const int side = std::min<int>(r.attacker, kSidesWithNeutral - 1);
    if (id != kBrFigures) {
        xDrawImageFrame(kBrShieldFrame + side, x, y);
        return;
    }
    for (int i = 0; i < 8; ++i) {
        // Two rows of four: figure 5 is drawn 49 to the right and 50 down.
        const int fx = x + (i % 4) * 49, fy = y + (i / 4) * 50;
        const int16_t what = r.figure[i] == kBrNoFigure ? kNoFigure : r.figure[i];
        drawArmyFigure(int16_t(fx), int16_t(fy), what, int16_t(side), int16_t(kBrSlotFrame + side));
    }
}

void brPressMap(const xcEvent& ev) {
    int mx = 0, my = 0, ox = 0, oy = 0;
    // The point within the map's hot area, which lies over the drawn map.
    reportMap().pixelToMapLocal(ev.localX, ev.localY, &mx, &my, &ox, &oy);
    // Answers with a position in the side's list, so it can go straight to brShow.
    const int position = nearestBattleReport(gReports.side, mx, my);
    if (position >= 0) brShow(position);
}

uint16_t brEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kBrClose) xScreenStack.xClosePopup();
            else if (ev->id == kBrPrevious && gReports.count > 1)
                brShow((gReports.position + gReports.count - 1) % gReports.count);
            else if (ev->id == kBrNext && gReports.count > 1) brShow((gReports.position + 1) % gReports.count);
            return 0;
        case xEV_HOT_PRESSED:
        // Moves within the map area are handled like presses, so the report shown follows the
        // pointer.
        case xEV_HOT_MOVED:
            if (ev->id == kBrMapArea) brPressMap(*ev);
            return 0;
        case xEV_CHECK_TOGGLED: {
            const int bit = ev->id == kBrRepelledBox ? 1 : ev->id == kBrLostBox ? 2 : ev->id == kBrHeroBox ? 4 : 0;
            uint8_t& filter = g.battleReportSide[gReports.side].filter;
            // Changes one bit and keeps the other two; an unknown box gives bit 0 and changes
            // nothing. The list on screen does not depend on the filter, so nothing is refilled.
            if (bit) filter = uint8_t(xGetCtrlCheck(ev->id) ? filter | bit : filter & ~bit);
            return 0;
        }
        default: commonScreenEvent(*ev); return 0;
    }
}

void brNotify(int32_t code) {
    if (code == 6) {
        // Code 6 sets the button states again and is not passed to the standard handler.
        brRefresh(nullptr);
        return;
    }
    standardScreenNotify(code);
}

}  // namespace

int battleReportCount(int side) {
    int n = 0;
    for (const BattleReport& r : g.battleReport) n += r.inUse && r.defender == side;
    return n;
}

int nearestBattleReport(int side, int x, int y) {
    int best = -1, bestDistance = 0, n = 0;
    for (const BattleReport& r : g.battleReport) {
        if (!r.inUse || r.defender != side) continue;
        // The distance is the larger of the two differences: from (7, 3) to a report at (10, 4) it
        // is 3, not 4.
        const int d = std::max(std::abs(x - r.x), std::abs(y - r.y));
        // The strict comparison keeps the earlier of two equally near reports.
        if (best < 0 || d < bestDistance) {
            best = n;
            bestDistance = d;
        }
        ++n;
    }
    return best;
}

bool openBattleReportsScreen() {
    const int side = g.currentSide;
    if (side < 0 || side >= kSides) return false;
    gReports = ReportsShown{};
    gReports.side = side;
    gReports.count = battleReportCount(side);
    if (gReports.count > 0) {
        const int last = g.battleReportSide[side].lastSlot;
        int position = 0, n = 0;
        for (int slot = 0; slot < kBattleReports; ++slot) {
            const BattleReport& r = g.battleReport[slot];
            if (!r.inUse || r.defender != side) continue;
            // Turns the side's last slot into a position. If that slot no longer holds a report of
            // this side, the first one is shown.
            if (slot == last) position = n;
            ++n;
        }
        gReports.position = position;
    }
    g.battleReportSide[side].unseen = 0;
    // The map is set up before the popup opens, since brDraw paints from it.
    reportMap().create(0, 0, 200, 250, &mainMapView(), true);
    reportMap().setMode(kBrMode, gReports.position);
    if (openScreenPopup(kBattleReportsLayout, brEvent, brRefresh, standardScreenCursor, brNotify, brDraw, -1, -1, 1) !=
        0)
        return false;
    xScreenStack.xDrawPopupFrame();
    brFill(true);
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

int battleReportShown() { return gReports.position; }
