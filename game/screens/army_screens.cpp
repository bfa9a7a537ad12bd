/*
 * Runs three separate popups, each through its own draw, refresh and event functions handed to
 * openScreenPopup. Drawing functions receive only a control id and a position, so the openers of
 * the city and colour popups first store what is shown in gStripCity, gSlotKind and gSlots. Those
 * values outlive the popup. Colour changes stay local until OK sends them, while closing the loss
 * report lets the side's turn continue.
 */
#include "game/screens/army_screens.h"

#include <algorithm>
#include <string>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/primitives.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/army_figure.h"
#include "game/rules/army_losses.h"
#include "game/rules/message_senders.h"
#include "game/rules/side_turn.h"
#include "game/screens/framed_pictures.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/turn_clock.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/text_format.h"

namespace {

// ---- The loss report (popup 54).
enum : int32_t { kLossPicture = 3, kLossHeading = 4, kLossCount = 5 };
constexpr int kLossHeadingText = 143;
constexpr int kLossCountText = 144;  // 0 the count, 1 one army
constexpr int kLossPictureFrame = 137;

void lossRefresh(xcScreen*) {
    xSetCtrlState(kArmyLossButton, 0);
    xScreenStack.xRedrawDirty();
}

void lossDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kLossPicture) drawFramedPicture(kLossPictureFrame, x, y);
}

uint16_t lossEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kArmyLossButton) {
        // Closed before the turn goes on: xClosePopup names no popup, so if that stage opened a
        // screen, a later call would close the wrong one.
        xScreenStack.xClosePopup();
        startSideTurn(200);
        return 0;
    }
    commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
    return 0;
}

// ---- The armies on their way to a city (popup 120).
enum : int32_t { kCityArmiesClose = 3, kOnTheWayRow = 2, kArrivingRow = 4 };
constexpr int kStripWidth = 300, kStripHeight = 50, kFigure = 48, kStripBackground = 10;
// Where a strip of fewer than seven figures starts, by odd or even count.
constexpr int kOddStart = 126, kEvenStart = 150, kWideStep = 252;
constexpr int kOnTheWay = -1, kArriving = -2;

int gStripCity = -1;

void drawStrip(const std::vector<int>& armies, int x, int y) {
    xFillRect(x, y, kStripWidth, kStripHeight, kStripBackground);
    const int n = int(armies.size());
    if (n < 1) return;
    // Seven or more figures start at the left edge and share 252 pixels. Seven stand 252 / 6 = 42
    // apart, so they overlap slightly, and 24 stand 252 / 23 = 10 apart after integer division.
    int first = x + 1, step = kFigure;
    // Centres a short row at full figure width. Three figures start at x + 1 - 48 + 126 = x + 79
    // and four at x + 1 - 96 + 150 = x + 55; both rows have their middle at x + 151. An odd count
    // needs its own start because n / 2 rounds down.
    if (n < 7) first = x + 1 - (n / 2) * kFigure + (n % 2 ? kOddStart : kEvenStart);
    else step = kWideStep / (n - 1);
    for (int i = 0; i < n; ++i)
        drawArmyFigure(int16_t(first + i * step), int16_t(y + 1), int16_t(armies[size_t(i)]), -1, -1);
}

void cityArmiesDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    // The list is gathered again at each draw, so a redraw shows the armies as they are now.
    if (id == kOnTheWayRow) drawStrip(armiesBoundFor(gStripCity, kOnTheWay), x, y);
    else if (id == kArrivingRow) drawStrip(armiesBoundFor(gStripCity, kArriving), x, y);
}

void cityArmiesRefresh(xcScreen*) {
    xSetCtrlState(kCityArmiesClose, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t cityArmiesEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kCityArmiesClose) {
        xScreenStack.xClosePopup();
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

// ---- The colour slots (popup 128).
enum : int32_t { kSlotsOk = 2, kSlotsCancel = 3, kSlotLine = 5, kSlotBox = 9, kSlotButton = 13 };
constexpr int kSlotText = 272;  // 0 an empty slot, then the kinds' lines
constexpr int kEmptySlotColour = 23, kEmptySlotShadow = 10;
constexpr int kOuterColour = 199, kInnerColour = 10;
// The sides' colours, by colour index.
constexpr int kSlotColours[8] = {15, 13, 72, 70, 59, 39, 43, 103};

int gSlotKind = 0;
std::array<int, 4> gSlots{-1, -1, -1, -1};

// Any value outside 0-7 counts as empty, not just -1. The same test guards the index into
// kSlotColours when the box is drawn.
bool slotUsed(int slot) { return gSlots[size_t(slot)] >= 0 && gSlots[size_t(slot)] < 8; }

int slotTextBase(int kind) {
    switch (kind) {
        case 2: return 1;
        case 5: return 2;
        case 6: return 6;
        case 8: return 7;
        case 9: return 9;
        default: return 0;
    }
}

void fillSlots() {
    int used = 0;
    for (int i = 0; i < 4; ++i) {
        if (!slotUsed(i)) {
            xSetLabelStyle(kSlotLine + i, kEmptySlotColour, kEmptySlotShadow, -1);
            xSetCtrlText(kSlotLine + i, xTextTable.xGetText(kSlotText, 0));
            continue;
        }
        xSetCtrlText(kSlotLine + i, xTextTable.xGetText(kSlotText, slotTextBase(gSlotKind) + used));
        ++used;
    }
}

void slotsRefresh(xcScreen*) {
    // An empty slot's button gets state 2, as nextSlotColour would hand its value back unchanged.
    for (int i = 0; i < 4; ++i) xSetCtrlState(kSlotButton + i, slotUsed(i) ? 0 : 2);
    xSetCtrlState(kSlotsOk, 0);
    xSetCtrlState(kSlotsCancel, 0);
    xScreenStack.xRedrawDirty();
}

void slotsDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id < kSlotBox || id >= kSlotBox + 4) return;
    const int slot = id - kSlotBox;
    // Two nested frames, each one pixel further in, leave a 27 by 32 field. For an empty slot that
    // field is not filled.
    xDrawRect(x, y, 31, 36, kOuterColour);
    xDrawRect(x + 1, y + 1, 29, 34, kInnerColour);
    if (slotUsed(slot)) xFillRect(x + 2, y + 2, 27, 32, kSlotColours[gSlots[size_t(slot)]]);
}

uint16_t slotsEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED) {
        if (ev->id == kSlotsOk) {
            xScreenStack.xClosePopup();
            // The random world is the host's to set.
            if (ownPlayer() == 0)
                for (int i = 0; i < 4; ++i) sendSetRandomWorldSlot(i, gSlots[size_t(i)]);
        } else if (ev->id == kSlotsCancel) {
            xScreenStack.xClosePopup();
        } else if (ev->id >= kSlotButton && ev->id < kSlotButton + 4) {
            const int slot = ev->id - kSlotButton;
            // The new colour depends on the other three slots, but only this slot changes, so a
            // single box is marked.
            gSlots[size_t(slot)] = nextSlotColour(gSlots, slot);
            fillSlots();
            xMarkCtrlDirty(kSlotBox + slot);
            xScreenStack.xRedrawDirty();
        }
        return 0;
    }
    commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
    return 0;
}

}  // namespace

bool openArmyLossDialog() {
    if (openScreenPopup(kArmyLossLayout, lossEvent, lossRefresh, screenCursor, standardScreenNotify, lossDraw) != 0)
        return false;
    xScreenStack.xDrawPopupFrame();
    xSetCtrlText(kLossHeading, xTextTable.xGetText(kLossHeadingText, 0));
    // Exactly one army has a line of its own without a number; zero goes through the counted line
    // like larger numbers.
    const std::string count = gArmyLossCount == 1
                                  ? std::string(xTextTable.xGetText(kLossCountText, 1))
                                  : formatTextNumber(xTextTable.xGetText(kLossCountText, 0), gArmyLossCount);
    xSetCtrlText(kLossCount, count.c_str());
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

std::vector<int> armiesBoundFor(int city, int x) {
    std::vector<int> out;
    // The city number is checked against the table size as well as the recorded count, since the
    // count alone does not guarantee a valid index.
    if (city < 0 || city >= g.nCity || city >= kCities) return out;
    const int owner = g.City[city].owner;
    const int used = std::min<int>(g.nArmy, kArmySlots);
    for (int a = 1; a < used && int(out.size()) < kCityArmiesShown; ++a) {
        // For these armies x is no map column but a marker, -1 or -2, and transitCity names the
        // goal. An army of another owner bound for the same city is left out.
        const ArmyRecord& r = g.Army[a];
        if (r.inUse() && r.owner() == owner && r.x == x && r.transitCity == city) out.push_back(a);
    }
    return out;
}

bool openCityArmiesScreen(int city) {
    if (city < 0 || city >= g.nCity || city >= kCities) return false;
    // Stored before opening so that drawing during the opening already finds the right city.
    gStripCity = city;
    if (openScreenPopup(kCityArmiesLayout, cityArmiesEvent, cityArmiesRefresh, standardScreenCursor,
                        standardScreenNotify, cityArmiesDraw) != 0)
        return false;
    xScreenStack.xDrawPopupFrame();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

int nextSlotColour(const std::array<int, 4>& values, int slot) {
    if (slot < 0 || slot >= 4) return -1;
    const int own = values[size_t(slot)];
    if (own < 0 || own >= 8) return own;
    // With values {3, 4, -1, 7}, slot 0 skips the taken 4 and gets 5, and slot 3 wraps from 7 to
    // 0. The other three slots can block at most three of the seven colours tried, so one is
    // found.
    for (int step = 1; step < 8; ++step) {
        const int next = (own + step) % 8;
        bool taken = false;
        for (int i = 0; i < 4; ++i) taken = taken || (i != slot && values[size_t(i)] == next);
        if (!taken) return next;
    }
    return own;
}

const std::array<int, 4>& armyEventSlots() { return gSlots; }

void refreshArmyEventSlot(int slot, int value) {
    if (slot < 0 || slot >= 4 || xScreenStack.xGetScreenId() != kArmyEventLayout) return;
    // A value out of range is stored as -1, an empty slot.
    gSlots[size_t(slot)] = value >= -1 && value < 8 ? value : -1;
    fillSlots();
    slotsRefresh(nullptr);
    xMarkCtrlDirty(kSlotBox + slot);
    xScreenStack.xRedrawDirty();
}

bool openArmyEventScreen(int kind, const std::array<int, 4>& values) {
    // Both are replaced before the popup opens, because its refresh and draw functions read them.
    // They stay replaced even if opening fails.
    gSlotKind = kind;
    gSlots = values;
    if (openScreenPopup(kArmyEventLayout, slotsEvent, slotsRefresh, screenCursor, standardScreenNotify, slotsDraw) !=
        0)
        return false;
    xScreenStack.xDrawPopupFrame();
    fillSlots();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}
