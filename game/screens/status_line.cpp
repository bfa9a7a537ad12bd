/*
 * Keeps short-lived text lines for the main map, collects notices for a later tick, and draws
 * number badges. Setters store a text with its time and invalidate the map view; the draw
 * functions paint what is stored, then empty a line whose time is up and invalidate again, so the
 * next frame appears without it. Expiry is therefore noticed only while painting. Deferred notices
 * take another path: they gather in one record until takeDeferredNotices hands them over.
 */
#include "game/screens/status_line.h"

#include <cstdio>
#include <cstring>

#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/gfx/font_list.h"
#include "game/map/map_view.h"
#include "game/screens/frame_canvas.h"
#include "game/screens/messages.h"
#include "game/screens/status_panel.h"
#include "game/state/army.h"
#include "game/state/game_record.h"
#include "game/rules/stack_selection.h"
#include "game/state/text_format.h"

namespace {

constexpr int kBadgeBitmap = 78;
constexpr int kStatusFont = 3;
constexpr int kStatusColour = 144;
constexpr int kStatusEdgeColour = 10;
constexpr int kSideLineFont = 1;
constexpr int kGoalText = 43;
constexpr int kGoalKind = 4;
constexpr int kLostArmiesEvent = 25;

// An empty text is what marks a slot as free; the expiry is not consulted for that.
struct StatusSlot {
    char text[kStatusTextMax + 1] = {};
    uint32_t expiry = 0;
};
struct SideLine {
    char text[kSideLineMax + 1] = {};
    // Holds a deadline, or just a duration in milliseconds while startAtPaint is set.
    uint32_t time = 0;
    bool startAtPaint = false;
};

StatusSlot gSlots[kStatusSlots];
SideLine gSideLines[kSides];
DeferredNotices gDeferred;
bool gShowLater = false;
uint32_t gShowDeadline = 0;

// The signed difference survives the clock's wrap: with the deadline at 0x10 and the clock at
// 0xFFFFFFF0 it is -32, so not passed. This holds for spans below 2^31 ms, about 24 days.
bool passed(uint32_t deadline) { return int32_t(xGetMs() - deadline) >= 0; }

// The side's text colour (the side-colour palette index of its record).
int sideColour(int side) { return g.Side[side].const238; }

void showSelectedStackNow() {
    const int side = g.currentSide;
    if (side < 0 || side >= kSides) return;
    const int leader = gStackSelection[side].leader;
    if (leader <= 0 || leader >= kArmySlots) return;
    const ArmyRecord& a = g.Army[leader];
    // A leader with a negative x has no square to show, so the map stays where it is.
    if (a.x >= 0) mainMapView().centreOn(a.x, a.y);
}

bool humanCurrentSide() { return g.currentSide >= 0 && g.currentSide < kSides && g.Side[g.currentSide].control == -1; }

}  // namespace

void addStatusMessage(const char* text, int tenths) {
    for (StatusSlot& s : gSlots) {
        if (s.text[0]) continue;
        // A null or empty text leaves the slot free, so nothing appears and the next message may
        // take the same slot.
        std::snprintf(s.text, sizeof s.text, "%s", text ? text : "");
        s.expiry = xGetMs() + uint32_t(tenths) * 100u;
        mainMapView().invalidate();
        return;
    }
}

void clearStatusMessages() {
    bool used = false;
    for (StatusSlot& s : gSlots) {
        used = used || s.text[0];
        s = StatusSlot{};
    }
    if (used) mainMapView().invalidate();
}

void resetStatusMessages() {
    for (StatusSlot& s : gSlots) s = StatusSlot{};
    mainMapView().invalidate();
}

void drawStatusMessages(int bitmap, int x, int y, int centreX, int topY) {
    FrameCanvas& canvas = frameCanvas(bitmap);
    for (int i = 0; i < kStatusSlots; ++i) {
        StatusSlot& s = gSlots[i];
        if (!s.text[0]) continue;
        // The row follows the slot's index, so lines below an emptied slot do not move up.
        canvas.text(x + centreX, y + topY + 22 * i, s.text, kStatusFont, kStatusColour, kStatusEdgeColour,
                    kStatusEdgeColour, xTEXT_OUTLINE, true);
        // Checked after painting, so even a line that expired long ago is seen once. Invalidating
        // asks for the frame that removes it.
        if (passed(s.expiry)) {
            s = StatusSlot{};
            mainMapView().invalidate();
        }
    }
}

std::string statusMessage(int slot) {
    return slot >= 0 && slot < kStatusSlots ? std::string(gSlots[slot].text) : std::string();
}

void setSideStatusMessage(int side, const char* text, int tenths) {
    if (side < 0 || side >= kSides) return;
    SideLine& l = gSideLines[side];
    // One byte longer than the record's field and zeroed, so a name that fills the whole field is
    // still terminated.
    char name[sizeof g.Side[side].name + 1] = {};
    std::memcpy(name, g.Side[side].name, sizeof g.Side[side].name);
    // snprintf bounds the line to its field, whatever the name and text hold.
    std::snprintf(l.text, sizeof l.text, "%s:  %s", name, text ? text : "");
    if (topScreenNumber() == kMainGameScreen) {
        l.time = xGetMs() + uint32_t(tenths) * 100u;
        l.startAtPaint = false;
    } else {
        l.time = uint32_t(tenths) * 100u;
        l.startAtPaint = true;
    }
    mainMapView().invalidate();
}

void resetSideStatusMessages() {
    for (SideLine& l : gSideLines) l = SideLine{};
    mainMapView().invalidate();
}

void drawSideStatusMessages(int bitmap, int x, int y, int left, int top) {
    FrameCanvas& canvas = frameCanvas(bitmap);
    for (int side = 0; side < kSides; ++side) {
        SideLine& l = gSideLines[side];
        if (!l.text[0]) continue;
        if (l.startAtPaint) {
            // Turns the duration into a deadline at the first paint: 30 tenths are stored as 3000,
            // and a first paint at 50000 makes that 53000. The flag must be cleared with it, or
            // each paint would add the clock again.
            l.time += xGetMs();
            l.startAtPaint = false;
        }
        const int colour = sideColour(side);
        // Each side has a fixed row, side 2 at top + 60. The row at top itself is left to the goal
        // line below.
        canvas.text(x + left, y + top + 20 + 20 * side, l.text, kSideLineFont, colour, 0, 0, xTEXT_SHADOW, false);
        if (passed(l.time)) {
            l = SideLine{};
            mainMapView().invalidate();
        }
    }
    if (g.scenarioKind == kGoalKind && g.goalHolder >= 0 && g.goalHolder < kSides) {
        const int held = g.goalTurns;
        // Counts down from 11 and stops at 0: 4 turns held leave 7, 10 leave 1, and 11 or more
        // leave 0. The line is built afresh at each paint and has no expiry.
        const int needed = held > 10 ? 0 : 11 - held;
        const std::string line = formatTextNumber(xTextTable.xGetText(kGoalText, 0), needed);
        canvas.text(x + left, y + top, line.c_str(), kSideLineFont, sideColour(g.goalHolder), 0, 0, xTEXT_SHADOW,
                    false);
    }
}

std::string sideStatusMessage(int side) {
    return side >= 0 && side < kSides ? std::string(gSideLines[side].text) : std::string();
}

void noteArmiesLost(int side, int count, int x, int y) {
    if (side == g.viewingSide || side == g.currentSide) {
        // There is room for one loss only, so a second one before the next take replaces the
        // first.
        gDeferred.armiesLost = true;
        gDeferred.side = side;
        gDeferred.count = count;
        gDeferred.x = x;
        gDeferred.y = y;
        return;
    }
    addEventMessage(kLostArmiesEvent, side, count, "", x, y);
}

void deferSoundCue() { gDeferred.sound = true; }

// Waits only for a positive delay on a side whose control is -1. A second delayed call moves the
// deadline, while an immediate show leaves a pending one in place.
void showSelectedStackLater(int delay) {
    if (delay > 0 && humanCurrentSide()) {
        gShowLater = true;
        gShowDeadline = xGetMs() + uint32_t(delay) * 100u;
        return;
    }
    showSelectedStackNow();
}

DeferredNotices takeDeferredNotices() {
    DeferredNotices due = gDeferred;
    gDeferred = DeferredNotices{};
    // The delayed show is kept outside the record because the record is emptied at each take, due
    // or not. showStack only reports that the time has come; the map is not centred here.
    if (gShowLater && passed(gShowDeadline)) {
        gShowLater = false;
        due.showStack = true;
    }
    return due;
}

// Unlike the two separate resets, this does not ask for a map redraw.
void resetStatusLine() {
    for (StatusSlot& s : gSlots) s = StatusSlot{};
    for (SideLine& l : gSideLines) l = SideLine{};
    gDeferred = DeferredNotices{};
    gShowLater = false;
    gShowDeadline = 0;
}

void showSelectedStack() { showSelectedStackNow(); }

namespace {
// Source column and width of a glyph. The glyphs start right of the 32-wide background, each where
// the one before ends: 32 + 11 = 43.
struct Glyph {
    int x, w;
};
// Digits 0-9, then plus and minus, in the badge bitmap's rows.
constexpr Glyph kGlyphs[12] = {{32, 11}, {43, 8},  {51, 10},  {61, 10},  {71, 11},  {82, 10},
                               {92, 10}, {102, 10}, {112, 10}, {122, 10}, {132, 10}, {142, 10}};
constexpr int kPlus = 10, kMinus = 11;
constexpr int kBadgeW = 32, kBadgeH = 17, kGlyphH = 11;
}  // namespace

void drawNumberBadge(int bitmap, int x, int y, int value, bool highlighted, bool isSigned, bool withDigits) {
    FrameCanvas& canvas = frameCanvas(bitmap);
    const int row = highlighted ? 153 : 136;
    canvas.copy(kBadgeBitmap, 0, row, kBadgeW, kBadgeH, x, y);
    // A value that does not fit leaves the bare background, which has been copied by then.
    if (!withDigits || value > 99 || value < -99) return;
    if (isSigned && (value > 9 || value < -9)) return;
    int glyphs[3];
    int n = 0;
    if (isSigned) glyphs[n++] = value >= 0 ? kPlus : kMinus;
    // The unsigned form drops the sign, so -12 shows as 12. In the signed form 0 shows as +0.
    const int magnitude = value < 0 ? -value : value;
    if (magnitude >= 10) glyphs[n++] = magnitude / 10;
    glyphs[n++] = magnitude % 10;
    int total = 0;
    for (int i = 0; i < n; ++i) total += kGlyphs[glyphs[i]].w;
    // Centres the glyphs by their real widths, an odd total leaning left: 10 is 8 + 11 = 19 wide
    // and starts at x + 6.
    int at = x + 16 - (total + 1) / 2;
    for (int i = 0; i < n; ++i) {
        const Glyph& gl = kGlyphs[glyphs[i]];
        canvas.copy(kBadgeBitmap, gl.x, row, gl.w, kGlyphH, at, y + 3);
        at += gl.w;
    }
}
