#include "game/screens/status_panel.h"

#include <algorithm>

#include "engine/gfx/image_frame.h"
#include "engine/ui/screen_stack.h"
#include "game/map/army_figure.h"
#include "game/map/map_view.h"
#include "game/screens/game_over.h"
#include "game/screens/stack_panel.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/stack_selection_record.h"
#include "game/state/turn_order_record.h"

StatusPanel gStatusPanel;

namespace {

constexpr int kPanelMainScreen = 10;
constexpr int kPanelDigitStep = 6;
constexpr int kPanelMaxShown = 99999;

// Places inside the area: narrow (640) and wide.
struct PanelPlaces {
    int goldX, goldY, manaX, manaY;
    int stackX, stackY, iconX, iconY;
    int slotX[8], slotY[8];
};
// At 640 the area ends at the window's last row: the stack's badge and the
// move-state icon (16 high) stand high enough to show whole, the icon
// between the last slot's two badges.
constexpr PanelPlaces kPanelNarrow = {15, 3, 90, 3, 12, 226, 68, 222,
                                 {1, 55, 1, 55, 1, 55, 1, 55}, {14, 14, 67, 67, 120, 120, 173, 173}};
constexpr PanelPlaces kPanelWide = {54, 3, 154, 3, 64, 122, 117, 121,
                               {1, 53, 105, 157, 1, 53, 105, 157}, {14, 14, 14, 14, 67, 67, 67, 67}};

constexpr int kPanelNumberBox[2] = {30, 8};
constexpr int kPanelSlotBox = 51;
// The move-state icons are the movement-kind icons, 16 x 16.
constexpr int kPanelIconBox[2] = {16, 16};
// The stack's moves badge (frame 61) is 11 high: at 800 and 1024 wide it
// reaches two rows below the area, which a whole redraw restores too.
constexpr int kPanelStackFrameHeight = 11;

class EngineStatusPanelCanvas final : public StatusPanelCanvas {
public:
    void restore(int x, int y, int w, int h) override { xScreenStack.xRestoreArea(x, y, w, h); }
    void frame(int id, int x, int y) override { xDrawImageFrame(id, x, y); }
    void figure(int x, int y, int army, bool) override {
        drawArmyFigure(int16_t(x), int16_t(y), int16_t(army), -1, -1);
    }
};
EngineStatusPanelCanvas gEnginePanelCanvas;
StatusPanelCanvas* gPanelCanvas = nullptr;

const PanelPlaces& panelPlaces() { return gStatusPanel.wide ? kPanelWide : kPanelNarrow; }

bool panelValidSide(int side) { return side >= 0 && side < kSides; }

int panelTurnOrderSide() {
    if (panelValidSide(gTurnOrder.currentSide)) return gTurnOrder.currentSide;
    return panelValidSide(g.currentSide) ? g.currentSide : -1;
}

bool panelArmyUsable(int army) { return army > 0 && army < kArmySlots && army < g.nArmy && g.Army[army].inUse(); }

// Draws a number of digit frames from x (negative numbers as 0).
void drawPanelDigits(int value, int x, int y) {
    if (value < 0) value = 0;
    if (value > kPanelMaxShown) value = kPanelMaxShown;
    char digits[8];
    int n = 0;
    do {
        digits[n++] = char(value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = 0; i < n; ++i) statusPanelCanvas().frame(kPanelDigitFrame + digits[n - 1 - i], x + kPanelDigitStep * i, y);
}

void drawPanelNumber(int value, int x, int y, int align) {
    const int w = panelNumberWidth(value);
    if (align == 1) x -= w / 2;
    else if (align == 2) x -= w;
    drawPanelDigits(value, x, y);
}

bool panelPopupOpen() { return xScreenStack.depth > 0; }

// The page's background put back over a rectangle of the panel, but never
// over the main map's pixels: at 1024 wide the area's first column and the
// badges' overhang lie on the map's right frame, which the map draws (a
// popup over a page drawn just before, the turn banner's, would stand over
// a black bar through the frame). The panel lies right of the map, so the
// part left of the map's right edge is left out.
void restorePanelRect(int x, int y, int w, int h) {
    const MapView& map = mainMapView();
    if (map.isSetUp()) {
        const ViewRect m = map.rect();
        const int mapRight = m.x + m.w;
        if (y < m.y + m.h && y + h > m.y && x < mapRight && x + w > m.x) {
            w -= mapRight - x;
            x = mapRight;
        }
    }
    if (w > 0 && h > 0) statusPanelCanvas().restore(x, y, w, h);
}

// The strength badge stands this far left of its slot's box, over the gap
// between two slots and the last column of the slot before.
constexpr int kPanelBadgeOverhang = 2;
constexpr int kPanelBadgeTop = 40;

bool panelSlotChanged(const PanelState& s, int i, bool full) {
    const PanelSlot& now = s.slot[i];
    const PanelSlot& was = gStatusPanel.drawn.slot[i];
    return full || now.army != was.army || now.highlight != was.highlight || now.group != was.group ||
           now.moves != was.moves || now.marker != was.marker;
}

// Slot i's badge overhang falls on slot i - 1's box (the same row, boxes
// side by side).
bool overhangTouchesSlotBefore(int i) {
    const PanelPlaces& pl = panelPlaces();
    return i > 0 && pl.slotY[i] == pl.slotY[i - 1] && pl.slotX[i] - kPanelBadgeOverhang < pl.slotX[i - 1] + kPanelSlotBox;
}

void drawPanelSlot(const PanelState& s, int i, bool changed, int side) {
    StatusPanel& p = gStatusPanel;
    StatusPanelCanvas& c = statusPanelCanvas();
    const PanelPlaces& pl = panelPlaces();
    const int sx = p.x + pl.slotX[i], sy = p.y + pl.slotY[i];
    const PanelSlot& now = s.slot[i];
    const PanelSlot& was = p.drawn.slot[i];
    if (changed) {
        int backdrop = kPanelBeyondSlotsFrame;
        if (now.highlight && panelValidSide(side)) backdrop = 43 + side;
        else if (now.army > 0 && panelArmyUsable(now.army)) backdrop = 34 + g.Army[now.army].owner();
        else if (i < stackLimitOf(side)) backdrop = kPanelEmptySlotFrame;
        c.frame(backdrop, sx, sy);
        if (now.marker) c.frame(kPanelMarkerFrame, sx, sy + 24);
        if (now.army > 0) c.figure(sx + 1, sy + 1, now.army, now.highlight);
    }
    if (now.army <= 0) return;
    if (changed) {
        c.frame(kPanelMovesFrame, sx + 31, sy + 40);
        drawPanelNumber(now.moves, sx + 41, sy + 42, 1);
    }
    // The strength badge: after the slot was drawn afresh, or alone when
    // only the strength changed.
    if (changed || now.strength != was.strength) {
        c.frame(kPanelStrengthFrame, sx - 2, sy + 40);
        drawPanelNumber(now.strength, sx + 5, sy + 42, 1);
    }
}

// The eight slots: every changed slot's box and badge overhang put back
// first, then the slots drawn in order. A slot whose box an overhang put
// back is drawn again too, so that what stays matches a whole redraw.
// Answers whether a box put back met the move-state icon's.
bool drawPanelSlots(const PanelState& s, bool full, int side) {
    StatusPanel& p = gStatusPanel;
    const PanelPlaces& pl = panelPlaces();
    bool changed[8];
    for (int i = 0; i < 8; ++i) changed[i] = panelSlotChanged(s, i, full);
    for (int i = 7; i > 0; --i)
        if (changed[i] && overhangTouchesSlotBefore(i)) changed[i - 1] = true;
    bool metIcon = false;
    for (int i = 0; i < 8; ++i) {
        if (!changed[i]) continue;
        metIcon = metIcon || (pl.slotY[i] + kPanelSlotBox > pl.iconY && pl.slotY[i] < pl.iconY + kPanelIconBox[1] &&
                              pl.slotX[i] - kPanelBadgeOverhang < pl.iconX + kPanelIconBox[0] &&
                              pl.slotX[i] + kPanelSlotBox > pl.iconX);
        const int sx = p.x + pl.slotX[i], sy = p.y + pl.slotY[i];
        restorePanelRect(sx, sy, kPanelSlotBox, kPanelSlotBox);
        restorePanelRect(sx - kPanelBadgeOverhang, sy + kPanelBadgeTop, kPanelBadgeOverhang,
                         kPanelSlotBox - kPanelBadgeTop);
    }
    for (int i = 0; i < 8; ++i) drawPanelSlot(s, i, changed[i], side);
    return metIcon;
}

int moveStateFrame(const PanelState& s) {
    if (s.moveMode == 0) return kPanelMoveModeFrame;
    if (s.moveMode == 2) return 58;
    const bool b0 = s.moveFlags & 1, b1 = s.moveFlags & 2;
    if (b0 && b1) return 57;
    if (b1) return 55;
    if (b0) return 56;
    return 0;
}

}  // namespace

StatusPanelCanvas& statusPanelCanvas() { return gPanelCanvas ? *gPanelCanvas : gEnginePanelCanvas; }
void setStatusPanelCanvas(StatusPanelCanvas* canvas) { gPanelCanvas = canvas; }

int panelNumberWidth(int value) {
    if (value < 10) return 5;
    if (value < 100) return 11;
    if (value < 1000) return 17;
    return 23;
}

void resetStatusPanel() { gStatusPanel = StatusPanel{}; }

void setStatusPanelArea(int x, int y, int width, int height) {
    StatusPanel& p = gStatusPanel;
    p.x = int16_t(x);
    p.y = int16_t(y);
    p.width = int16_t(width);
    p.height = int16_t(height);
    p.wide = width >= 150;
    p.now = PanelState{};
    p.fullRedraw = true;
}

void markStatusPanelDirty() { gStatusPanel.fullRedraw = true; }

void updateStatusPanel(int mode) {
    StatusPanel& p = gStatusPanel;
    PanelState s;
    const int viewer = g.viewingSide;
    if (panelValidSide(viewer)) {
        s.gold = g.Side[viewer].gold;
        s.mana = g.Side[viewer].mana;
    }
    const int side = panelTurnOrderSide();
    if (mode == 1 && (!panelValidSide(side) || !panelArmyUsable(gStackSelection[side].leader) || g.currentSide != viewer))
        mode = 0;
    s.mode = int16_t(mode);
    if (mode == 1) {
        const StackSelection& sel = gStackSelection[side];
        fillShownStack(g.currentSide);
        s.count = gShownStack.count;
        bool anyMarked = false;
        for (int i = 0; i < s.count && i < 8; ++i) {
            const int army = gShownStack.army[i];
            if (!panelArmyUsable(army)) continue;
            const ArmyRecord& a = g.Army[army];
            PanelSlot& slot = s.slot[i];
            slot.army = int16_t(army);
            slot.group = a.group;
            slot.moves = int16_t(a.movesLeft());
            slot.strength = int16_t(a.strength());
            slot.marker = ArmyRecord::TypeFifteen::get(a.flags);
            for (int k = 0; k < 8 && k < sel.count; ++k)
                if (sel.army[k] == army) slot.highlight = true;
            anyMarked = anyMarked || slot.marker;
        }
        s.stackMoves = sel.lowestMovesLeft;
        s.moveFlags = sel.moveFlags;
        s.moveMode = anyMarked ? 0 : sel.moveMode;
    }
    p.now = s;
    drawStatusPanel();
}

void drawStatusPanel() {
    StatusPanel& p = gStatusPanel;
    if (panelPopupOpen() || topScreenNumber() != kPanelMainScreen || p.width <= 0) return;
    const PanelState& s = p.now;
    StatusPanelCanvas& c = statusPanelCanvas();
    const PanelPlaces& pl = panelPlaces();
    const bool full = p.fullRedraw || !p.drawnOnce || s.mode != p.drawn.mode;
    p.fullRedraw = false;
    // The badges of the first column reach past the area's left edge.
    if (full)
        restorePanelRect(p.x - kPanelBadgeOverhang, p.y, p.width + kPanelBadgeOverhang,
                         std::max<int>(p.height, pl.stackY + kPanelStackFrameHeight));
    if (full || s.gold != p.drawn.gold) {
        if (!full) restorePanelRect(p.x + pl.goldX, p.y + pl.goldY, kPanelNumberBox[0], kPanelNumberBox[1]);
        drawPanelNumber(s.gold, p.x + pl.goldX, p.y + pl.goldY, 0);
    }
    if (full || s.mana != p.drawn.mana) {
        if (!full)
            restorePanelRect(p.x + pl.manaX - kPanelNumberBox[0], p.y + pl.manaY, kPanelNumberBox[0],
                             kPanelNumberBox[1]);
        drawPanelNumber(s.mana, p.x + pl.manaX, p.y + pl.manaY, 2);
    }
    if (s.mode == 1) {
        const int side = panelTurnOrderSide();
        if (full) c.frame(kPanelStackFrame, p.x + pl.stackX, p.y + pl.stackY);
        const bool iconCovered = drawPanelSlots(s, full, side);
        if (full || iconCovered || s.moveMode != p.drawn.moveMode || s.moveFlags != p.drawn.moveFlags) {
            restorePanelRect(p.x + pl.iconX, p.y + pl.iconY, kPanelIconBox[0], kPanelIconBox[1]);
            if (const int icon = moveStateFrame(s)) c.frame(icon, p.x + pl.iconX, p.y + pl.iconY);
        }
        if (full || s.stackMoves != p.drawn.stackMoves) {
            // The badge drawn again covers its old figure (the background
            // put back there would cut a hole in the badge).
            const int x = p.x + pl.stackX + 16, y = p.y + pl.stackY;
            if (!full) c.frame(kPanelStackFrame, p.x + pl.stackX, p.y + pl.stackY);
            drawPanelNumber(s.stackMoves, x, y + 2, 0);
        }
    }
    p.drawn = s;
    p.drawnOnce = true;
    // The slot buttons follow the stack shown.
    if (full && s.mode == 1) {
        xScreenStack.xRefresh();
        xScreenStack.xRedrawDirty();
    }
}

void redrawStatusPanel(bool full) {
    if (full) markStatusPanelDirty();
    updateStatusPanel(1);
}

void refreshGameOverDialog() { redrawGameOverDialog(); }
int topScreenNumber() { return int(xScreenStack.xGetScreenId()); }
