// The status line and the per-side lines over the main map, and the number
// badge.
//
// Contract: up to four centred status lines and eight per-side lines (one
// per side) live here; adding or removing a line only asks the main map view
// for a full redraw, and the main screen's frame painter paints them on every
// rendered frame through the frame canvas. A line lives until the first
// paint after its expiry (or a clear). Times are the engine's 32-bit
// milliseconds, compared by signed difference. The deferred notices (lost
// armies, sound cue 8, the delayed show of the selected stack) are flags the
// main screen's timer tick takes with `takeDeferredNotices`.
#pragma once
#include <cstdint>
#include <string>


constexpr int kStatusSlots = 4;
constexpr int kStatusTextMax = 63;
constexpr int kSideLineMax = 95;

// Shows a text (cut to 63 characters) in the first free status slot for
// tenths x 100 ms; dropped when all four are in use.
void addStatusMessage(const char* text, int tenths);
// Empties every slot; a map redraw only when one was in use.
void clearStatusMessages();
// Empties every slot and asks for a map redraw.
void resetStatusMessages();
// Paints the slots, line i centred on x + centreX at y + topY + 22 i; a slot
// past its expiry is painted this last time and emptied.
void drawStatusMessages(int bitmap, int x, int y, int centreX, int topY);
// The text of a slot ("" free), for the screen's tests and the tick.
std::string statusMessage(int slot);

// A per-side line "<side name>:  <text>" for tenths x 100 ms; while the
// main screen is not on top the time starts at the first paint.
void setSideStatusMessage(int side, const char* text, int tenths);
void resetSideStatusMessages();
void drawSideStatusMessages(int bitmap, int x, int y, int left, int top);
std::string sideStatusMessage(int side);

// The lost-armies notice: kept for the next main-screen tick when the side
// is the viewing or current side, else added to the event ticker at once.
void noteArmiesLost(int side, int count, int x, int y);
// Sound cue 8 at the next main-screen tick.
void deferSoundCue();
// Shows the selected stack's square now, or after delay x 100 ms.
void showSelectedStackLater(int delay);
// Shows the current side's selected stack (its leader's square) at once.
void showSelectedStack();

struct DeferredNotices {
    bool armiesLost = false;
    int side = 0, count = 0, x = 0, y = 0;
    bool sound = false;
    bool showStack = false;  // the delayed show is due
};
// Takes (and clears) what is due at this tick.
DeferredNotices takeDeferredNotices();
// Forgets every line and deferred notice (a new game, tests).
void resetStatusLine();

// The number badge from bitmap 78: the background, then (withDigits, the
// value within -99..99, and in the signed form within -9..9) the sign glyph
// (signed form) and the digits, centred on x + 16.
void drawNumberBadge(int bitmap, int x, int y, int value, bool highlighted, bool isSigned, bool withDigits);
