/*
 * Runs the icon popup for the selected stack, with the shown armies drawn as figures above its
 * commands. Opening fills the shown stack, opens the popup, writes its texts and paints the
 * figures and icons by hand on top. The refresh combines the stack and hero flags with the
 * available screen openers to enable the entries. The cursor callback drives the hover, which
 * relights icons and changes the help line, while the event callback closes the popup before
 * running an entry.
 */
#include "game/screens/stack_menu.h"

#include <string>

#include "engine/core/text_table.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/army_figure.h"
#include "game/rules/stack_selection.h"
#include "game/rules/turn_order.h"
#include "game/screens/command_menu.h"
#include "game/screens/framed_pictures.h"
#include "game/screens/main_screen.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/screen_openers.h"
#include "game/screens/stack_commands.h"
#include "game/screens/stack_panel.h"
#include "game/screens/turn_clock.h"
#include "game/state/army.h"
#include "game/state/game_record.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kSmMovesText = 30;
constexpr int32_t kSmHelpLabel = 18;
constexpr int32_t kSmMovesLabel = 21;
constexpr int32_t kSmFirstFigure = 1;
constexpr int kSmFigures = 8;
// Slot backdrops: 34 + side, 43 + side for an army of the moving group, 42
// an empty slot.
constexpr int kSmSlotFrame = 34, kSmChosenFrame = 43, kSmEmptyFrame = 42;
// The help line: an entry's help, another control's help.
constexpr int32_t kSmEntryHelpColour = 15, kSmOtherHelpColour = 144, kSmHelpShadow = 10;

enum : int32_t {
    kSmArmyStack = 9, kSmRaze = 10, kSmVector = 11, kSmSearch = 12, kSmQuest = 13, kSmSpells = 14,
    kSmHeroes = 15, kSmLocation = 16, kSmPlaceInfo = 19, kSmEffects = 20,
};
// `icon` is the picture number handed to `drawIconButton`; `hotArea` gives the button's place and
// its command.
struct SmEntry {
    int32_t hotArea;
    int icon;
};
constexpr SmEntry kSmEntries[] = {
    {kSmArmyStack, 18}, {kSmRaze, 19},     {kSmVector, 20},    {kSmSearch, 21},    {kSmQuest, 22},
    {kSmSpells, 23},    {kSmHeroes, 14},   {kSmLocation, 15},  {kSmPlaceInfo, 11}, {kSmEffects, 24},
};

CommandMenuState gSmMenu;
int32_t gSmHovered = 0;
// The opening point is kept because Location opens its own screen there after this popup has
// closed.
int32_t gSmOpenX = -1, gSmOpenY = -1;

// Takes the turn order's side, then the game record's, else -1; `smLeader` accepts that -1 and
// answers 0.
int smSide() {
    const int side = TurnOrder::getCurrentSide();
    if (side >= 0 && side < kSides) return side;
    return g.currentSide >= 0 && g.currentSide < kSides ? g.currentSide : -1;
}
int smLeader(int side) {
    if (side < 0) return 0;
    const int leader = gStackSelection[side].leader;
    return leader > 0 && leader < g.nArmy && leader < kArmySlots && g.Army[leader].inUse() ? leader : 0;
}
// The leader's square, or none.
OpenerPlace smAtLeader() {
    // With no usable leader the square keeps its defaults, which `smCityHere` tests for with a
    // negative x.
    OpenerPlace p;
    if (const int leader = smLeader(smSide())) p.squareX = g.Army[leader].x, p.squareY = g.Army[leader].y;
    return p;
}
// The city at the leader's square, else -1.
int smCityHere() {
    const OpenerPlace p = smAtLeader();
    if (p.squareX < 0) return -1;
    const int city = findCityAt(p.squareX, p.squareY);
    return city >= 0 && city < g.nCity ? city : -1;
}

// An entry needs its rule flag and a registered opener for its screen, so an enabled entry has
// somewhere to go. Location has no rule flag and depends on the opener alone.
bool smEnabled(int32_t id, const StackCommandStates& s, const HeroMenuStates& h) {
    switch (id) {
    case kSmArmyStack: return s[kStackArmyScreen] && hasScreenOpener(kSlotArmyStack);
    case kSmRaze: return s[kStackRaze] && hasScreenOpener(kSlotRazePlace);
    case kSmVector: return s[kStackVectorTarget] && hasScreenOpener(kSlotVectorTarget);
    case kSmSearch: return h[0] && hasScreenOpener(kSlotSearchRuin);
    case kSmQuest: return h[1] && hasScreenOpener(kSlotQuestRequest);
    case kSmSpells: return h[2] && hasScreenOpener(kSlotHeroSpells);
    case kSmHeroes: return h[3] && hasScreenOpener(kSlotHeroList);
    case kSmLocation: return hasScreenOpener(kSlotMapLocation);
    case kSmPlaceInfo:
        // The screen tested here is picked by the same city check that `smRun` uses; change both
        // together, or the entry may be enabled for one screen and open another.
        return s[kStackPlaceInfo] && hasScreenOpener(smCityHere() >= 0 ? kSlotCityInformation : kSlotSiteOffer);
    case kSmEffects: return h[8] && hasScreenOpener(kSlotHeroEffects);
    default: return false;
    }
}

bool smIsEntry(int32_t id) {
    for (const SmEntry& e : kSmEntries)
        if (e.hotArea == id) return true;
    return false;
}

struct SmPlace {
    int x, y;
    bool found;
};
// `found` tells a missing control apart from one that really stands at 0, 0; the drawing code
// skips the missing ones.
SmPlace smPlaceOf(int32_t id) {
    xcScreenElement* e = xScreenStack.xFindCtrl(id);
    return e ? SmPlace{e->xLeft(), e->xTop(), true} : SmPlace{0, 0, false};
}

void smDrawIcon(const SmEntry& e) {
    const SmPlace p = smPlaceOf(e.hotArea);
    if (!p.found) return;
    // A disabled entry stays unlit under the pointer, though its help still shows.
    const bool lit = e.hotArea == gSmHovered && commandMenuEntryUsable(e.hotArea);
    drawIconButton(e.icon, p.x, p.y, lit ? 3 : 0, e.hotArea);
}

// The figures of the shown armies and the icons; the popup's own elements
// never cover them.
void smPaint() {
    const int side = smSide();
    // The drawing goes straight to the screen, so it must not run while another screen is on top.
    if (side < 0 || xScreenStack.xGetScreenId() != kStackMenuScreen) return;
    const StackSelection& sel = gStackSelection[side];
    for (int i = 0; i < kSmFigures; ++i) {
        const SmPlace p = smPlaceOf(kSmFirstFigure + i);
        if (!p.found) continue;
        if (i < gShownStack.count && gShownStack.army[i] > 0) {
            const int army = gShownStack.army[i];
            bool moving = false;
            // An army standing on the square need not belong to the moving group, so it is looked
            // up in the selection. For side 3 a moving army gets backdrop 43 + 3 = 46, another
            // gets 34 + 3 = 37.
            for (int k = 0; k < sel.count && k < 8; ++k) moving = moving || sel.army[k] == army;
            drawArmyFigure(int16_t(p.x), int16_t(p.y), int16_t(army), -1,
                           int16_t((moving ? kSmChosenFrame : kSmSlotFrame) + side));
        } else {
            drawArmyFigure(int16_t(p.x), int16_t(p.y), kNoFigure, int16_t(side), kSmEmptyFrame);
        }
    }
    for (const SmEntry& e : kSmEntries) smDrawIcon(e);
}

// The help line follows the pointer: an entry's help bright, another
// control's help in the second colour, nothing elsewhere.
void smShowHelpOf(int32_t id) {
    // The cast gives null for a missing element or one that is not an `xcControl`; the buffers
    // then stay empty and the help line is blanked.
    auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id));
    char title[32] = {}, text[64] = {};
    if (c && id != 0) c->xGetHelpText(title, text);
    xSetLabelStyle(kSmHelpLabel, smIsEntry(id) ? kSmEntryHelpColour : kSmOtherHelpColour, kSmHelpShadow, -1);
    xSetCtrlText(kSmHelpLabel, text);
    xScreenStack.xRedrawDirty();
}

void smHover(int32_t id) {
    if (id == gSmHovered) return;
    const int32_t before = gSmHovered;
    // Stored before the icons are drawn, because `smDrawIcon` compares against it: the old entry
    // then comes out unlit and the new one lit.
    gSmHovered = id;
    for (const SmEntry& e : kSmEntries)
        if (e.hotArea == before || e.hotArea == id) smDrawIcon(e);
    smShowHelpOf(id);
}

void smRefreshMain() {
    if (xScreenStack.xGetScreenId() != kMainScreenNumber) return;
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
}

void smRun(int32_t id) {
    // Read afresh when the command runs, so it follows the leader's square at that moment.
    const OpenerPlace atLeader = smAtLeader();
    switch (id) {
    case kSmArmyStack: openScreenByTable(kSlotArmyStack); break;
    case kSmRaze: openScreenByTable(kSlotRazePlace, atLeader); break;
    case kSmVector: openScreenByTable(kSlotVectorTarget, atLeader); break;
    case kSmSearch: openScreenByTable(kSlotSearchRuin); break;
    case kSmQuest: openScreenByTable(kSlotQuestRequest); break;
    case kSmSpells: openScreenByTable(kSlotHeroSpells); break;
    case kSmHeroes: openScreenByTable(kSlotHeroList); break;
    case kSmLocation: {
        // At the point the popup opened, for the first shown army's square.
        OpenerPlace p{gSmOpenX, gSmOpenY, -1, -1};
        // With no usable first army the square stays -1, -1 and just the opening point is passed
        // on.
        const int first = gShownStack.count > 0 ? gShownStack.army[0] : 0;
        if (first > 0 && first < g.nArmy && g.Army[first].inUse()) p.squareX = g.Army[first].x, p.squareY = g.Army[first].y;
        openScreenByTable(kSlotMapLocation, p);
        break;
    }
    case kSmPlaceInfo: openScreenByTable(smCityHere() >= 0 ? kSlotCityInformation : kSlotSiteOffer, atLeader); break;
    case kSmEffects: openScreenByTable(kSlotHeroEffects); break;
    default: return;
    }
    smRefreshMain();
}

uint16_t stackMenuScreenEvent(xcEvent* ev) {
    int32_t entry = 0;
    switch (commandMenuEvent(gSmMenu, *ev, &entry)) {
    case kMenuRun:
        // Closed before the command runs, or the screen it opens would be the top popup and be
        // closed instead.
        xCloseTopPopup();
        // A run reported for a control outside the table merely closes the popup.
        if (smIsEntry(entry)) smRun(entry);
        break;
    case kMenuClose: xCloseTopPopup(); break;
    default: break;
    }
    return 0;
}

void stackMenuScreenRefresh(xcScreen*) {
    const StackCommandStates s = getStackCommandStates();
    const HeroMenuStates h = getHeroMenuStates();
    // Both sets of flags are fetched once above, so the entries are judged on the same game state.
    for (const SmEntry& e : kSmEntries) xSetCtrlState(e.hotArea, smEnabled(e.hotArea, s, h) ? 0 : 2);
}

void stackMenuScreenCursor(int32_t x, int32_t y, int32_t modifiers) {
    // While the turn timer holds the cursor, the hover and the help line stay as they were.
    if (setTurnTimerCursor()) return;
    screenCursor(x, y, modifiers);
    smHover(commandMenuControlAt(x, y));
}

void stackMenuScreenNotify(int32_t code) {
    standardScreenNotify(code);
    // The figures and icons are not elements of the popup, so they have to be painted again once a
    // covering screen is gone.
    if (code == xNOTIFY_UNCOVERED) smPaint();
}

void fillStackMenuScreen() {
    const int side = smSide();
    // Without a usable leader the line shows 0 moves instead of a number left in the selection.
    const int moves = side >= 0 && smLeader(side) ? gStackSelection[side].lowestMovesLeft : 0;
    xSetCtrlText(kSmMovesLabel, formatTextNumber(xTextTable.xGetText(kSmMovesText, 0), moves).c_str());
    xSetCtrlText(kSmHelpLabel, "");
}

}  // namespace

uint16_t openStackMenuScreen(int32_t x, int32_t y) {
    gSmMenu = CommandMenuState{};
    // Must follow the reset above, which would wipe it.
    gSmMenu.armAtOnce = true;
    gSmHovered = 0;
    gSmOpenX = x;
    gSmOpenY = y;
    // Filled before opening, since the refresh callback's flags for the entries and the later
    // painting both depend on the shown stack.
    fillShownStack(smSide());
    const uint16_t err = openScreenPopup(kStackMenuLayout, stackMenuScreenEvent, stackMenuScreenRefresh,
                                         stackMenuScreenCursor, stackMenuScreenNotify, emptyScreenDraw, x, y);
    if (err) return err;
    fillStackMenuScreen();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    // Comes after the redraw, which would otherwise paint the popup over the figures and icons.
    smPaint();
    return 0;
}

void resetStackMenuScreen() {
    gSmMenu = CommandMenuState{};
    gSmHovered = 0;
    gSmOpenX = gSmOpenY = -1;
}
