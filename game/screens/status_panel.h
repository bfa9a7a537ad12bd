// The status panel of the main game screen: the viewing side's gold and
// mana, and the selected stack's eight army slots (figure, movement points,
// strength), its movement points and its move-state icon; and the game-over
// dialog's refresh of its ranking.
//
// Contract: `updateStatusPanel` takes the state to show from the game;
// `drawStatusPanel` draws only what changed since its last draw, or the
// whole area after `markStatusPanelDirty` or a change of mode. Nothing is
// drawn while a popup is open or screen 10 is not on top: the panel is then
// frozen, and the main screen draws it afresh when it is uncovered. The
// eight slot buttons over it are the main screen's.
#pragma once
#include <cstdint>

#include "game/state/game_presenter.h"  // kMainGameScreen, kGameOverScreen

struct PanelSlot {
    int16_t army = 0;     // 0 empty
    int16_t moves = -1;   // movement points left (7 bits), -1 empty
    int16_t strength = 0; // bits 9-12 of the army's type word
    int16_t group = 8;    // the army's group number, 8 for an empty slot
    bool highlight = false;  // moves with the selected stack
    bool marker = false;     // bit 3 of the army's flag word
    bool operator==(const PanelSlot&) const = default;
};

struct PanelState {
    int16_t mode = 0;  // 0 nothing, 1 the selected stack
    int32_t gold = 0;
    int16_t mana = 0;
    int16_t count = 0;
    PanelSlot slot[8];
    int16_t stackMoves = 0;
    int16_t moveFlags = 0;
    int16_t moveMode = 0;
};

struct StatusPanel {
    int16_t x = 0, y = 0, width = 0, height = 0;
    bool wide = false;         // width 150 or more
    bool fullRedraw = true;
    bool drawnOnce = false;    // the last drawn state is known
    PanelState now, drawn;
};
extern StatusPanel gStatusPanel;

// What the panel draws through: the engine by default, a recorder in tests.
class StatusPanelCanvas {
public:
    virtual ~StatusPanelCanvas() = default;
    // The screen's background put back over a rectangle.
    virtual void restore(int x, int y, int w, int h) = 0;
    virtual void frame(int id, int x, int y) = 0;
    virtual void figure(int x, int y, int army, bool highlighted) = 0;
};
StatusPanelCanvas& statusPanelCanvas();
// Installs a canvas in place of the engine's (null restores it).
void setStatusPanelCanvas(StatusPanelCanvas* canvas);

// Image frames the panel draws.
constexpr int kPanelDigitFrame = 78;       // + digit 0-9
constexpr int kPanelMoveModeFrame = 59;    // a stack that cannot move on its own
constexpr int kPanelMarkerFrame = 60;
constexpr int kPanelStackFrame = 61;
constexpr int kPanelStrengthFrame = 100;
constexpr int kPanelMovesFrame = 101;
constexpr int kPanelBeyondSlotsFrame = 52; // a slot beyond the side's stack limit
constexpr int kPanelEmptySlotFrame = 42;

// Stores the area (at 640 narrow, else wide); mode 0; a full redraw next.
void setStatusPanelArea(int x, int y, int width, int height);
// Takes gold, mana and (mode 1, when the turn order's side has a selected
// stack and the current side is the viewing side) the shown stack; draws.
void updateStatusPanel(int mode);
// The next draw redraws the whole area.
void markStatusPanelDirty();
void drawStatusPanel();
// The presenter's refresh: whole when `full`, then the stack shown.
void redrawStatusPanel(bool full);
// The width in pixels of a number of the panel's digits (5, 11, 17, 23).
int panelNumberWidth(int value);
// Area unset, nothing drawn (a new run, tests).
void resetStatusPanel();

// Refreshes the game-over dialog's texts and ranking (when it is on top).
void refreshGameOverDialog();
// The number of the screen on top (0 none).
int topScreenNumber();
