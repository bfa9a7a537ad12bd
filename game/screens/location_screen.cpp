/*
 * Shows one map square in a popup and hands its commands on to other screens. One shared record,
 * gLc, holds the square and the pointer's state; openLocationScreen fills it before the popup
 * opens because the drawing, event and cursor callbacks all look the square up through it. Drawing
 * asks locationKindAt what the square reads as and passes on to the painter for a city, ruin, site
 * or open land. Clicks pass through locationCommandUsable to lcRun, which closes the popup before
 * opening the chosen screen. City, ruin and site indexes are looked up afresh when needed, not
 * kept in gLc.
 */
#include "game/screens/location_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/text_table.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/image_frame.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/markup_layout.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/effects.h"
#include "game/rules/turn_order.h"
#include "game/screens/framed_pictures.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/screen_openers.h"
#include "game/screens/turn_clock.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/side_queries.h"
#include "game/state/terrain_data.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"
#include "game/state/world_lookups.h"

namespace {

// Id 1 is the described picture and 2 to 6 are the commands. Loops and range tests run from
// kLcCityInfo to kLcVector, so the command ids must stay consecutive and in this order.
enum : int32_t { kLcDescription = 1, kLcCityInfo = 2, kLcCity = 3, kLcRuins = 4, kLcSites = 5, kLcVector = 6 };
constexpr int32_t kLcHelpLabel = 8;
// Indexed by id - kLcCityInfo, so the order must follow the command ids: command 4 takes entry 2,
// icon 13.
constexpr int kLcIcons[] = {11, 10, 13, 8, 12};  // commands 2-6
constexpr int kSiteOfferBit = 0x08;
// Pictures: the city kinds' pictures (+ kind 0-3), the capital's plaque, the
// sides' emblems (+ side), a site's city mark, and the ruin and site sheets.
constexpr int kLcCityPictureFrame = 118, kLcCapitalFrame = 189, kLcEmblemFrame = 105, kLcSiteCityFrame = 201;
constexpr int kLcRuinSheet = 79, kLcSiteSheet = 80;
constexpr int kLcEffectIncome = 10, kLcEffectSmallIncome = 19;
constexpr int kLcOwnerText = 174, kLcLevelText = 175, kLcIncomeText = 176, kLcGarrisonText = 155,
              kLcGarrisonKind = 154, kLcSearched = 164, kLcUnsearched = 165, kLcSiteState = 166, kLcNearCity = 170,
              kLcNearRuin = 171, kLcNearSite = 172, kLcGround = 173;

// The defaults stand for no square, no command lit and a popup not yet armed; opening and
// resetting both start from them.
struct LocationState {
    int x = -1, y = -1;
    bool armed = false;
    // Id of the usable command under the pointer, or 0 for none. lcCursor updates it and
    // lcDrawIcons draws that icon in state 3.
    int32_t lit = 0;
    bool open = false;
};
LocationState gLc;

// Folds every side number outside 0 to kSides - 1 into -1, so callers have one value to test
// before using it as an index or a shift.
int lcViewer() {
    const int side = TurnOrder::getCurrentSide();
    return side >= 0 && side < kSides ? side : -1;
}
const MapCell* lcCell() { return mapCellAt(gLc.x, gLc.y); }
// Checks the index against both the game's city count and the array's size, so a result of 0 or
// more can index g.City directly; -1 means no city. lcSite does the same for sites.
int lcCity() {
    const int c = findCityAt(gLc.x, gLc.y);
    return c >= 0 && c < g.nCity && c < kCities ? c : -1;
}
int lcSite() {
    const int s = findSiteAt(gLc.x, gLc.y);
    return s >= 0 && s < g.nSite && s < kSites ? s : -1;
}
// An owner of -1 would equal a viewer of -1, so the viewer has to be known valid first, as
// locationCommandUsable makes sure.
bool lcOwnCity() {
    const MapCell* c = lcCell();
    const int city = lcCity();
    return c && c->feature() == int(kFeatureCity) && city >= 0 && g.City[city].owner == lcViewer();
}
// The feature is tested along with the bit because the cell's data is read as an offer mark here
// for site squares alone.
bool lcSiteOffer() {
    const MapCell* c = lcCell();
    return c && c->feature() == int(kFeatureSite) && (c->data & kSiteOfferBit) != 0;
}

// The depth is tested first, so the top screen's id is asked for only when there is a screen.
bool lcOnTop() { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kLocationScreen; }

// --- the description ----------------------------------------------------

// The description picture's width and height while it is drawn; its texts
// keep a margin inside it.
int gLcPictureWidth = 0, gLcPictureHeight = 0;
constexpr int kLcTextMargin = 4;
// A site's lines start right of its 48-pixel picture, leaving the effect's
// words the width they need.
constexpr int kLcSiteTextX = 90;
// The lines beside the picture: a city's from 30 pixels down, 20 apart; a
// site's from 36, 15 apart. Lines that need more rows than that spacing
// gives above the description close up to 15 pixels.
constexpr int kLcCityFirstLine = 30, kLcCityLineStep = 20, kLcSiteFirstLine = 36, kLcCloseStep = 15;
// Where a city's and a site's description begin.
constexpr int kLcCityTextTop = 110, kLcSiteTextTop = 100;

// A line of the description at x (centred: around x) within the picture
// (ox its left edge), shortened after a whole word when it would pass it.
void lcText(int font, int colour, int ox, int x, int y, const std::string& s, bool centred, int second = 10) {
    xSetFont(font, int16_t(colour), int16_t(second), 0, 0);
    // Centred text spreads equally both ways, so the nearer edge limits it and the room is twice
    // the smaller side. In a picture 260 wide, text centred at 130 has 126 on each side and gets
    // 252; text left-aligned at 120 gets 260 - 120 - 4 = 136.
    const int left = x - ox - kLcTextMargin, right = gLcPictureWidth - (x - ox) - kLcTextMargin;
    xDrawTextInRoom(x, y, centred ? 2 * std::min(left, right) : right, s.c_str(), centred ? xALIGN_CENTRE : xALIGN_LEFT);
}
const char* lcT(int id, int variant) { return xTextTable.xGetText(id, variant); }

// One text of the lines beside the picture, in font 1: its colour, where it
// starts right of the lines' left edge, and a picture drawn that far right
// on its first row (0: none).
struct LcLine {
    std::string text;
    int colour = 144;
    int indent = 0;
    int frame = 0, frameIndent = 0;
};

// Lays the texts one under another from `top`, left-aligned at x, each
// wrapped between words onto the rows it needs while rows above `bottom`
// last (a row kept for every text after it); the rows are `step` apart, or
// closer when the texts need more rows than that spacing gives.
void lcLayLines(int ox, int x, int top, int bottom, int step, const std::vector<LcLine>& lines) {
    // Measured on a capital and a descender together, so that the height covers a full row.
    const int cell = xGetTextHeight("Ag", 1);
    const int room = gLcPictureWidth - (x - ox) - kLcTextMargin;
    // The last row needs only its own height, not a whole step. With 80 pixels, a row height of 12
    // and a step of 20 this gives 68 / 20 + 1 = 4 rows; at a step of 15 it gives 5. Even when no
    // row fits, the answer is 1.
    auto rowsAt = [&](int s) { return bottom - top < cell ? 1 : (bottom - top - cell) / s + 1; };
    size_t need = 0;
    // Counts the rows the texts would take with practically no row limit; an indented text has
    // less width and may wrap earlier.
    for (const LcLine& l : lines) need += xWrapTextToWidth(l.text, 1, room - l.indent, 1 << 10).size();
    // The minimum means that the step can shrink but not grow: a city's 20 becomes 15, while a
    // site's lines already stand at 15 and stay there.
    if (int(need) > rowsAt(step)) step = std::min(step, kLcCloseStep);
    // The pictures first: a descender of the row above lies over them.
    struct Row {
        int y;
        // Points into the caller's vector, which must stay unchanged until the rows are drawn at
        // the end.
        const LcLine* line;
        std::string text;
    };
    std::vector<Row> rows;
    int left = rowsAt(step), y = top;
    for (size_t i = 0; i < lines.size(); ++i) {
        const LcLine& l = lines[i];
        // Holds back one row for each later text but grants this one at least one. With 5 rows
        // left and 3 texts, the first may take 5 - 2 = 3. When there are more texts than rows,
        // each still gets its row and the last ones run past the bottom.
        const int most = std::max(1, left - int(lines.size() - i - 1));
        if (l.frame) xDrawImageFrame(l.frame, x + l.frameIndent, y);
        for (const std::string& row : xWrapTextToWidth(l.text, 1, room - l.indent, most)) {
            rows.push_back({y, &l, row});
            y += step;
            --left;
        }
    }
    for (const Row& r : rows) lcText(1, r.line->colour, ox, x + r.line->indent, r.y, r.text, false);
}

// The bottom of the lines: the description's top, or the picture's foot
// when there is no description.
int lcLinesBottom(int oy, int textTop, bool described) {
    return !described ? oy + gLcPictureHeight - kLcTextMargin : oy + textTop;
}

// Needs a valid city index. lcDraw gets one because locationKindAt answers City only after the
// same range checks that lcCity makes.
void lcDrawCity(int ox, int oy, int city) {
    const CityRecord& c = g.City[city];
    const int owner = c.owner;
    xDrawImageFrame(kLcCityPictureFrame + (c.kind & 3), ox + 12, oy + 26);
    // The plaque goes to the first side in play that has its capital here, and bears that side's
    // emblem, which need not be the present owner's. The loop stops there, so two plaques cannot
    // overlap.
    for (int side = 0; side < kSides; ++side) {
        if (g.Side[side].capital != city || !sideInPlay(side)) continue;
        xDrawImageFrame(kLcCapitalFrame, ox + 22, oy + 60);
        xDrawImageFrame(kLcEmblemFrame + side, ox + 35, oy + 84);
        break;
    }
    // Neutral counts as a known owner. For any other number the name falls back to colour 35 and
    // both the emblems and the holder's line are left out, since g.Side cannot be indexed with it.
    const bool ownerKnown = owner >= 0 && owner < kSidesWithNeutral;
    if (ownerKnown)
        lcText(3, g.Side[owner].const238, ox, ox + 130, oy + 2, rec::nameOf(c.name), true, g.Side[owner].const240);
    else
        lcText(3, 35, ox, ox + 130, oy + 2, rec::nameOf(c.name), true);
    // The holder, the city's kind and level, its income and, with the
    // option, its garrison: each whole, a long one over two rows.
    std::vector<LcLine> lines;
    if (ownerKnown) {
        xDrawImageFrame(kLcEmblemFrame + owner, ox + 2, oy + 6);
        xDrawImageFrame(kLcEmblemFrame + owner, ox + 247, oy + 6);
        lines.push_back({formatTextName(lcT(kLcOwnerText, 0), rec::nameOf(g.Side[owner].name).c_str())});
    }
    // The mask keeps the name's index within four entries, while the number printed below is the
    // unmasked status. A status below 1 takes the wording without a number.
    const std::string kind = rec::nameOf(g.cityType[c.kind & 3].levelName[c.status & 3]);
    lines.push_back({c.status < 1 ? formatTextName(lcT(kLcLevelText, 0), kind.c_str())
                                  : formatTextFields(lcT(kLcLevelText, 1), {kind, long(c.status)})});
    // Adds up what the sites serving this city bring while their state is 0: opcode 10 gives its
    // operand, opcode 19 a fixed 2. One site of each, with an operand of 5, makes 7. The sum is
    // shown as a field of its own beside c.income, and a sum of 0 selects the wording without it.
    long bonus = 0;
    for (int s = 0; s < g.nSite && s < kSites; ++s) {
        if (findSiteCity(s) != city || g.Site[s].state != 0) continue;
        const EffectRecord& e = g.siteType[g.Site[s].kind & 7].effect;
        if (e.opcode == kLcEffectIncome) bonus += e.operand1;
        if (e.opcode == kLcEffectSmallIncome) bonus += 2;
    }
    const std::string income = formatGold(c.income);
    lines.push_back({bonus ? formatTextFields(lcT(kLcIncomeText, 1), {income, std::string(formatGold(bonus))})
                           : formatTextName(lcT(kLcIncomeText, 0), income.c_str())});
    // The garrison line appears only with this option bit set. A count of 0 has its own wording;
    // otherwise incomeValue, zero or not, picks the word for the garrison's kind.
    if (g.Options.byte[7] & 0x80) {
        const int count = c.extra169;
        lines.push_back({count ? formatTextFields(lcT(kLcGarrisonText, 1),
                                                  {long(count), std::string(lcT(kLcGarrisonKind, c.incomeValue ? 1 : 0))})
                               : std::string(lcT(kLcGarrisonText, 0))});
    }
    // With a description the lines have from 30 to 110, which is 80 pixels; without one they may
    // run down to the picture's foot.
    lcLayLines(ox, ox + 120, oy + kLcCityFirstLine, lcLinesBottom(oy, kLcCityTextTop, !rec::nameOf(c.text).empty()), kLcCityLineStep, lines);
    xDrawMarkupText(ox + 8, oy + kLcCityTextTop, 244, 50, rec::nameOf(c.text).c_str(), 1, 144, 10, 0, 0);
}

// Uses the index unchecked: lcDraw comes here only after locationKindAt has found the ruin in
// range and known to the viewer.
void lcDrawRuin(int ox, int oy, int ruin) {
    const RuinRecord& r = g.Ruin[ruin];
    // Nine pieces of the kind's cell, then its front parts unless a searched
    // ruin of this kind leaves them out.
    const int kind = r.kind & 7;
    // Source and target offsets of a three by three grid. A kind's cell is 87 wide in the sheet,
    // so the middle column of kind 2 starts at 174 + 14 = 188.
    const int sx[3] = {1, 14, 63}, w[3] = {12, 48, 24}, dx[3] = {20, 32, 80};
    const int sy[3] = {1, 20, 69}, h[3] = {18, 48, 20}, dy[3] = {30, 48, 96};
    // The front parts are left out only when the ruin is searched and its kind has mapFlag set;
    // either one alone still draws them.
    const bool front = !(r.searched && g.ruinType[kind].mapFlag);
    for (int pass = 0; pass < (front ? 2 : 1); ++pass) {
        // The sheet's rows are 89 apart: unsearched at 0, searched at 89, front parts at 178. The
        // front pass must come second, as it is laid over the first.
        const int row = pass == 0 ? 89 * (r.searched ? 1 : 0) : 178;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                xTransBmap(kLcRuinSheet, 87 * kind + sx[i], row + sy[j], w[i], h[j], ox + dx[i], oy + dy[j]);
    }
    lcText(2, 35, ox, ox + 130, oy + 2, rec::nameOf(r.name), true);
    lcText(1, 144, ox, ox + 120, oy + 50, lcT(r.searched ? kLcSearched : kLcUnsearched, 0), false);
    xDrawMarkupText(ox + 8, oy + 108, 244, 50, rec::nameOf(r.text).c_str(), 1, 144, 10, 0, 0);
}

void lcDrawSite(int ox, int oy, int site) {
    const SiteRecord& s = g.Site[site];
    const SiteType& type = g.siteType[s.kind & 7];
    // One 48-pixel column for each kind; any state other than 0 takes the picture 192 pixels
    // further down.
    xTransBmap(kLcSiteSheet, 48 * (s.kind & 7), s.state != 0 ? 192 : 0, 48, 48, ox + 32, oy + 40);
    lcText(2, 35, ox, ox + 130, oy + 2, rec::nameOf(s.name), true);
    // The state, the effect and the city the site serves run down from the
    // picture's top, each whole while the rows above the description (or
    // the picture's foot, when the site has none) last.
    std::vector<LcLine> lines{{lcT(kLcSiteState, s.state != 0 ? 0 : type.flagA ? 1 : 2)}};
    char effect[96] = {};
    // A kind without an effect, or one whose effect yields no text, adds no line, so no empty row
    // is left among the others.
    if (type.effect.opcode && getEffectText(type.effect, true, effect, sizeof effect) > 0) lines.push_back({effect});
    // The city's mark stands 30 pixels right of the lines' edge and its name 50, which leaves 20
    // pixels for the mark.
    const int city = findSiteCity(site);
    if (city >= 0 && city < g.nCity && city < kCities)
        lines.push_back({rec::nameOf(g.City[city].name), 140, 50, kLcSiteCityFrame, 30});
    lcLayLines(ox, ox + kLcSiteTextX, oy + kLcSiteFirstLine, lcLinesBottom(oy, kLcSiteTextTop, !rec::nameOf(s.text).empty()), kLcCloseStep,
               lines);
    xDrawMarkupText(ox + 8, oy + kLcSiteTextTop, 244, 56, rec::nameOf(s.text).c_str(), 1, 144, 10, 0, 0);
}

void lcDrawLand(int ox, int oy, const MapCell& cell) {
    // Starts zeroed, so the title is empty rather than stray bytes should the read fill nothing
    // in.
    AreaRecord area{};
    readAreaRecord(cell.area(), area);
    lcText(2, 35, ox, ox + 130, oy + 5, rec::nameOf(area.name), true);
    // An index of 0 or more takes the wording with a name, a negative one the wording for nothing
    // found. The callers check the array's bounds themselves before they fetch the name.
    auto near = [&](int text, int found, const char* name, int y) {
        lcText(1, 92, ox, ox + 130, oy + y, found >= 0 ? formatTextName(lcT(text, 1), name) : std::string(lcT(text, 0)),
               true, 0);
    };
    const int city = findNearestCity(gLc.x, gLc.y, 9, true);
    near(kLcNearCity, city, city >= 0 && city < kCities ? g.City[city].name : "", 50);
    const int ruin = findNearestRuin(gLc.x, gLc.y, true);
    near(kLcNearRuin, ruin, ruin >= 0 && ruin < kRuins ? g.Ruin[ruin].name : "", 70);
    const int site = findNearestSite(gLc.x, gLc.y, true);
    near(kLcNearSite, site, site >= 0 && site < kSites ? g.Site[site].name : "", 90);
    const int t = cell.terrain();
    // Stays null for a terrain number outside the loaded table. The tests on moveClass are then
    // skipped and the line is built with an empty name and a move value of 0.
    const TerrainRecord* tr = t < gTerrainTable.typeCount && t < kTerrainTypes ? &gTerrainTable.type[t] : nullptr;
    const std::string name = tr ? rec::nameOf(tr->name) : "";
    const int move = tr ? tr->moveValue : 0;
    std::string line;
    int colour = 15;
    // The order decides what is named: a road hides the terrain beneath it, and move classes 1, 5
    // and 4 come before an overlay.
    if (cell.feature() == int(kFeatureRoad)) {
        line = lcT(kLcGround, 1);
    } else if (tr && tr->moveClass == 1) {
        // The colour changes at 4: a move value of 3 is drawn in 43, a value of 4 in 70.
        colour = move < 4 ? 43 : 70;
        line = formatTextNumber(lcT(kLcGround, 2), move);
    } else if (tr && tr->moveClass == 5) {
        colour = 13;
        line = lcT(kLcGround, 3);
    } else if (tr && tr->moveClass == 4) {
        colour = 72;
        line = lcT(kLcGround, 4);
    } else if (cell.overlayKind() != 0) {
        colour = 59;
        // An overlay raises the figure shown by one, so terrain with a move value of 2 reads 3
        // here.
        line = formatTextFields(lcT(kLcGround, 5), {name, long(move + 1)});
    } else {
        line = formatTextFields(lcT(kLcGround, 0), {name, long(move)});
    }
    lcText(4, colour, ox, ox + 130, oy + 120, line, true);
}

// Painting is skipped while another screen lies on top, as the icons would land over it; lcNotify
// paints them again once the popup is uncovered.
void lcDrawIcons() {
    if (!lcOnTop()) return;
    for (int id = kLcCityInfo; id <= kLcVector; ++id) {
        xcScreenElement* e = xScreenStack.xFindCtrl(id);
        if (e) drawIconButton(kLcIcons[id - kLcCityInfo], e->xLeft(), e->xTop(), id == gLc.lit ? 3 : 0, id);
    }
}

void lcDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id != kLcDescription) return;
    const MapCell* cell = lcCell();
    if (!cell) return;
    // The description's words stay inside its picture, whatever the names.
    const xcScreenElement* frame = xScreenStack.xFindCtrl(kLcDescription);
    // Holds for the rest of the function, so it covers whichever painter runs below.
    const xcTextClip clip(x, y, frame ? frame->width : 0, frame ? frame->height : 0);
    // Must be set before a painter runs, because lcText, lcLayLines and lcLinesBottom measure
    // their room from these two.
    gLcPictureWidth = frame ? frame->width : 0;
    gLcPictureHeight = frame ? frame->height : 0;
    switch (locationKindAt(gLc.x, gLc.y, lcViewer())) {
        case LocationKind::City: lcDrawCity(x, y, lcCity()); break;
        case LocationKind::Ruin: lcDrawRuin(x, y, findRuinAt(gLc.x, gLc.y)); break;
        case LocationKind::Site: lcDrawSite(x, y, lcSite()); break;
        case LocationKind::Land: lcDrawLand(x, y, *cell); break;
    }
}

void lcRefresh(xcScreen*) {
    // State 0 enables a command and 2 disables it.
    for (int id = kLcCityInfo; id <= kLcVector; ++id) xSetCtrlState(id, locationCommandUsable(id) ? 0 : 2);
    lcDrawIcons();
}

// Expects a command already found usable; both callers test that first.
void lcRun(int32_t id) {
    // The square and both tests are taken before the popup closes, so the screen opened next does
    // not depend on gLc outliving the popup.
    const OpenerPlace at{-1, -1, gLc.x, gLc.y};
    const bool ownCity = lcOwnCity(), offer = lcSiteOffer();
    xScreenStack.xClosePopup();
    switch (id) {
        case kLcCityInfo:
            // The two cases exclude each other, since one needs a city square and the other a site
            // square.
            if (ownCity) openScreenByTable(kSlotCityInformation, at);
            else if (offer) openScreenByTable(kSlotSiteOffer, at);
            break;
        case kLcCity: openScreenByTable(kSlotCityScreen, at); break;
        case kLcRuins: openScreenByTable(kSlotRuinReport, at); break;
        case kLcSites: openScreenByTable(kSlotSiteInfo, at); break;
        case kLcVector: openScreenByTable(kSlotVectoringOverview, at); break;
        default: break;
    }
}

// Handles releases reported as outside the controls. The control is looked up again from the
// point, so a release that still falls on a usable command runs it.
void lcRelease(int x, int y) {
    if (!gLc.armed) {
        gLc.armed = true;
        return;
    }
    const int32_t id = xGetCtrlAt(x, y, 2);
    if (id >= kLcCityInfo && id <= kLcVector && locationCommandUsable(id)) lcRun(id);
    else xScreenStack.xClosePopup();
}

uint16_t lcEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_POINTER_MOVED:
            gLc.armed = true;
            lcDrawIcons();
            return 0;
        case xEV_HOT_MOVED: gLc.armed = true; return 0;
        case xEV_KEY:
            if (ev->id == 19) commonScreenEvent(*ev, kScreenshotStep);
            else xScreenStack.xClosePopup();
            return 0;
        case xEV_HOT_RELEASED:
            // Unlike lcRelease, a release on a control that is not a usable command leaves the
            // popup open.
            if (!gLc.armed) gLc.armed = true;
            else if (ev->id >= kLcCityInfo && ev->id <= kLcVector && locationCommandUsable(ev->id)) lcRun(ev->id);
            return 0;
        case xEV_LEFT_OUTSIDE:
        case xEV_RIGHT_OUTSIDE:
            if (ev->value == 0) lcRelease(ev->x, ev->y);
            return 0;
        default: commonScreenEvent(*ev, kTickStep); return 0;
    }
}

void lcCursor(int32_t x, int32_t y, int32_t modifiers) {
    // The turn timer's cursor comes first; while it shows, neither the help line nor the lit icon
    // is updated.
    if (setTurnTimerCursor()) return;
    screenCursor(x, y, modifiers);
    const int32_t id = xGetCtrlAt(x, y, 0);
    const bool usable = id >= kLcCityInfo && id <= kLcVector && locationCommandUsable(id);
    const int32_t lit = usable ? id : 0;
    char title[32] = {}, text[64] = {};
    // The cast yields null both for no element and for one that is not a control, and the text
    // then stays empty.
    if (auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id)); c && id != 0) c->xGetHelpText(title, text);
    xSetLabelStyle(kLcHelpLabel, usable ? 15 : 144, 10, -1);
    xSetCtrlText(kLcHelpLabel, id ? text : "");
    // Repaints the icons only when the lit command changes, not at every call with the pointer
    // resting on the same one.
    if (lit != gLc.lit) {
        gLc.lit = lit;
        lcDrawIcons();
    }
    xScreenStack.xRedrawDirty();
}

void lcNotify(int32_t code) {
    if (code == xNOTIFY_CLOSED) gLc.open = false;
    standardScreenNotify(code);
    // Comes after the standard handling. While the popup was covered lcDrawIcons did nothing, so
    // the icons have to be painted again here.
    if (code == xNOTIFY_UNCOVERED || code == xNOTIFY_LOADED) lcDrawIcons();
}

}  // namespace

// An index out of range reads as land, so City, Ruin or Site promises the painters an index they
// can use unchecked.
LocationKind locationKindAt(int x, int y, int viewer) {
    const MapCell* cell = mapCellAt(x, y);
    if (!cell) return LocationKind::Land;
    switch (cell->feature()) {
        case int(kFeatureCity): {
            const int c = findCityAt(x, y);
            return c >= 0 && c < g.nCity && c < kCities ? LocationKind::City : LocationKind::Land;
        }
        case int(kFeatureRuin): {
            const int r = findRuinAt(x, y);
            // knownBy holds one bit for each side: side 3 tests 1 << 3 = 8. The viewer's range is
            // checked before the shift, so a viewer of -1 sees every ruin as land.
            const bool known = viewer >= 0 && viewer < kSides && r >= 0 && r < g.nRuin && r < kRuins &&
                               (g.Ruin[r].knownBy & (1u << viewer));
            return known ? LocationKind::Ruin : LocationKind::Land;
        }
        case int(kFeatureSite): {
            const int s = findSiteAt(x, y);
            return s >= 0 && s < g.nSite && s < kSites ? LocationKind::Site : LocationKind::Land;
        }
        default: return LocationKind::Land;
    }
}

bool locationCommandUsable(int32_t id) {
    if (TurnOrder::isLocked()) return false;
    const int v = lcViewer();
    if (v < 0) return false;
    // Recounts before gTally is read, so the city limits below go by the present owners, not an
    // earlier count.
    countCitiesPerSide();
    const int cities = gTally.cities[v];
    const MapCell* cell = lcCell();
    const int feature = cell ? cell->feature() : 0;
    switch (id) {
        case kLcCity: return cities >= 1 && lcOwnCity() && hasScreenOpener(kSlotCityScreen);
        case kLcVector: return cities >= 2 && lcOwnCity() && hasScreenOpener(kSlotVectoringOverview);
        case kLcRuins: return g.nRuin > 0 && feature == int(kFeatureRuin) && hasScreenOpener(kSlotRuinReport);
        case kLcSites: return g.nSite > 0 && feature == int(kFeatureSite) && hasScreenOpener(kSlotSiteInfo);
        case kLcCityInfo:
            // The city minimum applies to a site's offer too: a side without a city cannot open
            // one. In each case a slot without a registered opener keeps the command disabled.
            return cities >= 1 && ((lcOwnCity() && hasScreenOpener(kSlotCityInformation)) ||
                                   (lcSiteOffer() && hasScreenOpener(kSlotSiteOffer)));
        default: return false;
    }
}

bool locationScreenArmed() { return gLc.armed; }

bool openLocationScreen(int px, int py, int x, int y) {
    // A square off the map is refused before gLc is touched.
    if (!mapCellAt(x, y)) return false;
    // Kept so that a failed opening puts back the earlier square and pointer state.
    const LocationState before = gLc;
    gLc = LocationState{};
    // Set before the popup opens, because the callbacks handed over below read the square from
    // gLc.
    gLc.x = x;
    gLc.y = y;
    if (openScreenPopup(kLocationLayout, lcEvent, lcRefresh, lcCursor, lcNotify, lcDraw, px, py) != 0) {
        gLc = before;
        return false;
    }
    gLc.open = true;
    xSetCtrlText(kLcHelpLabel, "");
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    // Painted last, over the page just redrawn.
    lcDrawIcons();
    return true;
}

// Clears the record only; it does not close a popup that is still on the screen.
void resetLocationScreen() { gLc = LocationState{}; }
