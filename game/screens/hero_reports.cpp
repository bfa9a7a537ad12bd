/*
 * Builds three popups that show parts of the game record: a table of heroes, a page on one hero
 * set of a side, and a grouped list of a side's army types. Each open function sets that popup's
 * file-level state, opens the popup through openReport and then fills its controls. From then on
 * the event handler changes the state, refills the texts and asks the screen stack to refresh and
 * repaint, while the refresh callback sets which controls are usable and the draw callback paints
 * pictures from the same state. The two list builders leave the popup state alone and write into
 * the caller's array.
 */
#include "game/screens/hero_reports.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/image_frame.h"
#include "engine/gfx/primitives.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/list_control.h"
#include "engine/ui/screen_stack.h"
#include "game/map/army_figure.h"
#include "game/rules/effects.h"
#include "game/rules/battle.h"
#include "game/rules/hero_levels.h"
#include "game/screens/army_info.h"
#include "game/screens/boxes.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/status_line.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kTextColour = 15, kDimColour = 86, kValueColour = 144, kHeadingColour = 13;
constexpr int kFirstSideTabImage = 17;
constexpr int kMaleFigureBase = 16;
constexpr int kFigureStyleBase = 34;

// Limits the stored army count to the slots of g.Army, so a loop bounded by it stays inside the
// array whatever the record holds. The loops here start at 1 and so pass over slot 0.
int reportUsedArmies() { return g.nArmy < kArmySlots ? g.nArmy : kArmySlots; }

bool sidePresent(int side) { return side >= 0 && side < kSides && g.Side[side].present; }

// Takes the current side when present, else the lowest-numbered present one. With no side present
// it still gives 0, so the result can index the side tables.
int firstShownSide() {
    const int s = g.currentSide;
    if (sidePresent(s)) return s;
    for (int k = 0; k < kSides; ++k)
        if (sidePresent(k)) return k;
    return 0;
}

// The square of an army the report may show: its own, or for one in transit
// the city it goes to; false when none.
bool reportSquare(const ArmyRecord& a, int& x, int& y) {
    // A negative x marks an army that stands on no square, which sends the lookup to its transit
    // city.
    if (a.x >= 0) {
        x = a.x, y = a.y;
        return true;
    }
    const int city = a.transitCity;
    if (city >= g.nCity || city >= kCities) return false;
    x = g.City[city].x, y = g.City[city].y;
    return true;
}

// An army in transit is judged by the square of the city it goes to. Each map test counts only
// while its option is on, so with both off every army with a square on the map is seen.
bool seenBy(int side, const ArmyRecord& a) {
    int x, y;
    if (!reportSquare(a, x, y)) return false;
    const MapCell* c = mapCellAt(x, y);
    if (!c) return false;
    if (hiddenMapOn() && !c->exploredBy(side)) return false;
    if (fogOn() && c->fogged()) return false;
    return true;
}

// --- hero report ---

enum : int32_t { kHrOwn = 12, kHrAll = 13, kHrFirstName = 14, kHrFirstLevel = 20, kHrFirstExperience = 26,
                 kHrFirstNext = 32, kHrClose = 38, kHrSlider = 39, kHrFirstButton = 40, kHrOwnCount = 46,
                 kHrAllCount = 47, kHrFirstPicture = 2 };
constexpr int kHeroRowsShown = 6;
constexpr int kEmptyRowImage = 42, kRowBackImage = 43;

// Entries 0 to count - 1 of rows are filled, and first is the entry on the top screen row. Own
// heroes number at most six, so first only leaves 0 in the list of all heroes.
struct HeroReportState {
    bool all = false;
    int first = 0;
    int count = 0;
    HeroReportRow rows[kAllHeroRows];
};
HeroReportState gReport;

// Turns a screen row into a list entry, or null past the end. With 8 entries and first at 2,
// screen row 5 gives entry 7, the last one; with 4 entries and first at 0, screen row 4 gives
// null. Callers keep m from being negative.
const HeroReportRow* shownRow(int m) {
    const int i = gReport.first + m;
    return m < kHeroRowsShown && i < gReport.count ? &gReport.rows[i] : nullptr;
}

// A negative side counts the heroes of every side. This goes straight through the armies without
// the sight test and row limits of listHeroReportRows, so a total can be higher than the number of
// rows listed.
int countHeroes(int side) {
    int n = 0;
    for (int a = 1; a < reportUsedArmies(); ++a)
        n += g.Army[a].inUse() && g.Army[a].isHero() && (side < 0 || g.Army[a].owner() == side);
    return n;
}

// Writes the totals and the six text rows from gReport.first on. It does not touch the pictures,
// so a caller that changes the rows while the popup is open must repaint as well.
void fillHeroReport() {
    const int own = countHeroes(g.currentSide), all = countHeroes(-1);
    // The variants of text 278 go in pairs, one hero and several: 0 and 1 for the side's own, 2
    // and 3 for all. A total of zero takes the form for several.
    xSetCtrlText(kHrOwnCount, formatTextNumber(xTextTable.xGetText(278, own == 1 ? 0 : 1), own).c_str());
    xSetCtrlText(kHrAllCount, formatTextNumber(xTextTable.xGetText(278, all == 1 ? 2 : 3), all).c_str());
    xSetRadioOn(gReport.all ? kHrAll : kHrOwn);
    for (int m = 0; m < kHeroRowsShown; ++m) {
        const HeroReportRow* r = shownRow(m);
        if (!r) {
            // Rows past the end are blanked, else the texts of a longer list would stay when a
            // shorter one replaces it.
            for (int32_t id : {kHrFirstName, kHrFirstLevel, kHrFirstExperience, kHrFirstNext}) xSetCtrlText(id + m, "");
            continue;
        }
        const HeroSetRecord* set = heroSetOfArmy(r->army);
        // Levels count from 0 in the record and from 1 on the screen: a stored 2 reads title 2 and
        // is shown as (3). Without a hero set the title stays empty and only the number is shown.
        const std::string title = set ? rec::nameOf(set->levelTitle[r->female ? 1 : 0][r->level]) : std::string();
        xSetCtrlText(kHrFirstName + m, rec::nameOf(r->name).c_str());
        xSetCtrlText(kHrFirstLevel + m, (title + " (" + std::to_string(r->level + 1) + ")").c_str());
        xSetCtrlText(kHrFirstExperience + m, std::to_string(r->experience).c_str());
        xSetCtrlText(kHrFirstNext + m, r->nextThreshold < 0 ? "" : std::to_string(r->nextThreshold).c_str());
    }
}

// Lists the rows afresh and goes back to the top, since an old scroll position means nothing in a
// new list.
void rebuildHeroReport() {
    gReport.first = 0;
    gReport.count = listHeroReportRows(g.currentSide, gReport.all, gReport.rows);
    if (gReport.all && gReport.count > kHeroRowsShown) {
        // The slider's value is the entry on the top row, so it ends where the last six fill the
        // screen: 20 entries give 0 to 14, and 14 shows entries 14 to 19.
        xSetSliderRange(kHrSlider, 0, gReport.count - kHeroRowsShown);
        xSetSliderPos(kHrSlider, 0);
    }
    fillHeroReport();
}

void heroReportRefresh(xcScreen*) {
    // State 0 leaves a control usable and 2 turns it off, so the button of an empty row does not
    // answer.
    for (int m = 0; m < kHeroRowsShown; ++m) xSetCtrlState(kHrFirstButton + m, shownRow(m) ? 0 : 2);
    if (gReport.all && gReport.count > kHeroRowsShown) xEnableSlider(kHrSlider);
    else xDisableSlider(kHrSlider);
    for (int32_t id : {kHrOwn, kHrAll, kHrClose}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

// The picture's control id gives the screen row, and the entry is looked up at drawing time, so a
// repaint after scrolling shows the new heroes.
void heroReportDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    const int m = id - kHrFirstPicture;
    if (m < 0 || m >= kHeroRowsShown) return;
    const HeroReportRow* r = shownRow(m);
    if (!r || r->side < 0 || r->side >= kSides) {
        xDrawImageFrame(kEmptyRowImage, x, y);
        return;
    }
    // The hero's figure from its set's picture, in the side's strip, on the
    // side's row back.
    const int hero = r->hero >= 0 && r->hero < kHeroes ? r->hero : 0;
    // The man's and the woman's figure of a set lie next to each other: set 3 gives 16 + 6 = 22
    // for a man and 23 for a woman.
    const int figure = kMaleFigureBase + 2 * g.Hero[hero].heroSet() + r->female;
    drawArmyFigure(int16_t(x), int16_t(y), int16_t(figure), r->side, int16_t(kRowBackImage + r->side));
}

uint16_t heroReportEvent(xcEvent* ev) {
    if ((ev->type == xEV_RADIO_CHOSEN || ev->type == xEV_ACTIVATED) && (ev->id == kHrOwn || ev->id == kHrAll)) {
        const bool all = ev->id == kHrAll;
        // Either event type may bring the choice, so the rebuild happens only when the choice
        // differs from what is shown; a repeat keeps the scroll position.
        if (all != gReport.all) {
            gReport.all = all;
            rebuildHeroReport();
            xScreenStack.xRefresh();
            xScreenStack.xRepaint();  // the rows' pictures
        }
        return 0;
    }
    if (ev->type == xEV_SLIDER && ev->id == kHrSlider) {
        // The inner max keeps the upper bound from falling below 0 when fewer than six rows are
        // listed, as std::clamp needs its bounds in order.
        gReport.first = std::clamp<int>(ev->value, 0, std::max(0, gReport.count - kHeroRowsShown));
        fillHeroReport();
        xScreenStack.xRefresh();
        xScreenStack.xRepaint();  // the rows' pictures
        return 0;
    }
    if ((ev->type == xEV_ACTIVATED || ev->type == xEV_HELP) && ev->id >= kHrFirstButton &&
        ev->id < kHrFirstButton + kHeroRowsShown) {
        // An empty row gives null and opens nothing, but the event still counts as handled.
        if (const HeroReportRow* r = shownRow(ev->id - kHrFirstButton)) showArmyTypeOfArmy(ev->x, ev->y, r->army);
        return 0;
    }
    if (ev->type == xEV_ACTIVATED && ev->id == kHrClose) {
        xScreenStack.xClosePopup();
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

// --- side tabs (both type reports) ---

void drawSideTab(int side, int shown, int32_t x, int32_t y) {
    xDrawImageFrame(kFirstSideTabImage + side, x + 1, y + 1);
    // Only the shown side's tab gets the frame, four lines from (x, y) to (x + 32, y + 37) round
    // the image, which sits one pixel in.
    if (side != shown) return;
    xDrawLine(x, y, x + 32, y, kTextColour);
    xDrawLine(x, y + 37, x + 32, y + 37, kTextColour);
    xDrawLine(x, y, x, y + 37, kTextColour);
    xDrawLine(x + 32, y, x + 32, y + 37, kTextColour);
}

// --- hero-type report ---

enum : int32_t { kHtClose = 2, kHtMale = 5, kHtFemale = 6, kHtFirstName = 7, kHtFirstTabPicture = 11,
                 kHtFirstSideTab = 19, kHtFirstSetTab = 27, kHtFirstBadge = 35, kHtLevels = 41, kHtAbilities = 42 };
// The two tables are drawn on a plain ground of their hot areas' size.
constexpr int kLevelTableWidth = 290, kLevelTableHeight = 212, kAbilityTableWidth = 200, kAbilityTableHeight = 194;
constexpr int kTableBack = 12;

// The side and the set within it that are shown. Together they index g.HeroSet unchecked in the
// fill and draw functions, so whoever sets them must keep both in range.
int gHtSide = 0, gHtSet = 0;

// Lists the sets of the shown side by their male names and marks the chosen one with the brighter
// colour. It must run again after a change of side or set.
void fillHeroTypes() {
    for (int i = 0; i < kHeroSetsPerSide; ++i) {
        const HeroSetRecord& set = g.HeroSet[gHtSide * kHeroSetsPerSide + i];
        xSetCtrlText(kHtFirstName + i, rec::nameOf(set.maleName).c_str());
        xSetLabelStyle(kHtFirstName + i, i == gHtSet ? kTextColour : kDimColour, -1, -1);
    }
}

void heroTypesRefresh(xcScreen*) {
    // A side's tab is off when the side is absent and also when it is already the one shown.
    for (int i = 0; i < kSides; ++i) xSetCtrlState(kHtFirstSideTab + i, sidePresent(i) && i != gHtSide ? 0 : 2);
    for (int i = 0; i < kHeroSetsPerSide; ++i) xSetCtrlState(kHtFirstSetTab + i, 0);
    xSetCtrlState(kHtClose, 0);
    xScreenStack.xRedrawDirty();
}

// Sets the font on every call because the colour is part of the font setting, so no text depends
// on what was drawn before it.
void drawText(int x, int y, const std::string& text, bool centred, int colour = kTextColour) {
    xSetFont(1, int16_t(colour), 0, 0, 0);
    if (centred) xDrawTextCentred(x, y, text.c_str());
    else xDrawText(x, y, text.c_str());
}

// Serves all picture controls of the page and tells them apart by id. Everything is read from the
// record at drawing time, so changing gHtSide or gHtSet and repainting is enough to show another
// set.
void heroTypesDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    const HeroSetRecord& set = g.HeroSet[gHtSide * kHeroSetsPerSide + gHtSet];
    const int16_t style = int16_t(kFigureStyleBase + gHtSide);
    if (id == kHtMale || id == kHtFemale) {
        drawArmyFigure(int16_t(x), int16_t(y), int16_t(kMaleFigureBase + 2 * gHtSet + (id == kHtFemale)),
                       int16_t(gHtSide), style);
    } else if (id >= kHtFirstTabPicture && id < kHtFirstTabPicture + kSides) {
        drawSideTab(id - kHtFirstTabPicture, gHtSide, x, y);
    } else if (id >= kHtFirstBadge && id < kHtFirstBadge + 4) {
        // The order here fixes which badge control shows which value, the first one strength and
        // the last one view.
        const uint8_t values[4] = {set.strength, set.hits, set.moves, set.view};
        drawNumberBadge(0, x, y, values[id - kHtFirstBadge], false, false, true);
    } else if (id == kHtLevels) {
        // The ground is filled first because the texts are painted straight over it; otherwise
        // those of the set shown before would remain beneath.
        xFillRect(x, y, kLevelTableWidth, kLevelTableHeight, kTableBack);
        drawText(x + 14, y + 2, xTextTable.xGetText(423, 0), true);
        drawText(x + 33, y + 2, xTextTable.xGetText(423, 1), false);
        drawText(x + 218, y + 2, xTextTable.xGetText(423, 2), true);
        drawText(x + 262, y + 2, xTextTable.xGetText(423, 3), true);
        for (int j = 0; j < 10; ++j) {
            const int line = y + 21 + 19 * j;
            drawText(x + 14, line, std::to_string(j + 1), true);
            drawText(x + 33, line, rec::nameOf(set.levelTitle[0][j]), false);
            drawText(x + 218, line, std::to_string(set.experienceTable[j]), true);
            drawText(x + 262, line, std::to_string(set.pointsTable[j]), true);
        }
    } else if (id == kHtAbilities) {
        xFillRect(x, y, kAbilityTableWidth, kAbilityTableHeight, kTableBack);
        for (int i = 0; i < 10; ++i) {
            // An unused ability leaves its line blank instead of moving the later ones up, so a
            // line's place always equals the ability's index in the set.
            if (set.ability[i].opcode == 0) continue;
            char text[80] = {};
            getEffectText(set.ability[i], true, text, sizeof text);
            drawText(x + 3, y + 2 + 19 * i, text, false);
            drawText(x + 175, y + 2 + 19 * i, std::to_string(set.abilityCost[i]), true);
        }
    }
}

uint16_t heroTypesEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED) {
        if (ev->id == kHtClose) {
            xScreenStack.xClosePopup();
            return 0;
        }
        if (ev->id >= kHtFirstSideTab && ev->id < kHtFirstSideTab + kSides) {
            const int side = ev->id - kHtFirstSideTab;
            // The chosen set's index is kept across a change of side: looking at the third set of
            // one side leads to the third set of the next.
            if (side != gHtSide && sidePresent(side)) gHtSide = side;
        } else if (ev->id >= kHtFirstSetTab && ev->id < kHtFirstSetTab + kHeroSetsPerSide) {
            gHtSet = ev->id - kHtFirstSetTab;
        } else {
            return 0;
        }
        fillHeroTypes();
        xScreenStack.xRefresh();
        xScreenStack.xRepaint();
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

// --- army-type report ---

enum : int32_t { kAtClose = 2, kAtFirstTabPicture = 4, kAtFirstSideTab = 12, kAtRows = 21, kAtTitle = 27 };
constexpr int kFirstMoveIcon = 55;
constexpr int kNoEffectText = 14;

int gAtSide = 0;
int gAtCount = 0;
// The first gAtCount entries are valid. An entry of 0 or more is an army type of the shown side, a
// negative one a group heading.
int16_t gAtRows[kArmyTypeRowsMax];

const ArmyTypeRecord& armyType(int side, int type) { return g.ArmyType[side * kArmyTypesPerSide + type]; }

void fillArmyTypes() {
    gAtCount = listArmyTypeRows(gAtSide, gAtRows);
    // If the control is missing or not a row list the cast gives null, and only the title is
    // filled.
    if (auto* list = dynamic_cast<xcRowList*>(xScreenStack.xFindCtrl(kAtRows))) {
        // The top line is read before the list is cleared and set again once the new rows are in,
        // so a change of side keeps the reader's place.
        const int top = list->topLine;
        xClearList(kAtRows);
        list->xAddRows(gAtCount);
        list->xSetTopLine(top);
    }
    xSetCtrlText(kAtTitle, formatTextName(xTextTable.xGetText(297, 0), rec::nameOf(g.Side[gAtSide].name).c_str()).c_str());
}

void armyTypesRefresh(xcScreen*) {
    for (int i = 0; i < kSides; ++i) xSetCtrlState(kAtFirstSideTab + i, sidePresent(i) && i != gAtSide ? 0 : 2);
    xSetCtrlState(kAtClose, 0);
    xScreenStack.xRedrawDirty();
}

void drawArmyTypeRow(int32_t x, int32_t y, int line) {
    if (line < 0 || line >= gAtCount) return;
    const int row = gAtRows[line];
    if (row < 0) {
        // Headings run down from -1 and text variants up from 0: row -1 takes variant 0 and row -4
        // variant 3.
        const std::string text = xTextTable.xGetText(296, -1 - row);
        xSetFont(1, kHeadingColour, 0, 0, 0);
        const int w = xGetTextWidth(text.c_str(), 1);
        // Centres the heading between two lines of equal length. A text 100 wide gives a gap of
        // 100: the left line runs from x + 20 to x + 120, the text starts at x + 128 and the right
        // line runs from x + 236 to x + 336. From a width of 300 on the lines shrink to nothing.
        const int gap = std::max(0, 150 - w / 2);
        xDrawLine(x + 20, y + 24, x + 20 + gap, y + 24, kHeadingColour);
        xDrawText(x + gap + 28, y + 17, text.c_str());
        xDrawLine(x + gap + w + 36, y + 24, x + w + 2 * gap + 36, y + 24, kHeadingColour);
        return;
    }
    const ArmyTypeRecord& t = armyType(gAtSide, row);
    drawArmyFigure(int16_t(x), int16_t(y), int16_t(row), int16_t(gAtSide), -1);
    drawText(x + 54, y + 17, rec::nameOf(t.name), false);
    const int values[4] = {t.strength, t.hits, t.moves, t.view};
    const int columns[4] = {160, 190, 220, 260};
    for (int i = 0; i < 4; ++i) drawText(x + columns[i], y + 17, std::to_string(values[i]), false, kValueColour);
    // Move kinds 1 to 4 have the icons 55 to 58. A kind above 4 has none, and the texts then start
    // in the icon's place; kind 0 leaves that place empty.
    if (t.moveKind >= 1 && t.moveKind <= 4) xDrawImageFrame(kFirstMoveIcon + t.moveKind - 1, x + 290, y + 20);
    const int column = t.moveKind > 4 ? x + 290 : x + 330;
    char text[80] = {};
    if (t.bonusName[0]) {
        getBonusSourceText(t.bonusValue, true, rec::nameOf(t.bonusName).c_str(), text, sizeof text);
        drawText(column, y + 8, text, false);
    }
    if (t.ability.opcode == 0) std::snprintf(text, sizeof text, "%s", xTextTable.xGetText(kNoEffectText, 0));
    else getEffectText(t.ability, true, text, sizeof text);
    drawText(column, y + 26, text, false);
}

void armyTypesDraw(int32_t id, int32_t x, int32_t y, int32_t line) {
    if (id == kAtRows) drawArmyTypeRow(x, y, line);
    else if (id >= kAtFirstTabPicture && id < kAtFirstTabPicture + kSides) drawSideTab(id - kAtFirstTabPicture, gAtSide, x, y);
}

uint16_t armyTypesEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kAtClose) {
        xScreenStack.xClosePopup();
        return 0;
    }
    if (ev->type == xEV_ACTIVATED && ev->id >= kAtFirstSideTab && ev->id < kAtFirstSideTab + kSides) {
        const int side = ev->id - kAtFirstSideTab;
        // A click on the shown side's tab or on an absent side's changes nothing, so the list is
        // not rebuilt.
        if (side == gAtSide || !sidePresent(side)) return 0;
        gAtSide = side;
        fillArmyTypes();
        xScreenStack.xRefresh();
        xScreenStack.xRepaint();
        return 0;
    }
    // Heading rows are ruled out here because their negative values are no index into the army
    // types.
    if (ev->type == xEV_LINE_RIGHT_CLICKED && ev->id == kAtRows && ev->value >= 0 && ev->value < gAtCount &&
        gAtRows[ev->value] >= 0) {
        const ArmyTypeRecord& t = armyType(gAtSide, gAtRows[ev->value]);
        openTextPopupScreen(rec::nameOf(t.name).c_str(), rec::nameOf(t.description).c_str(), ev->x, ev->y);
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

// openScreenPopup returns 0 on success, which becomes true here.
bool openReport(int32_t layout, xScreenEventFn event, xScreenRefreshFn refresh, xScreenDrawFn draw) {
    return openScreenPopup(layout, event, refresh, standardScreenCursor, standardScreenNotify, draw, -1, -1, 1) == 0;
}

}  // namespace

int listHeroReportRows(int side, bool allHeroes, HeroReportRow* out) {
    const int limit = allHeroes ? kAllHeroRows : kOwnHeroRows;
    int n = 0;
    // The limit cuts in army order, before the sort. If more heroes qualify than fit, those in the
    // highest army slots are left out whatever their level.
    for (int a = 1; a < reportUsedArmies() && n < limit; ++a) {
        const ArmyRecord& army = g.Army[a];
        // The hero and owner numbers are checked before they index anything, so a record with
        // either out of range gives no row.
        if (!army.inUse() || !army.isHero() || army.heroIndex() >= kHeroes || army.owner() >= kSides) continue;
        if (allHeroes ? !seenBy(side, army) : army.owner() != side) continue;
        const HeroRecord& h = g.Hero[army.heroIndex()];
        const HeroSetRecord* set = heroSetOfArmy(a);
        HeroReportRow& r = out[n++];
        r = HeroReportRow{};
        r.side = int16_t(army.owner());
        r.army = int16_t(a);
        r.hero = int16_t(army.heroIndex());
        std::memcpy(r.name, h.name, sizeof r.name);
        // Capped so that a level above the top one still reads the last title.
        r.level = int16_t(std::min(h.level(), kTopHeroLevel));
        r.experience = h.experience;
        // The threshold is the entry for the level after the present one: at stored level 2 it is
        // entry 3. The top level has no next entry, and without a hero set there is no table, so
        // both give -1.
        r.nextThreshold = r.level >= kTopHeroLevel || !set ? int16_t(-1) : set->experienceTable[r.level + 1];
        r.female = h.female() ? 1 : 0;
    }
    std::stable_sort(out, out + n, [](const HeroReportRow& a, const HeroReportRow& b) {
        return a.level != b.level ? a.level > b.level : a.experience > b.experience;
    });
    return n;
}

// Writes rows in the order in which they are shown. The caller's array must hold kArmyTypeRowsMax
// entries; a side out of range writes nothing and returns 0.
int listArmyTypeRows(int side, int16_t* out) {
    if (side < 0 || side >= kSides) return 0;
    // A type with an empty short name counts as an unused slot and gets no row.
    const auto present = [side](int t) { return armyType(side, t).shortName[0] != 0; };
    const auto group = [&](int first, int last, int16_t* g0) {
        int n = 0;
        for (int t = first; t <= last; ++t)
            if (present(t)) g0[n++] = int16_t(t);
        // The stable sort keeps types of equal strength in the order of their numbers.
        std::stable_sort(g0, g0 + n,
                         [side](int16_t a, int16_t b) { return armyType(side, a).strength > armyType(side, b).strength; });
        return n;
    };
    int n = 0;
    int16_t own[8], mercs[3], allies[4];
    // The record's count only decides whether a group is looked at; the rows come from the types
    // that have a name.
    const int nOwn = g.nArmyType[side] > 0 ? group(0, 7, own) : 0;
    const int nMercs = g.nGroup3Type[side] > 0 && g.Side[side].goldFlag ? group(12, 14, mercs) : 0;
    const int nAllies = g.nGroup4Type[side] > 0 ? group(8, 11, allies) : 0;
    const auto put = [&](int16_t heading, const int16_t* types, int count) {
        // Without any types the heading is left out too, so no heading stands over an empty group.
        if (count == 0) return;
        out[n++] = heading;
        for (int i = 0; i < count; ++i) out[n++] = types[i];
    };
    put(-1, own, nOwn);
    put(-2, mercs, nMercs);
    put(-3, allies, nAllies);
    // This last group is added without a test. The fullest list is 9 own, 4 mercenary, 5 allied
    // and these 2 rows, 20 in all.
    out[n++] = -4;
    out[n++] = 15;
    return n;
}

bool openHeroReportScreen() {
    gReport = HeroReportState{};
    // The rows before the popup: their pictures are drawn as it opens.
    gReport.count = listHeroReportRows(g.currentSide, gReport.all, gReport.rows);
    if (!openReport(kHeroReportLayout, heroReportEvent, heroReportRefresh, heroReportDraw)) return false;
    // The texts and the slider need the open popup's controls, so the full rebuild can only follow
    // the opening.
    rebuildHeroReport();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

bool openHeroTypesReportScreen() {
    gHtSide = firstShownSide();
    gHtSet = 0;
    if (!openReport(kHeroTypesReportLayout, heroTypesEvent, heroTypesRefresh, heroTypesDraw)) return false;
    // The draw callback needs just the side and set chosen above, while the name labels can be
    // filled only once the popup exists.
    fillHeroTypes();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

bool openArmyTypesReportScreen() {
    gAtSide = firstShownSide();
    if (!openReport(kArmyTypesReportLayout, armyTypesEvent, armyTypesRefresh, armyTypesDraw)) return false;
    fillArmyTypes();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}
