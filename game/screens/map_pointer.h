// What the mouse does on the main game screen's two maps: one
// classification of the pointer into an action code, one dispatcher that
// carries the code out, and the cursor that shows what a click would do.
//
// Contract: `getMapPointerAction` and `getStrategicMapAction` only read the
// game, except that a press (not a query) may set the destination-drag flag
// and the double-click memory. `doMapAction` acts through requests to the
// host (SelectStack 327, SetStackDestination 330, the attack order, the
// relations of an attack after its question) and the stack panel, so every
// machine applies a choice in one order; it moves the map itself. The
// screens it opens come from the screen table (screen_openers.h), which
// holds an opener for every screen a code names. The map-drag and
// destination-drag flags live here from the press that starts them until
// the main screen's release clears them.
//
// Codes 10 and 24 (a side not at war) ask first: the square is kept and the
// question box's yes (`confirmAttackAnswer`) declares war both ways and
// attacks; a stack without moves left is only told so (text 249). Code 17
// opens the stack popup (screen 36) at the pointer.
#pragma once
#include <cstdint>

enum MapAction : int {
    kMapNothing = 0,
    kMapCentre = 1,
    kMapSelect = 2,
    kMapDrag = 3,
    kMapJoinStack = 5,
    kMapSetDestination = 7,
    kMapSameDestination = 8,
    kMapAttackAtWar = 9,
    kMapAttackAtPeace = 10,  // a side in diplomatic state 1 (neutral): asks first
    kMapBattleOdds = 11,
    kMapOpenCity = 12,
    kMapCityNotOpened = 13,
    kMapSearchRuin = 16,
    kMapStackMenu = 17,
    kMapSquareInfoOccupied = 18,
    kMapSquareInfoEmpty = 19,
    kMapRuinReport = 20,
    kMapSiteInfo = 21,
    kMapDiplomacyButton = 22,
    kMapBattleReportsButton = 23,
    kMapAttackAsk = 24,      // a side in any other state but war: asks first
    kMapQuickOptions = 26,
};

// What a classification found: the square (or, for code 3, the pointer's
// pixel), the leader of the stack there (code 2), and on the strategic map
// the pixel offsets (0..47) inside the main map's square.
struct MapTarget {
    int x = 0, y = 0;
    int army = 0;
    int offsetX = 0, offsetY = 0;
};

// Modifier bits of an event value (bit 0 is the right button).
constexpr int kPointerRight = 1, kPointerCtrl = 2, kPointerShift = 4;

// The action of the pointer at screen pixel (x, y) of the main map. `button`
// 0 left, 1 right; `query` only chooses the cursor (no state changes);
// `press` is false while a held map is dragged.
int getMapPointerAction(int x, int y, int button, MapTarget* out, bool query, int modifiers, bool press);
// The strategic map: 26 for the right button, else 1 with the square and
// offsets under the pixel.
int getStrategicMapAction(int x, int y, int button, MapTarget* out, bool query, int value);
// Carries out a code; (x, y) is the event's screen position.
void doMapAction(int code, int x, int y, const MapTarget& out);
// The attack question's answer: on yes, when the kept square still holds
// another side's armies or a city, DiplomacyEvent (442), DiplomacyProposal
// (406) of war both ways and the attack of the current side.
void confirmAttackAnswer(int yes);
// Whether an attack question waits for its answer, and its square (tests).
bool attackQuestionPending(int* x, int* y);

// The cursor of an action code: the animated type and the program's own
// cursor resource (the command line's wincurs).
struct MapCursor {
    int type;
    int resource;
    bool operator==(const MapCursor&) const = default;
};
MapCursor mapActionCursor(int code);

// The release of the held main map (value: the event's modifier bits): a
// map drag ends; a destination drag ends and, unless Ctrl was held, the
// current side's stack moves (the call returns when the move has ended).
// True when a move ran.
bool releaseMapPointer(int value);

// The drags the pointer started; the release and the main screen's button
// up outside controls end them.
bool mapDragActive();
bool destinationDragActive();
void endMapDrag();
void endDestinationDrag();
// Forgets both drags, the double-click memory and the last drag point (a
// new game, tests).
void resetMapPointer();

// How close two select clicks on one stack make a double click.
constexpr uint32_t kDoubleSelectMs = 600;
