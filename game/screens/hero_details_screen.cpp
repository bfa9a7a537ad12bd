/*
 * Shows one hero of the selected stack in a popup and runs one of six stack commands when the
 * pointer is released on it. Opening records the panel row and the army number in gHd, which the
 * draw, cursor and event callbacks read from then on. Labels are written once, after the popup is
 * open; number badges are drawn on request, and the command icons are painted apart from both,
 * again when the lit one changes or the popup is uncovered. A release on a usable command closes
 * the popup first and then runs the command by row.
 */
#include "game/screens/hero_details_screen.h"

#include <algorithm>
#include <string>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/battle.h"
#include "game/rules/effects.h"
#include "game/rules/hero_levels.h"
#include "game/rules/message_senders.h"
#include "game/rules/turn_order.h"
#include "game/screens/army_info.h"
#include "game/screens/framed_pictures.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/stack_panel.h"
#include "game/screens/status_line.h"
#include "game/screens/turn_clock.h"
#include "game/state/data_dir.h"
#include "game/state/effects.h"
#include "game/state/game_record.h"
#include "game/state/pictures.h"
#include "game/state/record_io.h"
#include "game/rules/stack_selection.h"
#include "game/state/terrain_data.h"
#include "game/state/text_format.h"

namespace {

enum : int32_t { kHdPortrait = 1, kHdHits = 7, kHdHitsNow = 8, kHdEffect1 = 9, kHdMoves = 10, kHdMovesLeft = 11,
                 kHdEffect3 = 12, kHdStrength = 13, kHdStrengthNow = 14, kHdFirstCommand = 16,
                 kHdLastCommand = 21, kHdType = 22, kHdHover = 24, kHdExperience = 25, kHdLevel = 26,
                 kHdMovement = 27, kHdName = 28, kHdFirstEffect = 29 };
constexpr int kHdEffectLines = 7;
constexpr int kHdPortraitBitmap = 46, kHdPortraitFrame = 63;
constexpr int kTopLevelText = 275, kExperienceText = 276, kLevelText = 277, kOnFootText = 11, kFliesText = 12;
// The icon of each command control 16-21.
constexpr int kIcons[6] = {0, 3, 4, 1, 2, 5};
// Which of the unit information's six states each control takes.
constexpr int kStateOf[6] = {0, 3, 4, 1, 2, 5};

// row is a position in the stack panel's list, which the stack commands take; army is the index
// into g.Army, which labels and badges need. lit is the id of the highlighted command, 0 for none.
struct DetailsState {
    int row = -1;
    int army = 0;
    // False until the pointer moves or a first release has come in; that release only sets this
    // flag and neither closes the popup nor runs a command.
    bool touched = false;
    int32_t lit = 0;
};
DetailsState gHd;

// Decides which of the hero's effects get a line of text. Opcodes 1 and 3 are not among them;
// hdDraw shows those two as number badges.
bool shownEffect(int opcode) {
    switch (opcode) {
        case 2: case 4: case 5: case 6: case 11: case 12: case 15: case 16: case 28: case 30: case 32: case 33:
        case 38: case 39: case 40: case 41: case 55: case 57: case 20: return true;
    }
    return opcode >= 44 && opcode <= 53;
}

bool hdOnTop() { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kHeroDetailsScreen; }

// The range test comes first because 0 or the id of another control would index outside the six
// states. The states are asked afresh at each call: control 17 is entry 1 of kStateOf, which reads
// st[3], and a 0 there means usable.
bool usable(int32_t id) {
    if (id < kHdFirstCommand || id > kHdLastCommand) return false;
    int16_t st[6];
    armyInfoButtonStates(gHd.row, st);
    return st[kStateOf[id - kHdFirstCommand]] == 0;
}

// Paints directly at the controls' places, so it must stop when another popup lies on top, or the
// icons would appear over that one.
void drawCommands() {
    if (!hdOnTop()) return;
    for (int32_t id = kHdFirstCommand; id <= kHdLastCommand; ++id)
        if (xcScreenElement* e = xScreenStack.xFindCtrl(id))
            drawIconButton(kIcons[id - kHdFirstCommand], e->xLeft(), e->xTop(), id == gHd.lit ? 3 : 0, id);
}

void hdRefresh(xcScreen*) {
    for (int32_t id = kHdFirstCommand; id <= kHdLastCommand; ++id) xSetCtrlState(id, usable(id) ? 0 : 2);
    drawCommands();
}

// An effect the hero lacks counts as 0, so its badge shows 0 instead of staying blank.
int effectValue(int opcode) {
    EffectRecord e{};
    return findHeroEffect(gHd.army, opcode, &e) ? e.operand1 : 0;
}

// Called for one control at a time. Base values come from the army record, current hits and
// strength from fillArmyStrengthInfo, and the flag after the number is set when the two differ:
// strength 5 with a current 6 sets it, 5 with 5 does not.
void hdDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (gHd.army <= 0 || !g.Army[gHd.army].inUse()) return;
    const ArmyRecord& a = g.Army[gHd.army];
    ArmyStrengthInfo info{};
    fillArmyStrengthInfo(gHd.army, true, info);
    switch (id) {
        case kHdPortrait: drawFramedPicture(kHdPortraitFrame, x, y); break;
        case kHdHits: drawNumberBadge(0, x, y, a.hits(), false, false, true); break;
        case kHdHitsNow: drawNumberBadge(0, x, y, info.hits, info.hits != a.hits(), false, true); break;
        case kHdEffect1: drawNumberBadge(0, x, y, effectValue(1), false, false, true); break;
        case kHdMoves: drawNumberBadge(0, x, y, a.baseMoves(), false, false, true); break;
        case kHdMovesLeft: drawNumberBadge(0, x, y, a.movesLeft(), a.movesLeft() != a.baseMoves(), false, true); break;
        case kHdEffect3: drawNumberBadge(0, x, y, effectValue(3), false, false, true); break;
        case kHdStrength: drawNumberBadge(0, x, y, a.strength(), false, false, true); break;
        case kHdStrengthNow:
            drawNumberBadge(0, x, y, info.strength, info.strength != a.strength(), false, true);
            break;
        default: break;
    }
}

// Handles releases that are judged by position. usable refuses 0 and whatever lies outside 16-21,
// so a release away from the usable commands closes the popup.
void release(int x, int y) {
    if (!gHd.touched) {
        gHd.touched = true;
        return;
    }
    const int32_t id = xGetCtrlAt(x, y, 2);
    if (usable(id)) runHeroDetailsCommand(id);
    else xScreenStack.xClosePopup();
}

uint16_t hdEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_POINTER_MOVED:
        // Moving counts as touching, so one stroke of press, drag to a command and release runs
        // it. Without movement the first release only arms the popup for the next.
        case xEV_HOT_MOVED: gHd.touched = true; return 0;
        case xEV_HOT_RELEASED:
            if (!gHd.touched) gHd.touched = true;
            else if (usable(ev->id)) runHeroDetailsCommand(ev->id);
            else xScreenStack.xClosePopup();
            return 0;
        case xEV_LEFT_OUTSIDE:
        case xEV_RIGHT_OUTSIDE:
            if (ev->value == 0) release(ev->x, ev->y);
            return 0;
        case xEV_RIGHT_RELEASED: release(ev->x, ev->y); return 0;
        case xEV_KEY:
            // Key 19 goes to the shared handler and leaves the popup open; other keys close it.
            if (ev->id == 19) commonScreenEvent(*ev, kScreenshotStep);
            else xScreenStack.xClosePopup();
            return 0;
        default: commonScreenEvent(*ev, kTickStep); return 0;
    }
}

void hdCursor(int32_t x, int32_t y, int32_t modifiers) {
    // While the turn timer sets the cursor, the hover line and the highlight stay as they were.
    if (setTurnTimerCursor()) return;
    screenCursor(x, y, modifiers);
    const int32_t id = xGetCtrlAt(x, y, 0);
    char title[32] = {}, text[64] = {};
    if (auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id)); c && id != 0) c->xGetHelpText(title, text);
    const bool use = usable(id);
    xSetLabelStyle(kHdHover, use ? 15 : 144, 10, -1);
    xSetCtrlText(kHdHover, id ? title : "");
    const int32_t lit = use ? id : 0;
    // The icons are painted again only when the lit command changes, not at each cursor update
    // over the same one.
    if (lit != gHd.lit) {
        gHd.lit = lit;
        drawCommands();
    }
    xScreenStack.xRedrawDirty();
}

void hdNotify(int32_t code) {
    standardScreenNotify(code);
    // hdDraw has no case for the command icons, so they are put back here after loading and after
    // another popup has covered them.
    if (code == xNOTIFY_UNCOVERED || code == xNOTIFY_LOADED) drawCommands();
}

// The hero set gives the kind and the hero's own bits can override it: bit value 2 turns kinds 0-2
// into 3, and bit value 1 wins over everything with 4. Kinds 0 and 4 have fixed texts, the others
// read a terrain name one index lower. A set kind of 1 with h.second at 2 becomes 3 and reads
// terrainName[2].
std::string movementLine(const HeroSetRecord& set, const HeroRecord& h) {
    int kind = set.moveKind;
    if (kind <= 2 && (h.second & 2)) kind = 3;
    if (h.second & 1) kind = 4;
    if (kind == 0) return xTextTable.xGetText(kOnFootText, 0);
    if (kind == 4) return xTextTable.xGetText(kFliesText, 0);
    return rec::nameOf(set.terrainName[kind - 1]);
}

// Needs the popup open, since it writes into its controls, and an army that has a hero set;
// openHeroDetailsScreen checks the latter before opening.
void fill() {
    const ArmyRecord& a = g.Army[gHd.army];
    const HeroRecord& h = g.Hero[a.heroIndex()];
    const HeroSetRecord& set = *heroSetOfArmy(gHd.army);
    const int sex = h.female() ? 1 : 0;
    xSetCtrlText(kHdName, rec::nameOf(h.name).c_str());
    xSetCtrlText(kHdType, rec::nameOf(sex ? set.femaleName : set.maleName).c_str());
    // Levels count from 0 in the record and from 1 on the screen. The top level is split off
    // before the table is read, because the next threshold sits at level + 1: level 3 is shown as
    // 4 and reads experienceTable[4].
    const int level = std::min(h.level(), kTopHeroLevel);
    if (level >= kTopHeroLevel) xSetCtrlText(kHdExperience, xTextTable.xGetText(kTopLevelText, 0));
    else
        xSetCtrlText(kHdExperience, formatTextNumbers(xTextTable.xGetText(kExperienceText, 0),
                                                      {long(h.experience), long(set.experienceTable[level + 1])})
                                        .c_str());
    xSetCtrlText(kHdLevel, formatTextFields(xTextTable.xGetText(kLevelText, 0),
                                            {level + 1, rec::nameOf(set.levelTitle[sex][level])})
                               .c_str());
    xSetCtrlText(kHdMovement, movementLine(set, h).c_str());
    int line = 0;
    // Effects that are not shown use up no line, so the text has no gaps. Shown effects beyond the
    // seventh are dropped, and lines left over are blanked below.
    for (const EffectRecord& e : h.effect) {
        if (line >= kHdEffectLines) break;
        if (!shownEffect(e.opcode)) continue;
        char text[80] = {};
        getEffectText(e, e.opcode != 20, text, sizeof text);
        xSetCtrlText(kHdFirstEffect + line++, text);
    }
    for (; line < kHdEffectLines; ++line) xSetCtrlText(kHdFirstEffect + line, "");
}

}  // namespace

bool openHeroDetailsScreen(int x, int y, int row) {
    StackPanelList l{};
    listSelectedStack(l);
    if (row < 0 || row >= l.count || row >= 8) return false;
    const int army = l.army[row];
    if (army < 1 || army >= kArmySlots || !g.Army[army].inUse() || !g.Army[army].isHero()) return false;
    const HeroSetRecord* set = heroSetOfArmy(army);
    if (!set) return false;
    const HeroRecord& h = g.Hero[g.Army[army].heroIndex()];
    const std::string picture = rec::nameOf(h.female() ? set->femalePicture : set->malePicture);
    if (!picture.empty()) pictures().load(kHdPortraitBitmap, picture.c_str(), kFolderHero);
    const DetailsState before = gHd;
    // The callbacks read gHd, so it is filled before the popup opens. If opening fails, the former
    // state goes back.
    gHd = DetailsState{};
    gHd.row = row;
    gHd.army = army;
    if (openScreenPopup(kHeroDetailsLayout, hdEvent, hdRefresh, hdCursor, hdNotify, hdDraw, x, y) != 0) {
        gHd = before;
        return false;
    }
    xScreenStack.xDrawPopupFrame();
    fill();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

void runHeroDetailsCommand(int id) {
    // The row is read before the close, so the command does not depend on gHd afterwards. The
    // close is tied to being on top because xClosePopup would otherwise take another popup away.
    const int row = gHd.row;
    if (hdOnTop()) xScreenStack.xClosePopup();
    const int side = TurnOrder::getCurrentSide();
    switch (id) {
        case 16:
        case 19: toggleStackMember(row); break;
        case 17:
            if (side >= 0 && side < kSides) sendDeselectStack(side);
            break;
        case 18: selectWholeStack(true, false); break;
        case 20: selectStackArmy(row); break;
        case 21: selectWholeStack(false, true); break;
        default: break;
    }
}
