// The history screens: the city history (popup 63, screen 68) and the gold
// history (popup 61) compare the sides now, as bars, or over the game, as
// lines with a turn slider; the turn history (popup 68, screen 268) lists
// each turn's best events. Each shows the report map in a history mode
// and hands it the history it loaded (`HistoryMapState`), taken back when
// the screen closes.
//
// The two painters draw into a bitmap (0: the screen) on a plain dark panel
// of 280 x 262 pixels: faint guides at 0, half and the top value, the
// sides' emblems, solid bars or 2-pixel lines in colours far apart.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/state/history.h"

constexpr int32_t kGoldHistoryLayout = 61;
constexpr int32_t kGoldHistoryScreen = 61;
constexpr int32_t kCityHistoryLayout = 63;
constexpr int32_t kCityHistoryScreen = 68;
constexpr int32_t kTurnHistoryLayout = 68;
constexpr int32_t kTurnHistoryScreen = 268;

constexpr int kGraphPanelWidth = 280;
constexpr int kGraphPanelHeight = 262;
// The pixels of the turn-history event list.
constexpr int kEventPanelHeight = 270;

// The line colour of a side on the panel (its palette ramp's lightest).
int32_t historySideColour(int side);

// Bars of the eight values (below 0 count 0) for the sides present and in
// play, scaled to the largest value (at least 2, made even).
void drawSideBarGraph(int bitmap, int x, int y, const int32_t values[8]);
// Lines over `turns` rows of eight values (row t - 1 is turn t) with the
// turn axis and the marker of `shownTurn`; nothing but the panel on turn 1.
// `markerOnly` repaints only the turn axis strip below the plot.
void drawTurnHistoryGraph(int bitmap, int x, int y, const int32_t* grid, int turns, bool markerOnly,
                          int shownTurn);

// The turn a slider of `width` pixels gives at `localX` over `turns` turns
// (1..turns).
int historySliderTurn(int turns, int localX, int width);

// 0, or the screen stack's status (nothing opened then).
uint16_t openCityHistoryScreen();
uint16_t openGoldHistoryScreen();
// After a city changed hands: reloads now when the city history is on top,
// else when it is next uncovered.
void refreshCityHistoryScreen();
// Not opened (1) without a history file.
uint16_t openTurnHistoryScreen();

// The shown turn's events of the block (`readHistoryEvents`), at most 11,
// with the turn axis and marker, over (x, y, 280 x 270).
void drawTurnHistoryEvents(int bitmap, int x, int y, const std::vector<uint8_t>& block, int turns, int shownTurn);
// One event: the side's emblem, then its line of text.
void drawHistoryEvent(int bitmap, int x, int y, const BestEventRecord& event);
// The line an event shows ("" when none: a bad index or an unknown kind).
std::string historyEventLine(const BestEventRecord& event);

// The shown turn of the screen on top, and whether it shows history (tests).
int historyScreenTurn();
bool historyScreenShowsHistory();
