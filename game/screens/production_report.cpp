/*
 * Pages through the current side's production entries, five rows at a time, beside a report map.
 * The page number is the only state kept here; count, pages and texts are worked out from the game
 * record on each use. A page change sets the number, rewrites the row texts and marks the figures
 * dirty, and prDraw then paints the map and figures from the same page number. Text and figure
 * thus have to compute the entry index in the same way.
 */
#include "game/screens/production_report.h"

#include <algorithm>
#include <string>

#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/army_figure.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/screens/reports_menu.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"

namespace {

enum : int32_t {
    kPrMap = 1, kPrClose = 2, kPrRows = 3, kPrReports = 4, kPrCount = 5, kPrPrevious = 6, kPrNext = 7, kPrPage = 8,
    kPrFigure = 9, kPrNumber = 14, kPrLine = 19, kPrLineGoesOn = 24,
};
constexpr int kPrRowsPerPage = 5;
constexpr int kPrMode = 6;
constexpr int kPrCountText = 167, kPrLineText = 168, kPrPageText = 9;
constexpr int kPrBack = 34;

int gPrPage = 0;

// Clamped to the table's size, so an index below this count stays inside the entry array.
int prCount() { return std::clamp<int>(g.ProductionReport.count, 0, kProductionEntries); }
int prPages() {
    // Index of the last page. 5 entries give 4 / 5 = 0 and one page, 6 give 1 and two pages. With
    // no entries, -1 / 5 truncates to 0, so an empty report still has one page.
    const int last = (prCount() - 1) / kPrRowsPerPage;
    return last > 0 ? last + 1 : 1;
}
int prSide() { return std::clamp<int>(g.currentSide, 0, kSides - 1); }
// Bounded by the cities in play as well as the array size, so a stale or negative city number
// gives an empty name instead of a bad read.
bool prCity(int city) { return city >= 0 && city < std::min<int>(g.nCity, kCities); }
std::string prCityName(int city) { return prCity(city) ? rec::nameOf(g.City[city].name) : std::string(); }

std::string prLine(const ProductionEntry& e) {
    const std::string name = prCityName(e.city);
    // Text 3 names one city and serves entries without a valid second city or with a kind past the
    // last known one. This test comes first, so below it the kind can serve as the text number and
    // both names exist.
    if (e.otherCity < 0 || !prCity(e.otherCity) || e.kind > kSentByVector)
        return formatTextName(xTextTable.xGetText(kPrLineText, 3), name.c_str());
    if (e.kind == kProducedHere) return formatTextName(xTextTable.xGetText(kPrLineText, 0), name.c_str());
    return formatTextFields(xTextTable.xGetText(kPrLineText, e.kind), {name, prCityName(e.otherCity)});
}

// full also rewrites the total and marks the row area, which do not change from page to page;
// prShowPage leaves them out.
void prFill(bool full) {
    if (full) {
        xMarkCtrlDirty(kPrRows);
        xSetCtrlText(kPrCount,
                     formatTextNumber(xTextTable.xGetText(kPrCountText, prCount() == 1 ? 0 : 1), prCount()).c_str());
    }
    for (int r = 0; r < kPrRowsPerPage; ++r) {
        // Row 2 of page 1 is entry 1 * 5 + 2 = 7, shown with the number 8.
        const int e = gPrPage * kPrRowsPerPage + r;
        xMarkCtrlDirty(kPrFigure + r);
        // Rows past the end are blanked, or a short last page would keep the texts of the page
        // before it.
        if (e >= prCount()) {
            xSetCtrlText(kPrNumber + r, "");
            xSetCtrlTextOver({kPrLine + r, kPrLineGoesOn + r}, "");
            continue;
        }
        xSetCtrlText(kPrNumber + r, (std::to_string(e + 1) + ".").c_str());
        // Both cities whole: a long line goes on below.
        xSetCtrlTextOver({kPrLine + r, kPrLineGoesOn + r}, prLine(g.ProductionReport.entry[e]).c_str());
    }
    xSetCtrlText(kPrPage, formatTextNumbers(xTextTable.xGetText(kPrPageText, 0), {gPrPage + 1, prPages()}).c_str());
}

void prRefresh(xcScreen*) {
    for (int32_t id : {kPrPrevious, kPrNext}) xSetCtrlState(id, prCount() < 2 ? 2 : 0);
    for (int32_t id : {kPrReports, kPrClose}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

// The page is not checked here; the callers wrap it into range first.
void prShowPage(int page) {
    gPrPage = page;
    prFill(false);
    prRefresh(nullptr);
}

void prDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kPrMap) {
        reportMap().draw(true, x, y);
        return;
    }
    // Ids 9 to 13 are the five figures; any other control draws nothing.
    if (id < kPrFigure || id >= kPrFigure + kPrRowsPerPage) return;
    const int e = gPrPage * kPrRowsPerPage + (id - kPrFigure);
    const int side = prSide();
    // The army type is cut to its low four bits. An empty row gets its 48 by 48 background back,
    // which removes a figure left from the previous page.
    if (e < prCount())
        drawArmyFigure(int16_t(x), int16_t(y), int16_t(g.ProductionReport.entry[e].armyType & 15), int16_t(side),
                       int16_t(kPrBack + side));
    else
        xScreenStack.xRestoreArea(x, y, 48, 48);
}

uint16_t prEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED) {
        switch (ev->id) {
            case kPrClose: xScreenStack.xClosePopup(); break;
            case kPrReports: openReportsMenuScreen(ev->x, ev->y, false); break;
            // From the first page this wraps to the last: 12 entries give 11 / 5 = 2.
            case kPrPrevious: prShowPage(gPrPage > 0 ? gPrPage - 1 : std::max((prCount() - 1) / kPrRowsPerPage, 0)); break;
            // Wraps forward by remainder: with three pages, page 2 leads to 3 % 3 = 0.
            case kPrNext: prShowPage((gPrPage + 1) % prPages()); break;
            default: break;
        }
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

void prNotify(int32_t code) {
    if (code == 6) {
        prRefresh(nullptr);
        return;
    }
    standardScreenNotify(code);
}

}  // namespace

bool openProductionReportScreen() {
    // The page and the map are set up before the popup opens because prDraw uses both.
    gPrPage = 0;
    reportMap().create(0, 0, 200, 250, &mainMapView(), true);
    reportMap().setMode(kPrMode, -1);
    if (openScreenPopup(kProductionReportLayout, prEvent, prRefresh, standardScreenCursor, prNotify, prDraw, -1, -1, 1) !=
        0)
        return false;
    prFill(true);
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

int productionReportPage() { return gPrPage; }
int productionReportPages() { return prPages(); }
