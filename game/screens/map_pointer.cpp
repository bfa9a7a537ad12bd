/*
 * Turns pointer positions on the main screen into action codes and carries those codes out.
 * `getMapPointerAction` and `getStrategicMapAction` classify, `doMapAction` acts, and
 * `mainScreenCursor` runs the same classification as a query, so the cursor shows what a left
 * click would do without changing any state here. Two flags carry a map drag and a destination
 * drag from one event to the next, and `releaseMapPointer` ends them, moving the stack after a
 * destination drag. An attack on a side not at war goes through a question, and its square is
 * remembered until `confirmAttackAnswer` reads it.
 */
#include "game/screens/map_pointer.h"

#include <cstdlib>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/anim_cursor.h"
#include "engine/system_cursor.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/state/anim_cursor_table.h"
#include "game/state/command_line.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/rules/battle.h"
#include "game/rules/battle_calls.h"
#include "game/rules/diplomacy.h"
#include "game/rules/message_senders.h"
#include "game/rules/move.h"
#include "game/screens/event_ticker.h"
#include "game/screens/main_screen.h"
#include "game/screens/quick_options.h"
#include "game/screens/screen_openers.h"
#include "game/screens/stack_menu.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/stack_panel.h"
#include "game/screens/status_panel.h"
#include "game/rules/turn_loop.h"
#include "game/state/army_table.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/move_undo.h"
#include "game/rules/stack_selection.h"
#include "game/rules/turn_order.h"
#include "game/state/world_lookups.h"

namespace {

// Control ids of the main screen's list 10 that the pointer reads.
constexpr int kStrategicArea = 3;
constexpr int kMapArea = 4;

// Game option bits: byte 4 battle odds on Shift, byte 7 diplomacy.
constexpr uint8_t kOptionBattleOddsOnShift = 0x02;
constexpr uint8_t kOptionDiplomacy = 0x08;

// The main screen's small icons, by layout (640, 800, 1024).
constexpr int kReportsButtonX[3] = {251, 275, 395};
constexpr int kReportsButtonY = 22;
constexpr int kReportsButtonSize = 28;
constexpr int kDiplomacyButtonX[3] = {256, 281, 400};
constexpr int kDiplomacyButtonY[3] = {449, 559, 737};
constexpr int kDiplomacyButtonSize = 18;

constexpr int kSquare = MapView::kSquarePixels;

// The two drags start in different places: `doMapAction` sets the map drag when it carries out
// `kMapDrag`, while `leftOnSquare` sets the destination drag during classification, unless it is
// only a query.
bool gMapDragOn = false;
bool gDestDragOn = false;
int gLastDragX = 0, gLastDragY = 0;
// The double-click memory: when the last select click came and the square
// of the stack it selected.
bool gHadSelect = false;
uint32_t gSelectAt = 0;
int gSelectX = 0, gSelectY = 0;
// The square an attack question asks about, kept for its answer.
bool gHadAttackTarget = false;
int gAttackX = 0, gAttackY = 0;

// The attack question: its title, the lines for a neutral side (state 1)
// and for any other state, and the two status lines of a stack that cannot
// attack.
constexpr int kAttackTitleText = 292;
constexpr int kAttackOtherText = 293;
constexpr int kAttackNeutralText = 294;
constexpr int kAttackLines = 3;
constexpr int kAttackRefusedText = 249;

int sideOrNone(int side) { return side >= 0 && side < kSides ? side : -1; }
int currentSide() { return sideOrNone(g.currentSide); }
// Falls back to the game record's side when the turn order names none. Select and destination
// requests are sent for this side; attacks and the move on release use `currentSide`.
int turnOrderSide() {
    const int side = sideOrNone(gTurnOrder.currentSide);
    return side >= 0 ? side : currentSide();
}
// A control value of -1 marks a human side; without a valid current side the answer is false.
bool humanHasTurn() {
    const int side = currentSide();
    return side >= 0 && g.Side[side].control == -1;
}
// The current side's selected leader, 0 none.
int selectedLeader() {
    const int side = currentSide();
    if (side < 0) return 0;
    const int leader = gStackSelection[side].leader;
    // A stored leader whose army is no longer in use counts as no selection, so callers may index
    // `g.Army` with a non-zero result.
    return armyInUse(leader) ? leader : 0;
}

// The right and bottom edges are outside: with left 275 and size 28, x from 275 to 302 is a hit
// and 303 is not.
bool inside(int x, int y, int left, int top, int size) {
    return x >= left && x < left + size && y >= top && y < top + size;
}
int layoutIndex() { return mainLayoutIndex(xScreenWidth()); }

bool overReportsButton(int x, int y) {
    return inside(x, y, kReportsButtonX[layoutIndex()], kReportsButtonY, kReportsButtonSize);
}
bool overDiplomacyButton(int x, int y) {
    const int l = layoutIndex();
    return inside(x, y, kDiplomacyButtonX[l], kDiplomacyButtonY[l], kDiplomacyButtonSize);
}

// Here `out` receives screen pixels, whereas `squareTarget` fills it with a map square. The
// returned code tells which of the two a reader of `out` is holding.
int pixelTarget(int x, int y, MapTarget* out) {
    if (out) out->x = x, out->y = y;
    return kMapDrag;
}
int squareTarget(int code, int x, int y, MapTarget* out) {
    if (out) out->x = x, out->y = y;
    return code;
}

// What the classification reads of a square.
struct SquareFacts {
    bool onMap = false;
    int owner = -1;  // -1 off the map
    bool occupied = false;
    int city = -1, ruin = -1, site = -1;
};

SquareFacts readSquare(int x, int y, int side) {
    SquareFacts f;
    const MapCell* cell = mapCellAt(x, y);
    // Off the map the defaults stand: no owner, no army and no place.
    if (!cell) return f;
    f.onMap = true;
    f.owner = cell->owner();
    f.occupied = cell->occupied();
    f.city = findCityAt(x, y);
    if (f.city >= g.nCity) f.city = -1;
    // `knownBy` holds one bit per side, so side 3 tests the bit of value 8. Without a valid side
    // no ruin is reported.
    f.ruin = findRuinAt(x, y);
    // A ruin the side has not learnt of is not there for it.
    if (f.ruin >= 0 && (f.ruin >= g.nRuin || side < 0 || !(g.Ruin[f.ruin].knownBy & (1u << side)))) f.ruin = -1;
    f.site = findSiteAt(x, y);
    return f;
}

// The owner may equal `kSides`, one past the last playing side. A result of -1 ends up in the
// caller's default case, which asks before attacking.
int diplomaticState(int side, int owner) {
    if (side < 0 || owner < 0 || owner > kSides) return -1;
    return g.Diplomacy[side].state[owner];
}

// A left press on a square of the map with no drag under way; 0 where
// nothing there takes the click.
int leftOnSquare(int sx, int sy, const SquareFacts& f, MapTarget* out, bool query, int modifiers) {
    const int side = currentSide();
    const int toSide = turnOrderSide();
    const bool waiting = waitingForPlayers();
    const bool shift = modifiers & kPointerShift, ctrl = modifiers & kPointerCtrl;
    const int leader = selectedLeader();
    int dx = 0, dy = 0;
    // Without a leader the distances stay 0, which would look like a click on the leader's own
    // square; their uses below therefore test `leader` first.
    if (leader) {
        dx = std::abs(g.Army[leader].x - sx);
        dy = std::abs(g.Army[leader].y - sy);
    }
    const bool onLeader = leader && dx == 0 && dy == 0;
    const bool ownedByTurnSide = toSide >= 0 && f.owner == toSide;
    // A city with status 0 is not standing: it cannot be opened with Shift, and a selected stack
    // may take its square as a destination.
    const bool standingCity = f.city >= 0 && g.City[f.city].status != 0;

    // The order of these tests is their priority. Shift on an own city must come first, or a stack
    // inside the city would take the click.
    if (ownedByTurnSide && standingCity && shift && !waiting) return squareTarget(kMapOpenCity, sx, sy, out);
    // Tested before the selection, which would otherwise treat this click on the selected leader
    // as joining the stack.
    if (f.occupied && ownedByTurnSide && f.ruin >= 0 && !g.Ruin[f.ruin].searched && side >= 0 &&
        gStackSelection[side].hero != 0 && onLeader && !waiting)
        return kMapSearchRuin;
    // With another stack already selected, a plain click on an own stack falls through and sets a
    // destination there; Ctrl selects that stack instead.
    if (f.occupied && ownedByTurnSide && (!leader || onLeader || ctrl) && !waiting) {
        const int stackLeader = findStackLeader(sx, sy, nullptr);
        if (out) out->army = stackLeader, out->x = sx, out->y = sy;
        if (!query) {
            const uint32_t now = xGetMs();
            // A second click counts when the selected leader stands on the remembered square and
            // the time is short enough. The unsigned subtraction survives a wrap of the timer:
            // from 0xFFFFFFF0 to 0x10 it gives 32 ms.
            const bool again = gHadSelect && leader && g.Army[leader].x == gSelectX && g.Army[leader].y == gSelectY &&
                               int32_t(now - gSelectAt) < int32_t(kDoubleSelectMs);
            if (again) return kMapJoinStack;
            gHadSelect = true;
            gSelectAt = now;
            gSelectX = sx;
            gSelectY = sy;
        }
        return onLeader ? kMapJoinStack : kMapSelect;
    }
    // Own squares and free ground become the destination; squares held by others, by an army or a
    // standing city, go on to the attack test.
    if (leader && (f.owner == side || (!f.occupied && (f.city < 0 || !standingCity)))) {
        // Only a real press starts the drag; a cursor query must not, or hovering would begin one.
        if (!query) {
            if (out) out->x = sx, out->y = sy;
            gDestDragOn = true;
        }
        return kMapSetDestination;
    }
    // Diagonal neighbours count as adjacent: from a leader at 10,10 the square 11,9 can be
    // attacked, but 12,10 cannot and falls through to the city, ruin and site tests.
    if (leader && dx <= 1 && dy <= 1 && f.owner != side && (f.city >= 0 || f.occupied) && !waiting) {
        if (out) out->x = sx, out->y = sy;
        if (shift && (g.Options.byte[4] & kOptionBattleOddsOnShift)) return kMapBattleOdds;
        // State 2 attacks without a question. State 1 and the rest both ask, but keep separate
        // codes for the cursor and the wording.
        switch (diplomaticState(side, f.owner)) {
        case 2: return kMapAttackAtWar;
        case 1: return kMapAttackAtPeace;
        default: return kMapAttackAsk;
        }
    }
    // Reached when no stack is selected or the city is out of its reach. Only the side's own city
    // opens, and not while waiting for players.
    if (f.city >= 0) return squareTarget(f.owner == side && !waiting ? kMapOpenCity : kMapCityNotOpened, sx, sy, out);
    if (f.ruin >= 0) return squareTarget(kMapRuinReport, sx, sy, out);
    if (f.site >= 0) return squareTarget(kMapSiteInfo, sx, sy, out);
    return kMapNothing;  // the caller drags the map
}

void redrawStrategicMap() { mainStrategicMap().draw(true, -1, -1); }

// A request a game on one machine has applied by now: the main screen shows
// its outcome (the stack panel's slots, the buttons).
void refreshMainScreen() {
    // Another screen may have opened on top meanwhile; then nothing is refreshed.
    if (topScreenNumber() != kMainScreenNumber) return;
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
}

// The codes after which the single-player undo of the last move is gone.
bool forgetsMoveUndo(int code) {
    switch (code) {
    case kMapSelect:
    case kMapJoinStack:
    case kMapSetDestination:
    case kMapAttackAtWar:
    case kMapAttackAtPeace:
    case kMapOpenCity:
    case kMapSearchRuin:
    case kMapRuinReport:
    case kMapSiteInfo:
    case kMapDiplomacyButton:
    case kMapBattleReportsButton:
    case kMapAttackAsk: return true;
    default: return false;
    }
}

// An attack on a side not at war: a stack without moves left is told so;
// otherwise the square is kept and the player asked (state 1 and any other
// state each have their own words).
void askBeforeAttack(int code, int x, int y) {
    const int side = currentSide();
    const int leader = selectedLeader();
    if (side < 0 || !leader || gStackSelection[side].lowestMovesLeft <= 0) {
        // Drops an earlier question's square as well, so a later yes cannot attack it.
        gHadAttackTarget = false;
        showAttackRefused(kAttackRefusedText);
        return;
    }
    // The answer callback receives only yes or no, so the square has to be stored before the
    // question opens.
    gHadAttackTarget = true;
    gAttackX = x;
    gAttackY = y;
    // The text table's buffers rotate: keep copies.
    const std::string title = xTextTable.xGetText(kAttackTitleText, 0);
    const int linesText = code == kMapAttackAtPeace ? kAttackNeutralText : kAttackOtherText;
    std::string held[kAttackLines];
    const char* lines[kAttackLines];
    // `lines` points into `held`, so these pointers are valid only until this function returns.
    for (int i = 0; i < kAttackLines; ++i) {
        held[i] = xTextTable.xGetText(linesText, i);
        lines[i] = held[i].c_str();
    }
    presenter().openQuestionScreen(title.c_str(), lines, kAttackLines, confirmAttackAnswer, 0);
}

}  // namespace

// With `query` set nothing is changed, neither the double-click memory nor a drag nor the scroll
// position. `press` tells a new press from a move with the button held, which may only continue a
// drag.
int getMapPointerAction(int x, int y, int button, MapTarget* out, bool query, int modifiers, bool press) {
    const bool human = humanHasTurn();
    const bool noDrag = !gMapDragOn && !gDestDragOn;
    // Tested ahead of the turn order lock, so the battle reports stay reachable while the lock
    // reduces other left presses to dragging.
    if (noDrag && human && overReportsButton(x, y)) return kMapBattleReportsButton;
    if ((turnOrderLocked() && button == 0) || gMapDragOn) return pixelTarget(x, y, out);
    if (noDrag && human && (g.Options.byte[7] & kOptionDiplomacy) && overDiplomacyButton(x, y))
        return kMapDiplomacyButton;
    // The frame drawn over the map's edges is not the map: a press there
    // (on the side emblems, the turn number, the clock) acts on no square.
    if (!gDestDragOn && mainFrameArtAt(x, y)) return kMapNothing;

    int sx = 0, sy = 0;
    mainMapView().pixelToSquare(x, y, sx, sy);
    // A square not shown on a hidden map only drags, so a click there gives nothing away. A
    // destination drag is exempt and may end on such a square.
    if (hiddenMapOn() && !gDestDragOn && !MapView::isSquareShown(sx, sy)) return pixelTarget(x, y, out);

    const int side = currentSide();
    if (gDestDragOn) {
        const int leader = selectedLeader();
        if (!leader) return kMapNothing;
        if (!query) {
            int ex = 0, ey = 0;
            // Near the edge of the view the map scrolls along with the drag. The square was worked
            // out before this scroll, so the target is the one that was under the pointer.
            if (mainMapView().getEdgeScroll(x, y, ex, ey)) {
                mainMapView().scrollBy(ex, ey, 0, 0);
                redrawStrategicMap();
            }
        }
        // Clamps to the map, so dragging past the edge aims at the border square: on a map 100
        // wide, 103 becomes 99 and -2 becomes 0.
        if (sx < 0) sx = 0;
        if (sy < 0) sy = 0;
        if (sx > gMapHeader.width - 1) sx = gMapHeader.width - 1;
        if (sy > gMapHeader.height - 1) sy = gMapHeader.height - 1;
        const ArmyRecord& a = g.Army[leader];
        // Once the destination is stored in the army, holding the pointer on that square sends no
        // further request.
        if (sx == a.destX && sy == a.destY) return kMapSameDestination;
        return squareTarget(kMapSetDestination, sx, sy, out);
    }

    // Only drags go on while the button is held: a move over the map never
    // acts as a second click.
    if (!press) return kMapNothing;
    const SquareFacts f = readSquare(sx, sy, side);
    // A square beyond the map's edge holds nothing to act on: the map drags.
    if (!f.onMap) return pixelTarget(x, y, out);
    // The selected stack's own square opens its menu; any other square on the map gets the
    // information popup.
    if (button == 1) {
        const int leader = selectedLeader();
        if (f.occupied && leader && f.owner == side && g.Army[leader].x == sx && g.Army[leader].y == sy)
            return kMapStackMenu;
        return squareTarget(f.occupied ? kMapSquareInfoOccupied : kMapSquareInfoEmpty, sx, sy, out);
    }
    const int code = leftOnSquare(sx, sy, f, out, query, modifiers);
    // Ground that takes no click, such as an empty square with no stack selected, drags the map
    // instead.
    return code == kMapNothing ? pixelTarget(x, y, out) : code;
}

// The right button has one meaning over the whole strategic map. The last two parameters are
// ignored, so a query and a click give the same answer.
int getStrategicMapAction(int x, int y, int button, MapTarget* out, bool, int) {
    if (button == 1) return kMapQuickOptions;
    int mx = 0, my = 0, ox = 0, oy = 0;
    mainStrategicMap().pixelToMap(x, y, &mx, &my, &ox, &oy);
    if (out) {
        out->x = mx;
        out->y = my;
        out->offsetX = ox;
        out->offsetY = oy;
    }
    return kMapCentre;
}

// `x` and `y` are the pointer's pixels, used to place popups, while `out` must be what the
// classification filled in for this same code.
void doMapAction(int code, int x, int y, const MapTarget& out) {
    const int toSide = turnOrderSide();
    if (forgetsMoveUndo(code)) clearMoveUndo();
    // `gMapDragOn` is still false on a drag's first step, so a drag is logged once and not on each
    // move.
    if (code != kMapNothing && code != kMapSameDestination && code != kMapCityNotOpened &&
        (code != kMapDrag || !gMapDragOn))
        xLog(0, "map action %d at %d,%d\n", code, out.x, out.y);
    const OpenerPlace onSquare{x, y, out.x, out.y};
    switch (code) {
    case kMapCentre:
        mainMapView().centreOn(out.x, out.y, out.offsetX, out.offsetY);
        redrawStrategicMap();
        break;
    case kMapSelect:
        if (toSide >= 0) sendRequestSelectStack(toSide, out.army);
        refreshMainScreen();
        break;
    case kMapDrag:
        // The first step only records the position; later steps scroll by the difference. Last
        // minus current makes the map follow the pointer. Quotient and remainder keep the same
        // sign, so with squares of 40 pixels a difference of -50 would scroll by -1 square and -10
        // pixels.
        if (gMapDragOn) {
            const int dx = gLastDragX - out.x, dy = gLastDragY - out.y;
            mainMapView().scrollBy(dx / kSquare, dy / kSquare, dx % kSquare, dy % kSquare);
            redrawStrategicMap();
        }
        gMapDragOn = true;
        gLastDragX = out.x;
        gLastDragY = out.y;
        break;
    case kMapJoinStack: selectWholeStack(true, false); break;
    case kMapSetDestination:
        if (toSide >= 0) sendSetStackDestination(toSide, out.x, out.y);
        refreshMainScreen();
        break;
    case kMapAttackAtWar:
        // Being at war already, this request needs no question; the next two codes have to pass
        // through `askBeforeAttack`.
        if (currentSide() >= 0) requestAttack(currentSide(), out.x, out.y);
        refreshMainScreen();
        break;
    case kMapAttackAtPeace:
    case kMapAttackAsk: askBeforeAttack(code, out.x, out.y); break;
    case kMapBattleOdds: openScreenByTable(kSlotBattleOdds, onSquare); break;
    case kMapOpenCity: openScreenByTable(kSlotCityScreen, onSquare); break;
    case kMapSearchRuin: openScreenByTable(kSlotSearchRuin, onSquare); break;
    case kMapStackMenu: openStackMenuScreen(x, y); break;
    case kMapQuickOptions: openQuickOptionsScreen(x, y); break;
    case kMapSquareInfoOccupied:
    case kMapSquareInfoEmpty: openScreenByTable(kSlotSquareInfo, onSquare); break;
    case kMapRuinReport: openScreenByTable(kSlotRuinReport, onSquare); break;
    case kMapSiteInfo: openScreenByTable(kSlotSiteInfo, onSquare); break;
    case kMapDiplomacyButton: {
        const int side = currentSide();
        // The diplomacy screen needs an unlocked turn order and a side still in play; otherwise
        // the overview opens.
        const bool inPlay = side >= 0 && g.Side[side].playing;
        openScreenByTable(!turnOrderLocked() && inPlay ? kSlotDiplomacy : kSlotDiplomacyOverview, {x, y});
        break;
    }
    case kMapBattleReportsButton: openScreenByTable(kSlotBattleReports, {x, y}); break;
    default:
        // 0, 8 and 13 do nothing.
        break;
    }
}

void confirmAttackAnswer(int yes) {
    if (!yes || !gHadAttackTarget) return;
    // Cleared before the checks, so one question leads to one attack at most.
    gHadAttackTarget = false;
    const int side = currentSide();
    const int x = gAttackX, y = gAttackY;
    // The square is read afresh because the game may have changed while the question was open: it
    // may now be the side's own, or hold neither army nor city. Then no war is declared.
    const MapCell* cell = mapCellAt(x, y);
    if (side < 0 || !cell) return;
    const int owner = cell->owner();
    if (owner < 0 || owner >= kSidesWithNeutral || owner == side) return;
    if (findArmiesAt(x, y, nullptr) == 0 && findCityAt(x, y) < 0) return;
    xLog(0, "map: side %d goes to war on side %d at %d,%d\n", side, owner, x, y);
    // War both ways first, so that the attack is one on a side at war.
    sendDiplomacyEvent(side, owner);
    sendDiplomacyProposal(side, owner, kDiplomacyWar, 1);
    sendDiplomacyProposal(owner, side, kDiplomacyWar, 0);
    requestAttack(side, x, y);
    refreshMainScreen();
}

// `x` and `y` may be null, and are left untouched when no question is pending.
bool attackQuestionPending(int* x, int* y) {
    if (gHadAttackTarget) {
        if (x) *x = gAttackX;
        if (y) *y = gAttackY;
    }
    return gHadAttackTarget;
}

// Each pair holds the animated cursor's type and the Windows cursor resource for the same action;
// `mainScreenCursor` uses one or the other according to `gWindowsCursors`.
MapCursor mapActionCursor(int code) {
    switch (code) {
    case kMapCentre: return {kCursorCentreMap, 116};
    case kMapSelect:
    case kMapJoinStack: return {kCursorSelectStack, 117};
    case kMapDrag: return {kCursorDragMap, xCURSOR_HAND};
    case kMapSetDestination:
    case kMapSameDestination: {
        const int side = currentSide();
        // Move mode 2 shows the flying cursor; without a valid side the ordinary move cursor is
        // used.
        const bool flying = side >= 0 && gStackSelection[side].moveMode == 2;
        return {flying ? kCursorFlyTo : kCursorMoveTo, 118};
    }
    case kMapAttackAtWar: return {kCursorAttack, 132};
    case kMapAttackAtPeace: return {kCursorAttackAtPeace, 132};
    case kMapAttackAsk: return {kCursorAttackAsk, 132};
    case kMapBattleOdds:
    case kMapBattleReportsButton: return {kCursorBattleOdds, 133};
    case kMapOpenCity: return {kCursorOpenCity, 131};
    case kMapSearchRuin: return {kCursorSearchRuin, 130};
    case kMapRuinReport:
    case kMapSiteInfo: return {kCursorInformation, 134};
    case kMapDiplomacyButton: return {kCursorDiplomacy, xCURSOR_ARROW};
    default:
        // 0, 13, the right button's popups and the strategic map's quick
        // options show the plain pointer.
        return {kCursorPointer, xCURSOR_HAND};
    }
}

void mainScreenCursor(int32_t x, int32_t y, int32_t modifiers) {
    MapCursor c{kCursorPointer, xCURSOR_HAND};
    const int side = currentSide();
    const int control = xGetCtrlAt(x, y, 2);
    // While a side that is not human has the turn, the busy cursor overrides whatever lies under
    // the pointer, except when waiting for players.
    if (side >= 0 && g.Side[side].control != -1 && !waitingForPlayers()) {
        c = {kCursorBusy, xCURSOR_BUSY};
    } else if (control == kStrategicArea) {
        MapTarget t;
        if (getStrategicMapAction(x, y, 0, &t, true, modifiers) == kMapCentre) c = mapActionCursor(kMapCentre);
    } else if (control == kMapArea) {
        MapTarget t;
        // Asks as a left press: with `press` false, squares would answer `kMapNothing` outside a
        // drag and the cursor would not tell their actions apart.
        c = mapActionCursor(getMapPointerAction(x, y, 0, &t, true, modifiers, true));
    } else if (isInEventMessageArea(x, y)) {
        // A row of the event list acts like a control; the rest of it is
        // plain ground.
        if (findEventMessageAt(x, y) >= 0) c = {kCursorOverControl, xCURSOR_ARROW};
    } else if (control != 0) {
        c = {kCursorOverControl, xCURSOR_ARROW};
    }
    if (gWindowsCursors) {
        setWindowsCursor(c.resource);
        return;
    }
    if (xAnimCursor && xAnimCursor->xGetType() != c.type) xAnimCursor->xSetType(c.type);
}

// True only when a stack move was carried out. Holding Ctrl on release ends the drag but leaves
// the stack where it is, with its destination already requested.
bool releaseMapPointer(int value) {
    if (gMapDragOn) {
        gMapDragOn = false;
        return false;
    }
    if (!gDestDragOn) return false;
    gDestDragOn = false;
    const int side = currentSide();
    if ((value & kPointerCtrl) || side < 0) return false;
    const int result = executeStackMove(side);
    // Looked up after the move, which may have left no usable leader; then there is no position to
    // log.
    const int leader = selectedLeader();
    if (leader) xLog(0, "map: side %d's stack stands at %d,%d (move %d)\n", side, g.Army[leader].x, g.Army[leader].y, result);
    return true;
}

bool mapDragActive() { return gMapDragOn; }
bool destinationDragActive() { return gDestDragOn; }
void endMapDrag() { gMapDragOn = false; }
// Ends the drag without moving the stack, unlike `releaseMapPointer`.
void endDestinationDrag() { gDestDragOn = false; }

// Forgetting the attack square also makes a yes that arrives after the reset do nothing.
void resetMapPointer() {
    gMapDragOn = gDestDragOn = false;
    gLastDragX = gLastDragY = 0;
    gHadSelect = false;
    gSelectAt = 0;
    gSelectX = gSelectY = 0;
    gHadAttackTarget = false;
    gAttackX = gAttackY = 0;
}
