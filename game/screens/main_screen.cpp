#include "game/screens/gold_transfer.h"
#include "game/screens/main_screen.h"
#include "game/screens/army_info.h"
#include "game/screens/battle_odds.h"
#include "game/screens/army_purchase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/graphics.h"
#include "engine/net/net_session.h"
#include "engine/platform/host.h"
#include "engine/pump.h"
#include "engine/shell.h"
#include "engine/tavr.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_placement.h"
#include "engine/ui/input.h"
#include "engine/ui/screen_stack.h"
#include "game/ai/computer_player.h"
#include "game/state/preferences.h"
#include "game/map/map_view.h"
#include "game/map/sheet_geometry.h"
#include "game/map/strategic_map_view.h"
#include "game/state/machine_context.h"
#include "game/rules/move.h"
#include "game/rules/battle_calls.h"
#include "game/rules/message_senders.h"
#include "game/rules/saved_game.h"
#include "game/rules/spells.h"
#include "game/rules/turn_calls.h"
#include "game/rules/turn_order.h"
#include "game/screens/boxes.h"
#include "game/screens/frame_canvas.h"
#include "game/screens/key_bindings.h"
#include "game/screens/map_commands.h"
#include "game/screens/map_menu.h"
#include "game/screens/map_pointer.h"
#include "game/screens/messages.h"
#include "game/screens/rules_screen.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_openers.h"
#include "game/screens/sound_cues.h"
#include "game/screens/stack_command_menu.h"
#include "game/screens/stack_commands.h"
#include "game/screens/stack_panel.h"
#include "game/screens/status_panel.h"
#include "game/screens/tip_box.h"
#include "game/screens/view_layout.h"
#include "game/screens/status_line.h"
#include "game/screens/turn_clock.h"
#include "game/rules/turn_loop.h"
#include "game/rules/session_events.h"
#include "game/state/fog.h"
#include "game/state/side_queries.h"
#include "game/state/game_record.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"

namespace {

// Control ids of list 10.
enum : int {
    kMapItem = 1, kStrategicItem = 2, kStrategicArea = 3, kMapArea = 4, kFirstSlot = 5, kLastSlot = 12,
    kCommandGrid = 13, kNextStack = 14, kHoldStack = 15, kMoveStack = 16, kSkipStack = 17, kDeselect = 18,
    kWholeStack = 19, kEndTurn = 20, kGoldSummary = 21, kTurnSummary = 22, kStackStrength = 23,
};
enum : int { kStateNormal = 0, kStateDisabled = 2, kStateHidden = -1 };

constexpr int kMainTimerSlot = 1;
constexpr int kStrategicMode = 22;
constexpr int kCommandCellBitmap = 59;
constexpr int kTurnIndicatorBitmap = 135;
constexpr int kDiplomacyBitmap = 136;
constexpr uint8_t kOptionDiplomacy = 0x08;  // option byte 7
constexpr int kSideSheetBitmap = 7;
constexpr int kLostArmiesText = 322;
constexpr int kQuitText = 327;
constexpr int kAbandonText = 328;
constexpr int kNotHostText = 329;
constexpr int kLostArmiesEvent = 25;
constexpr int kLostArmiesCue = 13;
constexpr int kDeferredCue = 8;
constexpr int kStatusTenths = 20;

struct Layout {
    int width;
    int backdrop;
    int gridX, gridY;
    int statusCentreX, statusTopY;
    int frameTop, frameLeft, frameRight, frameBottom;
    int frameW, sideH, rightX, bottomY;
    int indicatorX, stripX, stripY, infoX, infoY, endMarksY;
    int diplomacyX, diplomacyY;
};
constexpr Layout kLayouts[3] = {
    {640, 10, 531, 173, 264, 290, 90, 91, 92, 93, 528, 356, 492, 440, 249, 54, 17, 346, 16, 466, 256, 449},
    {800, 146, 635, 314, 288, 350, 148, 150, 151, 149, 576, 452, 540, 536, 274, 62, 17, 371, 16, 562, 281, 559},
    {1024, 147, 867, 315, 408, 420, 152, 154, 155, 153, 816, 644, 780, 728, 393, 110, 16, 542, 16, 754, 400, 737},
};

// The frame art is drawn for these places: the table must agree with it.
constexpr bool agreesWithFrameArt() {
    for (int i = 0; i < 3; ++i) {
        const Layout& l = kLayouts[i];
        const sheet::MainLayout& a = sheet::kMainLayouts[i];
        if (l.width != a.width || l.frameTop != a.top || l.frameLeft != a.left || l.frameRight != a.right ||
            l.frameBottom != a.bottom || l.frameW != a.topPiece.w || l.sideH != a.sidePiece.h ||
            l.rightX != a.rightX || l.bottomY != a.bottomY || l.indicatorX != a.indicatorX || l.stripX != a.stripX ||
            l.stripY != a.stripY || l.infoX != a.infoX || l.infoY != a.infoY || l.endMarksY != a.endMarksY ||
            l.diplomacyX != a.diplomacyX || l.diplomacyY != a.diplomacyY)
            return false;
    }
    return true;
}
static_assert(agreesWithFrameArt());

// The 23 placements at 800 and 1024 wide (the 640 layout's own rectangles
// stand at 640).
constexpr xCtrlPlacement kPlace800[23] = {
    {1, 1, 0, 0, 576, 576},     {4, 1, 0, 0, 576, 576},     {2, 1, 584, 20, 200, 250},  {3, 1, 584, 20, 200, 250},
    {14, 1, 634, 274, 26, 19},  {17, 1, 661, 274, 26, 19},  {15, 1, 688, 274, 26, 19},  {18, 1, 634, 294, 26, 19},
    {16, 1, 661, 294, 26, 19},  {19, 1, 688, 294, 26, 19},  {20, 1, 715, 274, 26, 39},  {13, 1, 635, 314, 108, 68},
    {21, 1, 626, 383, 55, 12},  {22, 1, 700, 383, 55, 12},  {5, 1, 585, 398, 48, 48},   {6, 1, 637, 398, 48, 48},
    {7, 1, 689, 398, 48, 48},   {8, 1, 741, 398, 48, 48},   {9, 1, 585, 451, 48, 48},   {10, 1, 637, 451, 48, 48},
    {11, 1, 689, 451, 48, 48},  {12, 1, 741, 451, 48, 48},  {23, 1, 636, 501, 107, 14},
};
constexpr xCtrlPlacement kPlace1024[23] = {
    {1, 1, 0, 0, 816, 768},     {4, 1, 0, 0, 816, 768},     {2, 1, 816, 20, 200, 250},  {3, 1, 816, 20, 200, 250},
    {14, 1, 866, 274, 26, 19},  {17, 1, 893, 274, 26, 19},  {15, 1, 921, 274, 26, 19},  {18, 1, 866, 294, 26, 19},
    {16, 1, 893, 294, 26, 19},  {19, 1, 920, 294, 26, 19},  {20, 1, 947, 274, 26, 39},  {13, 1, 867, 315, 108, 68},
    {21, 1, 858, 384, 55, 12},  {22, 1, 933, 384, 55, 12},  {5, 1, 817, 398, 48, 48},   {6, 1, 869, 398, 48, 48},
    {7, 1, 921, 398, 48, 48},   {8, 1, 973, 398, 48, 48},   {9, 1, 817, 451, 48, 48},   {10, 1, 869, 451, 48, 48},
    {11, 1, 921, 451, 48, 48},  {12, 1, 973, 451, 48, 48},  {23, 1, 866, 502, 107, 14},
};

// The event ticker's area per layout (none at 640).
struct TickerArea {
    int x, y, w, h;
};
constexpr TickerArea kTickerAreas[3] = {{-1, -1, 0, 0}, {587, 523, 201, 68}, {824, 524, 192, 236}};
constexpr uint32_t kTickerDoubleClickMs = 500;

bool gOpen = false;
int gMode = 0;
int gLayout = 0;
int gGridX = 531, gGridY = 173;
int gLitCell = -1;
int gScrollX = 0, gScrollY = 0;
bool gInTick = false;
uint32_t gLastOutsidePress = 0;
bool gHadOutsidePress = false;
int gIndicatorFrame = 0;
int gLastProgress = 0;
int gInfoFlags = 0;
char gInfoText[36] = {};
bool gMapAnimation = true;
MainScreenOpenedHook gOpenedHook = nullptr;

const Layout& layout() { return kLayouts[gLayout]; }

int currentSide() { return g.currentSide >= 0 && g.currentSide < kSides ? g.currentSide : -1; }
// The side the frame's turn indicator and info line name: the turn order's
// current side, which the turn loop has advanced to before that side's
// banner shows and its turn starts (the game's current side changes only
// then); the game's current side where the turn order has none (a network
// machine whose sides are all out).
int stripSide() {
    const int side = TurnOrder::getCurrentSide();
    return side >= 0 && side < kSides ? side : currentSide();
}
bool humanSide(int side) { return side >= 0 && side < kSides && g.Side[side].control == -1; }
bool onTop() { return topScreenNumber() == kMainScreenNumber; }

void refreshAndRedraw() {
    if (!onTop()) return;
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
}

void layoutMainScreen() {
    gLayout = mainLayoutIndex(xScreenWidth());
    const Layout& l = layout();
    gGridX = l.gridX;
    gGridY = l.gridY;
    gLitCell = -1;
    readKeyBindings();
    const ViewRect panel = statusPanelArea();
    setStatusPanelArea(panel.x, panel.y, panel.w, panel.h);
    // The event ticker has no room at 640.
    const TickerArea& t = kTickerAreas[gLayout];
    layoutEventMessages(t.x, t.y, t.w, t.h);
    if (gLayout == 0) return;
    xSetCtrlPlacement(23, gLayout == 1 ? kPlace800 : kPlace1024);
    xSetScreenBackdrop(l.backdrop, l.width, gLayout == 1 ? 600 : 768);
}

// A new game opens on the viewing side's home city.
void centreOnHomeCity() {
    const int side = g.viewingSide;
    if (side < 0 || side >= kSides) return;
    const int city = g.Side[side].homeCity;
    if (city < 0 || city >= g.nCity) return;
    const int before = viewMode();
    computeViewMode();
    mainMapView().centreOn(g.City[city].x, g.City[city].y);
    // The side's fog as it stands at the start; both maps drawn afresh when
    // the view changed under fog or the hidden map.
    recomputeFog(side);
    applyFogBits(side, fogOn());
    if (viewMode() != before && (fogOn() || hiddenMapOn()) && !turnOrderLocked()) {
        mainMapView().invalidate();
        mainStrategicMap().redrawMode(kStrategicMode, -1);
    }
}

void drawCommandCell(int n, bool lit) {
    if (n < 0 || n > 5 || !onTop()) return;
    const int col = n % 3, row = n / 3;
    const int x = gGridX + col * 36, y = gGridY + row * 35;
    if (lit)
        frameCanvas(0).copy(kCommandCellBitmap, col * 33 + 104, row * 64 + 32, 33, 32, x, y);
    else
        xScreenStack.xRestoreArea(x, y, 33, 32);
}

void showLostArmies(const DeferredNotices& due) {
    if (due.side == g.currentSide || due.side == g.viewingSide) {
        const std::string text =
            formatTextNumber(xTextTable.xGetText(kLostArmiesText, due.count == 1 ? 0 : 1), due.count);
        addStatusMessage(text.c_str(), kStatusTenths);
        playSoundCue(kLostArmiesCue, 0);
    }
    addEventMessage(kLostArmiesEvent, due.side, due.count, "", due.x, due.y);
}

void edgeScroll() {
    const bool on = gPreferences.mainScreen7 != 0;
    if (!on || mapDragActive() || destinationDragActive()) {
        gScrollX = gScrollY = 0;
        return;
    }
    const bool fast = gPreferences.mainScreen14 != 0;
    gScrollX = edgeScrollSpeed(gScrollX, xShell.mouseX, xScreenWidth(), fast);
    gScrollY = edgeScrollSpeed(gScrollY, xShell.mouseY, xScreenHeight(), fast);
    if (gScrollX == 0 && gScrollY == 0) return;
    mainMapView().scrollBy(0, 0, gScrollX, gScrollY);
    mainStrategicMap().draw(true, -1, -1);
}

void endOfTurnTip() {
    uint8_t* h = g.hintFlags;
    // After the tips of production and of ruins.
    if (!h[0] || !(h[2] & 0x01) || !(h[1] & 0x20)) return;
    showTip(0, "T_ENDTRN.TXT", 2, 0x04);
}

void setState(MainControlStates& s, int id, int state) { s.state[id] = int8_t(state); }

// A press outside every control: a right press in the event ticker opens
// its options; a second press on a row within 500 ms of the last press
// centres the map on the row's square.
void pressOutsideControls(bool right, int x, int y) {
    if (right && isInEventMessageArea(x, y)) {
        openMessageOptionsScreen(x, y);
        return;
    }
    const uint32_t now = xGetMs();
    const int row = findEventMessageAt(x, y);
    const int32_t since = int32_t(now - gLastOutsidePress);
    if (row >= 0 && gHadOutsidePress && since >= 0 && since <= int32_t(kTickerDoubleClickMs)) gotoEventMessage(row);
    gHadOutsidePress = true;
    gLastOutsidePress = now;
}

// A press on one of the maps (11) or a move while it is held (4): the
// pointer's action, carried out when there is one.
void pointerOnMaps(const xcEvent& ev, bool press) {
    MapTarget target;
    const int button = ev.value & kPointerRight;
    int code = kMapNothing;
    if (ev.id == kStrategicArea) code = getStrategicMapAction(ev.x, ev.y, button, &target, false, ev.value);
    else if (ev.id == kMapArea) code = getMapPointerAction(ev.x, ev.y, button, &target, false, ev.value, press);
    if (code != kMapNothing) doMapAction(code, ev.x, ev.y, target);
}

// A press on the command grid: cell 0 the current-stack command menu, 2
// the map command popup, the others the screens of their slots; each at the
// pointer.
void openCommandCell(int cell, int x, int y) {
    switch (cell) {
    case 0: openStackCommandScreen(x, y); break;
    case 1: openScreenByTable(kSlotReportsMenu, {x, y}); break;
    case 2: openMapMenuScreen(x, y); break;
    case 3: openScreenByTable(kSlotReportsPopup, {x, y}); break;
    case 4: openScreenByTable(kSlotGameMenu, {x, y}); break;
    case 5: openScreenByTable(kSlotHelpScreen, {x, y}); break;
    default: break;
    }
}

}  // namespace

int mainLayoutIndex(int screenWidth) { return screenWidth >= 1024 ? 2 : screenWidth >= 800 ? 1 : 0; }

int commandCellAt(int x, int y, int gridX, int gridY) {
    if (x < gridX || y < gridY) return -1;
    const int col = (x - gridX) / 36, row = (y - gridY) / 35;
    if (col > 2 || row > 1) return -1;
    return row * 3 + col;
}

int edgeScrollSpeed(int speed, int pointer, int size, bool fast) {
    int dir = 0;
    if (pointer < 2) dir = -1;
    else if (pointer >= size - 8) dir = 1;
    if (dir == 0) return 0;
    if (fast) return dir * 48;
    if (dir < 0) {
        if (speed >= 0) return -1;
        speed -= 3;
        return speed < -44 ? -48 : speed;
    }
    if (speed <= 0) return 1;
    speed += 3;
    return speed >= 45 ? 48 : speed;
}

MainControlStates mainControlStates() {
    MainControlStates s{};
    const bool locked = turnOrderLocked();
    const int side = currentSide();
    const bool human = humanSide(side);
    auto disableAll = [&] {
        for (int id : {kStrategicArea, kMapArea}) setState(s, id, kStateDisabled);
        for (int id = kCommandGrid; id <= kStackStrength; ++id) setState(s, id, kStateDisabled);
        for (int id = kFirstSlot; id <= kLastSlot; ++id) setState(s, id, kStateHidden);
    };
    disableAll();
    if (!human && ownPlayer() != 0) return s;
    setState(s, kGoldSummary, kStateNormal);
    setState(s, kTurnSummary, kStateNormal);
    setState(s, kStrategicArea, kStateNormal);
    if (human) {
        const StackCommandStates c = getStackCommandStates();
        auto onlyIf = [&](int id, bool on) { setState(s, id, on && !locked ? kStateNormal : kStateDisabled); };
        setState(s, kMapArea, kStateNormal);
        setState(s, kCommandGrid, kStateNormal);
        onlyIf(kStackStrength, true);
        // A hand-over that could not be written is tried again by End Turn.
        setState(s, kEndTurn, !locked || emailHandOverPending() >= 0 ? kStateNormal : kStateDisabled);
        onlyIf(kNextStack, c.next());
        onlyIf(kHoldStack, c.hold());
        onlyIf(kSkipStack, c.skip());
        onlyIf(kDeselect, c.deselect());
        onlyIf(kWholeStack, c.join() || c.split());
        onlyIf(kMoveStack, c.move());
        if (gShownStack.count > 0 && !locked)
            for (int i = 0; i < 8; ++i) setState(s, kFirstSlot + i, i < gShownStack.count ? kStateNormal : kStateDisabled);
    } else if (waitingForPlayers()) {
        setState(s, kMapArea, kStateNormal);
        setState(s, kCommandGrid, kStateNormal);
    }
    return s;
}

void mainScreenRefresh(xcScreen*) {
    fillShownStack(currentSide());
    const MainControlStates s = mainControlStates();
    bool slotHidden = false;
    for (int id = kStrategicArea; id <= kStackStrength; ++id) {
        if (s.state[id] == kStateHidden) {
            // A slot button going away puts the page's background back
            // over the panel's figure under it.
            auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id));
            if (c && c->visible && id >= kFirstSlot && id <= kLastSlot) slotHidden = true;
            xHideCtrl(id);
        } else {
            if (id >= kFirstSlot && id <= kLastSlot) xShowCtrl(id);
            xSetCtrlState(int32_t(id), int16_t(s.state[id]));
        }
    }
    if (slotHidden) {
        markStatusPanelDirty();
        drawStatusPanel();
    }
}

void highlightCommandCell(int n) {
    if (n == -2) {
        for (int i = 0; i < 6; ++i) drawCommandCell(i, false);
        gLitCell = -1;
        return;
    }
    if (n == gLitCell) return;
    drawCommandCell(gLitCell, false);
    gLitCell = n >= 0 && n <= 5 ? n : -1;
    drawCommandCell(gLitCell, true);
}

int highlightedCommandCell() { return gLitCell; }

void refreshTurnPanels(bool withClock) {
    redrawStatusPanel(false);
    if (!onTop()) return;
    xMarkCtrlDirty(kMapItem);
    xMarkCtrlDirty(kStrategicItem);
    if (withClock) updateClockText(false);
    xScreenStack.xRedrawDirty();
}

void drawTurnIndicator(int bitmap, int x, int y) {
    const int side = stripSide();
    if (side < 0) return;
    FrameCanvas& canvas = frameCanvas(bitmap);
    const int row = side * 27;
    if (humanSide(side)) {
        // Unseen battle reports wave the scroll (frames 1-3).
        const int frame = side < kSides && g.battleReportSide[side].unseen ? gIndicatorFrame : 0;
        canvas.copy(kTurnIndicatorBitmap, 27 * frame, row, 27, 27, x, y);
        return;
    }
    int p = gLastProgress * 27 / 100;
    if (p < 0) p = 0;
    if (p > 27) p = 27;
    if (27 - p > 0) canvas.copy(kTurnIndicatorBitmap, 108, row, 27, 27 - p, x, y);
    if (p > 0) canvas.copy(kTurnIndicatorBitmap, 0, row + 27 - p, 27, p, x, y + 27 - p);
    gLastProgress = stepComputerTurnProgress();
    char text[8];
    std::snprintf(text, sizeof text, "%d%%", gLastProgress);
    const bool light = side == 3 || side == 5 || side == 7;
    canvas.text(x + 14, y + 6, text, 1, light ? 15 : 10, 0, 0, 0, true);
}

// The side name's field on the info line: from its start (+2) to a small gap
// before the clock (+95); a longer name starts further left, on the plate the
// top piece lays left of the line, and only one longer still is cut.
constexpr int kSideNameRoom = 95 - 2 - 4;
constexpr int kSideNameLead = sheet::kInfoNameLead - 2;

void drawTurnInfo(int flags, const char* text, int bitmap, int x, int y) {
    gInfoFlags = flags;
    std::snprintf(gInfoText, sizeof gInfoText, "%s", text ? text : clockText());
    std::string line = gInfoText;
    const int side = stripSide();
    if (turnTimeLimit() > 0 && !humanSide(side)) line.clear();
    if (gLayout == 0 && line.size() > 6) line.resize(line.size() - 3);
    if (bitmap <= 0 && onTop())
        xScreenStack.xRestoreArea(x - sheet::kInfoNameLead, y, 140 + sheet::kInfoNameLead, 16);
    FrameCanvas& canvas = frameCanvas(bitmap);
    canvas.text(x + 95, y + 2, line.c_str(), 1, 10, 0, 0, 0, false);
    if (side >= 0) {
        char name[33] = {};
        std::memcpy(name, g.Side[side].name, sizeof g.Side[side].name);
        int colour = g.Side[side].const238;
        if (colour == 0 || colour == 10) colour = 103;
        // The name keeps clear of the clock: a long one ends where a short
        // one's field ends, and one too long for the plate is cut.
        const auto width = [&](const char* t) { return canvas.textWidth(t, 1); };
        const std::string shown = fitTextToWidth(name, kSideNameRoom + kSideNameLead, width);
        const int over = std::max(0, width(shown.c_str()) - kSideNameRoom);
        canvas.text(x + 2 - over, y + 1, shown.c_str(), 1, colour, 0, 0, 0, false);
    }
}

void drawPlayerEndMarks(int bitmap, int x, int y) {
    if (playerCount() < 2) return;
    FrameCanvas& canvas = frameCanvas(bitmap);
    int at = x;
    for (int side = 0; side < kSides; ++side) {
        if (!g.Side[side].playing || !humanSide(side)) continue;
        canvas.copy(kSideSheetBitmap, side % 3 * 53 + 33, side / 3 * 37 + 1, 11, 14, at, y);
        at += 12;
    }
}

void drawDiplomacyMark(int bitmap, int x, int y) {
    const int side = g.currentSide;
    if (!(g.Options.byte[7] & kOptionDiplomacy) || side < 0 || side >= kSides || !g.Side[side].playing) return;
    const int n = std::clamp<int>(g.Diplomacy[side].changed, 0, sheet::kDiplomacyMarks - 1);
    const sheet::Rect r = sheet::diplomacyMark(n);
    frameCanvas(bitmap).copy(kDiplomacyBitmap, r.x, r.y, r.w, r.h, x, y);
}

void paintMainFrame(int bitmap, int x, int y) {
    const Layout& l = layout();
    FrameCanvas& canvas = frameCanvas(bitmap);
    drawStatusMessages(bitmap, x, y, l.statusCentreX, l.statusTopY);
    drawSideStatusMessages(bitmap, x, y, 30, 100);
    canvas.copy(l.frameTop, 0, 0, l.frameW, 84, x, y);
    canvas.copy(l.frameLeft, 0, 0, 36, l.sideH, x, y + 84);
    canvas.copy(l.frameRight, 0, 0, 36, l.sideH, x + l.rightX, y + 84);
    canvas.copy(l.frameBottom, 0, 0, l.frameW, 40, x, y + l.bottomY);
    drawDiplomacyMark(bitmap, x + l.diplomacyX, y + l.diplomacyY);
    drawTurnIndicator(bitmap, x + l.indicatorX, y + 23);
    TurnOrder::draw(x + l.stripX, y + l.stripY, bitmap);
    drawTurnInfo(gInfoFlags, nullptr, bitmap, x + l.infoX, y + l.infoY);
    drawPlayerEndMarks(bitmap, x + 45, y + l.endMarksY);
    gIndicatorFrame = (gIndicatorFrame + 1) % 4;
}

bool mainFrameArtAt(int x, int y) {
    if (!gOpen) return false;
    const Layout& l = layout();
    struct Piece {
        int id, x, y, w, h;
    } const pieces[] = {{l.frameTop, 0, 0, l.frameW, 84},
                        {l.frameLeft, 0, 84, 36, l.sideH},
                        {l.frameRight, l.rightX, 84, 36, l.sideH},
                        {l.frameBottom, 0, l.bottomY, l.frameW, 40}};
    for (const Piece& p : pieces) {
        if (x < p.x || y < p.y || x >= p.x + p.w || y >= p.y + p.h) continue;
        xcBmap* b = xBmapList.xFind(p.id);
        if (!b) continue;
        const xRect at{x - p.x, y - p.y, x - p.x + 1, y - p.y + 1};
        const uint8_t* pixel = b->xLock(nullptr, &at);
        const bool art = pixel && *pixel != b->colourKey;
        b->xUnlock();
        if (art) return true;
    }
    return false;
}

void runMainScreenTick() {
    if (gInTick) return;
    gInTick = true;
    struct Leave {
        ~Leave() { gInTick = false; }
    } leave;
    if (takeTurnLoopRun()) {
        xPumpMessage(0);
        while (xScreenStack.depth > 0) xScreenStack.xClosePopup();
        runTurnLoop();
        return;
    }
    turnLoopTick();
    const DeferredNotices due = takeDeferredNotices();
    if (due.armiesLost) showLostArmies(due);
    if (due.sound) playSoundCue(kDeferredCue, 0);
    if (due.showStack) showSelectedStack();
    announceAlliesJoined();
    edgeScroll();
    // While a button of the page is held down (a click on End under way)
    // nothing opens over it: the click's release would land on the new
    // screen and the click be lost. What waits opens at a later tick.
    if (xInput.pressed) {
        updateClockText(true);
        redrawEventMessages();
        return;
    }
    // A quest's result or a medal notice opening its screen takes the tick.
    if (finishQuest(currentSide()) || showPendingMedal()) return;
    endOfTurnTip();
    updateClockText(true);
    redrawEventMessages();
}

uint16_t mainScreenEvent(xcEvent* ev) {
    const bool locked = turnOrderLocked();
    const int side = currentSide();
    switch (ev->type) {
    case 1:
        highlightCommandCell(xGetCtrlAt(ev->localX, ev->localY, 2) == kCommandGrid
                                 ? commandCellAt(ev->localX, ev->localY, gGridX, gGridY)
                                 : -1);
        break;
    case 3:
        if ((locked && !(ev->id == kEndTurn && emailHandOverPending() >= 0)) || side < 0) break;
        if (ev->id >= kFirstSlot && ev->id <= kLastSlot) {
            // The press's place inside the button decides (the event's
            // local point is inside the control).
            const int n = ev->id - kFirstSlot;
            if (slotClickSelects(ev->localX, ev->localY))
                selectStackArmy(n);
            else
                toggleStackMember(n);
            break;
        }
        switch (ev->id) {
        case kNextStack: sendRequestSelectNextStack(side); break;
        case kHoldStack: sendRequestHoldStack(side); break;
        case kSkipStack: sendRequestSkipStack(side); break;
        case kDeselect: sendDeselectStack(side); break;
        case kMoveStack:
            executeStackMove(side);
            refreshAndRedraw();
            break;
        case kWholeStack: selectWholeStack(false, false); break;
        case kEndTurn:
            endTurn(0);
            refreshAndRedraw();
            break;
        default: break;
        }
        break;
    case 4:
        clearStatusMessages();
        pointerOnMaps(*ev, false);
        break;
    case 5:
        if (handleMapCommandKey(ev->id)) break;
        // Keys the screen keeps for itself: Ctrl+R shows the rules, Pause (or
        // Ctrl+S) saves a screenshot; Ctrl+Backspace (127) opens the network
        // status screen.
        if (ev->id == 18) openRulesScreen();
        else if (ev->id == 19) xSaveScreenShot();
        else if (ev->id == 127) openScreenByTable(kSlotNetStatus);
        break;
    case 10:
        runMainScreenTick();
        break;
    case 11:
        if (ev->id == kCommandGrid) {
            openCommandCell(commandCellAt(ev->x, ev->y, gGridX, gGridY), ev->x, ev->y);
            break;
        }
        if (ev->id == kGoldSummary) {
            openGoldSummaryScreen(ev->x, ev->y);
            break;
        }
        if (ev->id == kTurnSummary) {
            openTurnSummaryScreen(ev->x, ev->y);
            break;
        }
        if (ev->id == kStackStrength) {
            if (!locked) openStackStrengthScreen(ev->x, ev->y);
            break;
        }
        if (ev->id == kMapArea) clearStatusMessages();
        pointerOnMaps(*ev, true);
        break;
    case 12:
        if (ev->id == kMapArea && releaseMapPointer(ev->value)) refreshAndRedraw();
        break;
    case 14:
        // The slots answer a right click themselves; help on a slot with an
        // army tells of it.
        if (isHumanSide(side) && (ev->id < kFirstSlot || ev->id > kLastSlot)) showControlHelp(*ev);
        else if (isHumanSide(side)) openArmyInfoScreen(ev->x, ev->y, ev->id - kFirstSlot);
        break;
    case 19:
    case 20:
        // The event's id tells the press (1) from the release (0).
        if (ev->id == 0) {
            endMapDrag();
        } else if (!mapDragActive() && !destinationDragActive()) {
            pressOutsideControls(ev->type == xEV_RIGHT_OUTSIDE, ev->x, ev->y);
        }
        break;
    default:
        break;
    }
    return 0;
}

namespace {

void drawPageWhole() {
    mainStrategicMap().redrawMode(kStrategicMode, -1);
    mainStrategicMap().draw(true, -1, -1);
    if (mainMapView().isSetUp()) {
        mainMapView().invalidate();
        mainMapView().render();
    }
    redrawStatusPanel(true);
    drawEventMessages();
}

}  // namespace

void drawMainScreenNow() {
    if (!onTop()) return;
    drawPageWhole();
    refreshTurnPanels(true);
}

void mainScreenNotify(int32_t code) {
    switch (code) {
    case 1: gOpen = true; break;
    case 4: gOpen = false; break;
    case 6:
        drawEventMessages();
        redrawStatusPanel(true);
        mainStrategicMap().redrawMode(kStrategicMode, -1);
        highlightCommandCell(-1);
        refreshTurnPanels(false);
        refreshAndRedraw();
        break;
    case 7:
        // The stack repaints this page beneath its popups too: the map and
        // the overview are drawn whole now, not when the page is next on top.
        drawPageWhole();
        highlightCommandCell(-2);
        break;
    default: break;
    }
}

void mainScreenDraw(int32_t id, int32_t, int32_t, int32_t) {
    if (id == kMapItem) mainMapView().render();
    else if (id == kStrategicItem && onTop()) mainStrategicMap().draw(true, -1, -1);
}

void mainScreenTimerTick() {
    if (gMapAnimation && onTop() && mainMapView().isSetUp()) mainMapView().render();
    tellHostLeftIfDue();
}

namespace {

// A question of the quit or the abandon: the title is variant 0 of the
// text, its lines variants 1 to 3; the third, that the game is not saved,
// only while the game differs from the one last saved or loaded.
void askWithText(int text, QuestionAnswerFn yes) {
    std::string title = xTextTable.xGetText(text, 0);
    std::string line[3];
    for (int i = 0; i < 3; ++i) line[i] = xTextTable.xGetText(text, i + 1);
    const char* lines[3] = {line[0].c_str(), line[1].c_str(), line[2].c_str()};
    openQuestionScreen(title.c_str(), lines, gameSavedAsItStands() ? 2 : 3, yes, 0);
}

}  // namespace

void leaveGameAndQuit() {
    gameSession().xLeave();
    xTavr.xQuit(0);
}

void askQuitProgram() {
    askWithText(kQuitText, [](int yes) {
        if (yes) leaveGameAndQuit();
    });
}

void askAbandonGame() {
    if (playerCount() > 1 && ownPlayer() != 0) {
        addStatusMessage(xTextTable.xGetText(kNotHostText, 0), kStatusTenths);
        return;
    }
    askWithText(kAbandonText, [](int yes) {
        if (yes) sendEnterMainMenu();
    });
}

void openMainScreen(int resume) {
    clearClockText();
    clearEndedTurnMarks();
    gMode = resume;
    // The game runs from here, even where the page cannot open.
    gOpen = true;
    xTimer.xSetCallback(kMainTimerSlot, mainScreenTimerTick, 1);
    // A new game that starts with the armies' purchase runs it first; its
    // end opens this page again with the armies placed.
    // A new game shows no line of the game before it (a campaign's save
    // made between its scenarios).
    if (!resume) resetStatusLine();
    if (!resume && (g.Options.byte[5] & 7) == 3 && !g.startArmiesPlaced) {
        startArmyPurchase(0);
        return;
    }
    layoutMainScreen();
    if (!resume) centreOnHomeCity();
    mainStrategicMap().setMode(kStrategicMode, -1);
    const uint16_t err = xScreenStack.xOpenScreen(kMainScreenLayout, mainScreenEvent, mainScreenRefresh,
                                                  mainScreenCursor, mainScreenNotify, mainScreenDraw, -1);
    if (err) {
        xEndPlacement();
        xLog(1, "main game screen: page %d does not open (%u)\n", kMainScreenLayout, unsigned(err));
    }
    if (resume) redrawStatusPanel(true);
    highlightCommandCell(-2);
    refreshTurnPanels(true);
    refreshAndRedraw();
    xLog(0, "main game screen opened (mode %d)\n", resume);
    if (gOpenedHook) gOpenedHook(resume);
    if (!resume) {
        runTurnLoop();
        refreshAndRedraw();  // the controls of the side whose turn it now is
    }
}

void setMainScreenOpenedHook(MainScreenOpenedHook hook) { gOpenedHook = hook; }
void setMapAnimation(bool on) { gMapAnimation = on; }
bool mapAnimation() { return gMapAnimation; }

bool mainScreenOpen() { return gOpen; }
int mainScreenMode() { return gMode; }

void resetMainScreen() {
    gOpen = false;
    gMode = 0;
    gLayout = 0;
    gLitCell = -1;
    resetMapPointer();
    gScrollX = gScrollY = 0;
    gInTick = false;
    gHadOutsidePress = false;
    gLastOutsidePress = 0;
    gIndicatorFrame = 0;
    gLastProgress = 0;
    gInfoFlags = 0;
    gInfoText[0] = 0;
    gMapAnimation = true;
}
