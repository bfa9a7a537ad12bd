/*
 * Fills and draws two information popups. For the first, a show function checks its indices, fills
 * one shared record and opens the popup; the texts are then set once, while the figure and badges
 * are drawn from that record whenever their controls are. The second keeps a stack row, an army
 * index and some pointer state, and reads the army from the game record as it draws. Its button
 * states are worked out anew from the selected stack at each use, so drawing, hovering and
 * releasing follow the same rules.
 */
#include "game/screens/army_info.h"

#include <cstring>

#include "engine/core/text_table.h"
#include "engine/gfx/image_frame.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/army_figure.h"
#include "game/rules/battle.h"
#include "game/rules/effects.h"
#include "game/rules/message_senders.h"
#include "game/rules/stack_selection.h"
#include "game/rules/turn_order.h"
#include "game/screens/framed_pictures.h"
#include "game/screens/screen_common.h"
#include "game/screens/hero_details_screen.h"
#include "game/screens/stack_panel.h"
#include "game/screens/turn_clock.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/status_line.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/data_dir.h"
#include "game/state/pictures.h"
#include "game/state/record_io.h"
#include "game/state/terrain_data.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"

namespace {

enum : int32_t {
    kAiName = 1, kAiFigure = 2, kAiStrength = 4, kAiHits = 6, kAiMoves = 8, kAiKind = 9, kAiBonus = 10,
    kAiAbility = 11,
};
constexpr int kAiNoAbilityText = 14, kAiLevelText = 24, kAiGoldText = 25;
constexpr int kAiBackdrop = 34, kAiKindFrame = 55;

// Each show function resets this before filling it, so a level, gold value or badge of the popup
// before does not carry over. A call refused by its index checks leaves the earlier values in
// place.
ArmyTypeInfo gAi;

// Lets the neutral side through; the hero paths test against kSides as well, since hero sets are
// looked up only for those sides.
bool aiSide(int side) { return side >= 0 && side < kSidesWithNeutral; }

// Strength, hits, movement, level, gold and badges stay 0 here: the caller sets them afterwards,
// from the type, from given values or from one army.
void aiFromType(int side, const ArmyTypeRecord& t, int figure) {
    gAi = ArmyTypeInfo{};
    gAi.name = rec::nameOf(t.name);
    gAi.bonusName = rec::nameOf(t.bonusName);
    gAi.bonusValue = t.bonusValue;
    gAi.kind = t.moveKind;
    gAi.ability = t.ability;
    gAi.figure = figure;
    gAi.side = side;
}

std::string aiBonusLine() {
    char line[128] = {};
    getBonusSourceText(gAi.bonusValue, true, gAi.bonusName.c_str(), line, sizeof line);
    std::string s = line;
    // A level or gold value of 0 adds nothing to the line. Level 1 takes text variant 0, a higher
    // one variant 1.
    if (gAi.level > 0)
        s += " " + formatTextNumber(xTextTable.xGetText(kAiLevelText, gAi.level == 1 ? 0 : 1), gAi.level);
    if (gAi.gold > 0) s += " " + formatTextName(xTextTable.xGetText(kAiGoldText, 0), formatGold(gAi.gold));
    return s;
}

void aiFill() {
    xSetCtrlText(kAiName, gAi.name.c_str());
    char line[96] = {};
    // Both an opcode of 0 and an effect that yields no text end in the "no ability" text, so the
    // control is not left blank.
    if (gAi.ability.opcode != 0 && getEffectText(gAi.ability, true, line, sizeof line) > 0)
        xSetCtrlText(kAiAbility, line);
    else
        xSetCtrlText(kAiAbility, xTextTable.xGetText(kAiNoAbilityText, 0));
    xSetCtrlText(kAiBonus, aiBonusLine().c_str());
}

void aiDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    switch (id) {
        case kAiFigure:
            drawArmyFigure(int16_t(x), int16_t(y), int16_t(gAi.figure), int16_t(gAi.side),
                           int16_t(kAiBackdrop + gAi.side), 0, -1, 0, gAi.badge[0], gAi.badge[1], gAi.badge[2],
                           gAi.badge[3], gAi.badge[4]);
            break;
        case kAiKind:
            // The icons lie in a row from frame 55: kind 1 draws 55, kind 4 draws 58, and kind 0
            // draws nothing.
            if (gAi.kind >= 1 && gAi.kind <= 4) xDrawImageFrame(kAiKindFrame + gAi.kind - 1, x, y);
            break;
        case kAiStrength: drawNumberBadge(0, x, y, gAi.strength, false, false, true); break;
        case kAiHits: drawNumberBadge(0, x, y, gAi.hits, false, false, true); break;
        case kAiMoves: drawNumberBadge(0, x, y, gAi.movement, false, false, true); break;
        default: break;
    }
}

uint16_t aiEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_KEY:
            if (ev->id == 19) commonScreenEvent(*ev, kScreenshotStep);
            else xScreenStack.xClosePopup();
            return 0;
        case xEV_LEFT_OUTSIDE:
        case xEV_RIGHT_OUTSIDE:
            if (ev->value == 0) xScreenStack.xClosePopup();
            return 0;
        case xEV_RIGHT_RELEASED: xScreenStack.xClosePopup(); return 0;
        default: commonScreenEvent(*ev, kTickStep); return 0;
    }
}

// Nothing to work out again: openArmyTypeScreen sets the texts once and aiDraw reads the record
// itself.
void aiRefresh(xcScreen*) {}

}  // namespace

bool openArmyTypeScreen(int x, int y) {
    if (openScreenPopup(kArmyTypeInfoLayout, aiEvent, aiRefresh, standardScreenCursor, standardScreenNotify, aiDraw, x,
                        y) != 0)
        return false;
    // The controls are addressed by id alone, so their texts are set only once the popup has
    // opened.
    aiFill();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

bool showArmyTypeOfSide(int x, int y, int side, int type) {
    if (!aiSide(side) || type < 0 || type >= kArmyTypesPerSide) return false;
    // The table holds the sides one after another: type 3 of side 2 is entry 2 * kArmyTypesPerSide
    // + 3.
    const ArmyTypeRecord& t = g.ArmyType[side * kArmyTypesPerSide + type];
    aiFromType(side, t, type);
    gAi.strength = t.strength;
    gAi.hits = t.hits;
    gAi.movement = t.moves;
    gAi.gold = t.price;
    return openArmyTypeScreen(x, y);
}

bool showArmyTypeWithStats(int x, int y, int side, int type, const ArmyTypeValues& v) {
    if (!aiSide(side) || type < 0 || type >= kArmyTypesPerSide) return false;
    // Only name, bonus, kind, ability and figure come from the type; the caller's five values
    // replace the type's own strength, hits, moves and price.
    aiFromType(side, g.ArmyType[side * kArmyTypesPerSide + type], type);
    gAi.strength = v.strength;
    gAi.movement = v.movement;
    gAi.hits = v.hits;
    gAi.level = v.level;
    gAi.gold = v.gold;
    return openArmyTypeScreen(x, y);
}

bool showHeroTypeOfSide(int x, int y, int side, int set, int type) {
    if (side < 0 || side >= kSides || set < 0 || set >= kHeroSetsPerSide) return false;
    const HeroSetRecord& h = g.HeroSet[side * kHeroSetsPerSide + set];
    gAi = ArmyTypeInfo{};
    gAi.name = rec::nameOf(type ? h.femaleName : h.maleName);
    gAi.kind = h.moveKind;
    // With the opcode left at 0, aiFill would show the "no ability" text for a hero type.
    gAi.ability.opcode = 1;
    gAi.ability.operand1 = 1;
    // Army types use their own number as figure; hero figures start at 16, two to a set. Set 1
    // gives 18 for type 0 and 19 for type 1.
    gAi.figure = 16 + (type & 1) + 2 * set;
    gAi.side = side;
    gAi.strength = h.strength;
    gAi.hits = h.hits;
    gAi.movement = h.moves;
    return openArmyTypeScreen(x, y);
}

bool showArmyTypeOfArmy(int x, int y, int army) {
    // The range tests come first, so armyInUse is asked only about an index inside the table.
    // Index 0 is refused too.
    if (army < 1 || army >= g.nArmy || army >= kArmySlots || !armyInUse(army)) return false;
    const ArmyRecord& a = g.Army[army];
    const int side = a.owner();
    if (!aiSide(side)) return false;
    if (a.isHero()) {
        const int hi = a.heroIndex();
        // The neutral side passes aiSide but must stop here, before its number is used to index
        // the hero sets.
        if (side >= kSides || hi < 0 || hi >= kHeroes) return false;
        const HeroRecord& hero = g.Hero[hi];
        const HeroSetRecord& set = g.HeroSet[side * kHeroSetsPerSide + hero.heroSet()];
        gAi = ArmyTypeInfo{};
        gAi.name = rec::nameOf(hero.name);
        // The bonus line carries the hero set's name here, with a bonus value of 0. The ability
        // keeps opcode 0, so the popup shows the "no ability" text.
        gAi.bonusName = rec::nameOf(hero.female() ? set.femaleName : set.maleName);
        // The kind comes from the hero's own record, not from the set's moveKind as in
        // showHeroTypeOfSide.
        gAi.kind = (hero.second & 1) ? 4 : 3;
        gAi.figure = 16 + 2 * hero.heroSet() + (hero.female() ? 1 : 0);
        gAi.side = side;
    } else {
        const ArmyTypeRecord* t = armyTypeOf(a);
        if (!t) return false;
        aiFromType(side, *t, a.type());
    }
    gAi.strength = a.strength();
    gAi.hits = a.hits();
    gAi.movement = a.movesLeft();
    // The level is in bits 4-7 of the moves value: 0x35 gives 3.
    gAi.level = (a.moves >> 4) & 15;
    // Entry 0 is a filler that is not read as a flag number: badge 0 tells whether the army has a
    // bonus, badges 1-4 take flags 13, 12, 11 and 14.
    const unsigned bits[5] = {0, 13, 12, 11, 14};
    for (int i = 0; i < 5; ++i) gAi.badge[i] = uint8_t(i == 0 ? a.bonus() != 0 : a.flag(bits[i]));
    return openArmyTypeScreen(x, y);
}

const ArmyTypeInfo& shownArmyTypeInfo() { return gAi; }

// --- the unit information ------------------------------------------------

namespace {

// Two runs of ids must stay unbroken: the buttons 9-14 index kUiIcons and the state array by id -
// 9, and uiDraw tests 15-20 as one range.
enum : int32_t {
    kUiPicture = 1, kUiName = 2, kUiKindText = 6, kUiBonus = 7, kUiAbility = 8, kUiFirstButton = 9,
    kUiLastButton = 14, kUiStrength = 15, kUiMoves = 16, kUiHits = 17, kUiEffStrength = 18, kUiEffHits = 19,
    kUiMovesLeft = 20, kUiHover = 21,
};
constexpr int kUiPictureBitmap = 46, kUiPictureFrame = 63;
constexpr int kUiNoKindText = 11, kUiFlierText = 12;
// The six stack buttons' icons.
constexpr int kUiIcons[6] = {0, 1, 2, 3, 4, 5};

struct UnitInfoState {
    int row = -1;
    int army = 0;
    // While false, a release only sets this and neither acts nor closes.
    bool moved = false;
    // The usable button under the pointer, 0 for none.
    int32_t lit = 0;
    // False when the type has no picture name or loading failed; the picture's place then stays
    // undrawn.
    bool picture = false;
};
UnitInfoState gUi;

// Guards uiDrawButtons, which finds its controls by id alone and must draw nothing while another
// screen is on top.
bool uiOnTop() { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kArmyInfoScreen; }

void uiDrawButtons() {
    if (!uiOnTop()) return;
    for (int id = kUiFirstButton; id <= kUiLastButton; ++id)
        if (xcScreenElement* e = xScreenStack.xFindCtrl(id))
            drawIconButton(kUiIcons[id - kUiFirstButton], e->xLeft(), e->xTop(), id == gUi.lit ? 3 : 0, id);
}

void uiRefresh(xcScreen*) {
    int16_t st[6];
    armyInfoButtonStates(gUi.row, st);
    for (int i = 0; i < 6; ++i) xSetCtrlState(kUiFirstButton + i, st[i]);
    uiDrawButtons();
}

void uiDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    const ArmyRecord& a = g.Army[gUi.army];
    ArmyStrengthInfo info{};
    // uiDraw is called for one control at a time, so the effective values are worked out only for
    // the badge ids.
    if (id >= kUiStrength && id <= kUiMovesLeft) fillArmyStrengthInfo(gUi.army, true, info);
    switch (id) {
        case kUiPicture:
            if (gUi.picture) drawFramedPicture(kUiPictureFrame, x, y);
            break;
        case kUiStrength: drawNumberBadge(0, x, y, a.strength(), false, false, true); break;
        case kUiMoves: drawNumberBadge(0, x, y, a.baseMoves(), false, false, true); break;
        case kUiHits: drawNumberBadge(0, x, y, a.hits(), false, false, true); break;
        // The flag marks an effective value that differs from the base one: base 4 and effective 5
        // pass true, 4 and 4 pass false.
        case kUiEffStrength: drawNumberBadge(0, x, y, info.strength, info.strength != a.strength(), false, true); break;
        case kUiEffHits: drawNumberBadge(0, x, y, info.hits, info.hits != a.hits(), false, true); break;
        case kUiMovesLeft: drawNumberBadge(0, x, y, a.movesLeft(), false, false, true); break;
        default: break;
    }
}

void uiRun(int32_t id) {
    // The row is copied and the popup closed first, so the action runs with the popup gone.
    const int row = gUi.row;
    xScreenStack.xClosePopup();
    const int side = TurnOrder::getCurrentSide();
    switch (id) {
        // Both buttons toggle: armyInfoButtonStates enables 9 only for a row left out and 10 only
        // for one picked in, so the usable one names the direction.
        case 9:
        case 10: toggleStackMember(row); break;
        case 11: selectStackArmy(row); break;
        case 12:
            if (side >= 0 && side < kSides) sendDeselectStack(side);
            break;
        case 13: selectWholeStack(true, false); break;
        case 14: selectWholeStack(false, true); break;
        default: break;
    }
}

// Asks the current selection, not the state last set on the control. Ids outside 9-14, 0 among
// them, are refused before they can index the array.
bool uiUsable(int32_t id) {
    if (id < kUiFirstButton || id > kUiLastButton) return false;
    int16_t st[6];
    armyInfoButtonStates(gUi.row, st);
    return st[id - kUiFirstButton] == 0;
}

// Handles releases that come with a position rather than a control id. The first one merely arms
// the popup; otherwise the release of the opening click would close it or press a button at once.
void uiRelease(int x, int y) {
    if (!gUi.moved) {
        gUi.moved = true;
        return;
    }
    const int32_t id = xGetCtrlAt(x, y, 2);
    if (uiUsable(id)) uiRun(id);
    else xScreenStack.xClosePopup();
}

uint16_t uiEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_POINTER_MOVED:
        case xEV_HOT_MOVED:
            // A move arms the popup as well, so one gesture is enough: press to open, drag to
            // button 11, release, and the army is selected.
            gUi.moved = true;
            uiRefresh(nullptr);
            return 0;
        case xEV_HOT_RELEASED:
            if (!gUi.moved) gUi.moved = true;
            else if (uiUsable(ev->id)) uiRun(ev->id);
            else xScreenStack.xClosePopup();
            return 0;
        case xEV_LEFT_OUTSIDE:
        case xEV_RIGHT_OUTSIDE:
            if (ev->value == 0) uiRelease(ev->x, ev->y);
            return 0;
        case xEV_RIGHT_RELEASED: uiRelease(ev->x, ev->y); return 0;
        case xEV_KEY:
            if (ev->id == 19) commonScreenEvent(*ev, kScreenshotStep);
            else xScreenStack.xClosePopup();
            return 0;
        default: commonScreenEvent(*ev, kTickStep); return 0;
    }
}

void uiCursor(int32_t x, int32_t y, int32_t modifiers) {
    // When the turn timer takes the cursor, the hover text and the lit button stay as they were.
    if (setTurnTimerCursor()) return;
    screenCursor(x, y, modifiers);
    const int32_t id = xGetCtrlAt(x, y, 0);
    char title[32] = {}, text[64] = {};
    if (auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id)); c && id != 0) c->xGetHelpText(title, text);
    const bool usable = uiUsable(id);
    // A disabled button still shows its title, only in the other style; where there is no control
    // the text is emptied.
    xSetLabelStyle(kUiHover, usable ? 15 : 144, 10, -1);
    xSetCtrlText(kUiHover, id ? title : "");
    const int32_t lit = usable ? id : 0;
    // This runs with the pointer, so the buttons are drawn again only when the lit one changes.
    if (lit != gUi.lit) {
        gUi.lit = lit;
        uiDrawButtons();
    }
    xScreenStack.xRedrawDirty();
}

void uiNotify(int32_t code) {
    standardScreenNotify(code);
    // uiDraw has no case for the buttons, so they must be drawn here once the popup is loaded or
    // uncovered.
    if (code == xNOTIFY_UNCOVERED || code == xNOTIFY_LOADED) uiDrawButtons();
}

std::string uiKindText(int kind) {
    if (kind == 0) return xTextTable.xGetText(kUiNoKindText, 0);
    if (kind == 4) return xTextTable.xGetText(kUiFlierText, 0);
    // Kinds 1-3 index the names from 0, so kind 2 reads entry 1; an unknown kind gives an empty
    // text.
    return kind >= 1 && kind <= 3 ? rec::nameOf(gTerrainTable.moveKindName[kind - 1]) : "";
}

}  // namespace

// Works from the stack as selected now. Two armies, both selected and both in group 2, give row 0
// the states 2, 0, 2, 0, 2, 0: it can be left out, and the stack can be deselected or split. An
// empty stack disables all six.
void armyInfoButtonStates(int row, int16_t* out) {
    StackPanelList l{};
    listSelectedStack(l);
    const int n = l.count;
    const bool has = row >= 0 && row < n && row < 8;
    const bool picked = has && l.selected[row];
    int pickedCount = 0, firstGroup = n > 0 ? g.Army[l.army[0]].group : 0;
    bool allShare = true, neighbours = false;
    for (int i = 0; i < n; ++i) {
        pickedCount += l.selected[i] ? 1 : 0;
        const int gid = g.Army[l.army[i]].group;
        if (gid != firstGroup) allShare = false;
        // Only adjacent rows are compared, and groups below 2 do not count as joined: groups 1, 1
        // leave the split button disabled, 2, 2 enable it.
        if (i > 0 && gid >= 2 && gid == g.Army[l.army[i - 1]].group) neighbours = true;
    }
    (void)pickedCount;
    out[0] = has && !picked ? 0 : 2;
    out[1] = has && picked && n >= 2 ? 0 : 2;
    out[2] = has && !picked ? 0 : 2;
    out[3] = n > 0 ? 0 : 2;
    out[4] = n > 0 && !allShare ? 0 : 2;
    out[5] = neighbours ? 0 : 2;
}

bool openArmyInfoScreen(int x, int y, int row) {
    StackPanelList l{};
    listSelectedStack(l);
    if (row < 0 || row >= l.count || row >= 8) return false;
    const int army = l.army[row];
    if (army < 1 || army >= g.nArmy || army >= kArmySlots || !armyInUse(army)) return false;
    const ArmyRecord& a = g.Army[army];
    // A hero's row goes to the other screen before gUi is touched.
    if (a.isHero()) return openHeroDetailsScreen(x, y, row);
    const ArmyTypeRecord* t = armyTypeOf(a);
    if (!t) return false;
    UnitInfoState s;
    s.row = row;
    s.army = army;
    const std::string picture = rec::nameOf(t->shortName);
    s.picture = !picture.empty() && pictures().load(kUiPictureBitmap, picture.c_str(), kFolderArmy);
    // The callbacks read gUi, so it is set before the popup opens. If opening fails, the former
    // state returns, so that a refused call changes nothing in it.
    const UnitInfoState before = gUi;
    gUi = s;
    if (openScreenPopup(kArmyInfoLayout, uiEvent, uiRefresh, uiCursor, uiNotify, uiDraw, x, y) != 0) {
        gUi = before;
        return false;
    }
    xSetCtrlText(kUiName, rec::nameOf(t->name).c_str());
    xSetCtrlText(kUiKindText, uiKindText(t->moveKind).c_str());
    char line[128] = {};
    getBonusSourceText(t->bonusValue, true, rec::nameOf(t->bonusName).c_str(), line, sizeof line);
    xSetCtrlText(kUiBonus, line);
    if (t->ability.opcode != 0 && getEffectText(t->ability, true, line, sizeof line) > 0) xSetCtrlText(kUiAbility, line);
    else xSetCtrlText(kUiAbility, xTextTable.xGetText(kAiNoAbilityText, 0));
    xSetCtrlText(kUiHover, "");
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    uiDrawButtons();
    return true;
}
