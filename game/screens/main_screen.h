// The main game screen: page 3 (screen 10) with the map view, the strategic
// map, the stack panel, the stack and end-of-turn buttons, the command grid
// and the info line; its frame painted into the map view's bitmap.
//
// Contract: one page for the whole game, from `openMainScreen` until the
// front end opens another page. `mainScreenOpen` is true from `openMainScreen`
// (a game runs, even if the page could not open) until the page closes
// (notify 4) or `resetMainScreen`. The layout index follows the screen
// width: 0 for 640, 1 for 800, 2 for 1024; at 800 and 1024 the game places
// the controls itself. Engine timer slot 1 renders the map (`mainScreenTimerTick`);
// the page's own tick (event 10) runs the tick sequence, which never runs
// inside itself.
#pragma once
#include <cstdint>

class xcScreen;
struct xcEvent;

constexpr int kMainScreenLayout = 3;
constexpr int kMainScreenNumber = 10;

// Opens the page: `resume` false for a new game (then the turn loop runs),
// true for a loaded game. A new game whose start mode asks for the army
// purchase opens that instead.
void openMainScreen(int resume);
// Called by `openMainScreen` once the page is up, before a new game's turn
// loop first runs, with its `resume`; null for none. Set once a run (the
// play harness sets its fast settings there); not cleared by
// `resetMainScreen`.
using MainScreenOpenedHook = void (*)(int resume);
void setMainScreenOpenedHook(MainScreenOpenedHook hook);
// The map-animation flag: while it is clear the timer callback renders
// nothing. Set at start and by `resetMainScreen`.
void setMapAnimation(bool on);
bool mapAnimation();
bool mainScreenOpen();
// Whether the page was opened for a loaded game (1) or a new one (0).
int mainScreenMode();
void resetMainScreen();

uint16_t mainScreenEvent(xcEvent* ev);
void mainScreenRefresh(xcScreen* screen);
void mainScreenCursor(int32_t x, int32_t y, int32_t modifiers);
void mainScreenNotify(int32_t code);
void mainScreenDraw(int32_t id, int32_t x, int32_t y, int32_t extra);
// Engine timer slot 1: renders the map view while screen 10 is on top.
void mainScreenTimerTick();

// Paints the frame, the status lines, the turn indicator and strip, the info
// line and the end marks into the map view's bitmap at its origin.
void paintMainFrame(int bitmap, int x, int y);
// Whether the screen point (x, y) shows the frame's art (a pixel of one of
// its four pieces that is not the colour key): a press there is the frame's,
// not the map's under it.
bool mainFrameArtAt(int x, int y);
// The status panel, the two maps marked dirty, the info line (with the
// clock when asked), then the dirty areas redrawn.
void refreshTurnPanels(bool withClock);
// The page as the game stands now, while it is on top: the map and the
// overview rendered, the status panel and the event list drawn whole, the
// turn panels refreshed. For a popup about to cover the page (the turn
// banner), which would otherwise stand over what was drawn before the last
// moves. Nothing while another screen is on top.
void drawMainScreenNow();
// -2 repaints all six cells unlit; else the lit cell goes out and n lights.
void highlightCommandCell(int n);
int highlightedCommandCell();
void drawTurnIndicator(int bitmap, int x, int y);
// Keeps the flags and text (null: the clock text) and draws the line.
void drawTurnInfo(int flags, const char* text, int bitmap, int x, int y);
void drawPlayerEndMarks(int bitmap, int x, int y);
// The current side's diplomacy mark (frame 1 of bitmap 136 while a relation
// toward it changed unseen, else frame 0), with the diplomacy option on.
void drawDiplomacyMark(int bitmap, int x, int y);
// The quit and the abandon, asked in the question box; a player who does
// not host a network game cannot abandon it (a status line says so).
void askQuitProgram();
void askAbandonGame();
// The quit's yes: this machine leaves the session and the program quits.
void leaveGameAndQuit();

// The command cell (0..5) under a point of the grid at (gridX, gridY);
// -1 outside.
int commandCellAt(int x, int y, int gridX, int gridY);
// One tick of edge scrolling along an axis: the new speed from the old one,
// the pointer's position and the screen's size.
int edgeScrollSpeed(int speed, int pointer, int size, bool fast);
// The layout index for a screen width (0, 1, 2).
int mainLayoutIndex(int screenWidth);

// The states the refresh gives the controls, by id (0 normal, 2 disabled,
// -1 hidden); ids 0..23.
struct MainControlStates {
    int8_t state[24];
};
MainControlStates mainControlStates();

// A tick of the page (event 10): a turn-loop run the loop asked for
// (`requestTurnLoopRun`), else the deferred notices, the allies' news,
// edge scrolling, the tip and the clock. Nothing while a tick runs.
void runMainScreenTick();
