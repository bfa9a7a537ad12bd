// The turn order: which side plays, in which order the sides play within a
// turn, the turn number, and when the game's limit (a last turn or a time
// limit) is reached. At each change of side the turn loop also runs its
// checks that can end the game: the limit, one side left or all at peace,
// the scenario's surrender conditions and the elimination of sides (the
// scenario's goals and sides without cities).
//
// Every machine of a network game runs it alike: it draws only the shared
// dice and reads only `g`, the session's player count and index, and the
// millisecond clock for the time limit. Its saved form is `TurnOrderRecord`
// (62 bytes, written after `g`); the turn strip's slots are not saved. The
// record lies in `gTurnOrder`, which the machine context swaps with the
// rest of a machine's state.
//
// A side index read from a list is checked against 0..7 before it indexes
// `g.Side`; a loaded record whose counts, positions or sides do not fit is
// refused and changes nothing.
#pragma once
#include <cstdint>

#include "game/state/turn_order_record.h"

struct SideRecord;

namespace rec {
class RecordReader;
class RecordWriter;
}  // namespace rec

// Results of `TurnOrder::checkLimit`.
enum TurnLimit : int { kNoLimitReached = 0, kTimeLimitPassed = 1, kLastTurnPassed = 2 };

class TurnOrder {
public:
    // A new game, once the scenario is loaded.
    static void reset();
    // The 62 bytes of the saved game; always written whole.
    static void save(rec::RecordWriter& out);
    // Reads the 62 bytes; false (nothing changed) when short or when a count,
    // position or side does not fit. The time limit is re-based on the clock
    // and the strip cleared.
    static bool load(rec::RecordReader& in);

    static int getCurrentSide() { return gTurnOrder.currentSide; }
    static int getTurn() { return gTurnOrder.turn; }
    static bool isLocked() { return gTurnOrder.locked != 0; }
    static void setLocked(uint8_t locked) { gTurnOrder.locked = locked; }

    // Fills the next order with the sides in play (random swaps on one
    // machine with the option, humans first in a network game).
    static void orderSidesInPlay();
    static void adoptNextOrder();
    static void findNextSide();
    static void clearSlots();
    // A side >= 0 becomes current (and the game's current and viewing side);
    // a negative side only prepares the next order, the next side and the
    // view mode again.
    static void setCurrentSide(int side);
    // After sides change control in a network game.
    static void rebuild(bool adopt);
    // The sides the computer does not play again this turn (a bit a side:
    // their players left after their human turn); when they change, the
    // next side is found again (the lock kept, as `rebuild` keeps it).
    static uint8_t sidesPlayedAsHuman();
    static void setSidesPlayedAsHuman(uint8_t mask);
    // The next side becomes current (a turn change when it wraps).
    static void advance();

    static int checkLimit();
    static int getMinutesLeft();
    static bool checkGameEnd();
    static bool eliminateSides();

    // The strip's slots as last drawn (tests, the screen).
    static int slotSide(int slot);
    static bool slotIsCurrent(int slot);
    // The turn strip at (x, y): only while the main game screen is on top.
    // `target` is a bitmap id, or 0 for the screen.
    static void draw(int x, int y, int target);
};

// The order of a network game's turn for the sides of `sides` (eight
// records): every side in play, the human sides first, each group in index
// order; -1 past the count, which it returns. A network turn is never
// shuffled, so any machine can work out the next turn's order from the
// sides alone.
int networkTurnOrder(const SideRecord* sides, int16_t out[8]);

// On one machine with a human side in play, the offer of surrender when the
// scenario's conditions hold.
void checkSurrenderConditions();
// The player mode and view mode from the sides in play and the current side.
void computeViewMode();
// 0 one human side in play, 1 several, 2 none (always 0 in a network game).
int playerMode();
// How computer moves are shown: 0..4 (0 nothing, 1 everything, 2 only the
// viewing side's, 3 where the fog is clear for a side whose view flag is on,
// 4 a side whose view flag is on). Set by `computeViewMode` at every change
// of side; the map view reads it (game/map/map_view.h).
int viewMode();
extern int16_t gViewMode;

// True when no standing city has the side as owner.
bool ownsNoCity(int side);
