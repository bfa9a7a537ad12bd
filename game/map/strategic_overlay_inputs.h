// What the strategic map's overlay reads besides g and the map: the history
// that the history screens load, the positions the spells-in-force report
// lists, and the start-of-game army purchase's placement test.
//
// Contract: each input answers "none" until the screen that owns it fills
// it: the history flag is clear (modes 12-14, 17 and 18 draw plain city
// markers), the position list is empty, and armies may be placed on every
// terrain while no side buys. The overlay checks every count and index it reads from them.
#pragma once
#include <cstdint>

// One event of the history file as the hero route (mode 18) reads it. The
// events run in turn order; within a turn, an event without a position
// (x or y negative) ends that turn's events.
struct HistoryRouteEvent {
    int16_t turn;   // from 1
    int16_t kind;   // 14 hero hired, 15 and 16 end the route
    int16_t side;
    int16_t x, y;   // -1 none
    char name[17];  // the hero's name
    int16_t key;    // the hero's identity
};

// Set by the screen that opens a history mode and cleared when it closes.
struct HistoryMapState {
    bool history = false;
    // Modes 12-14 and 17: one signed owner byte per city per turn, turn t
    // in row t - 1 of `cities` bytes (negative: razed).
    const int8_t* owners = nullptr;
    int turns = 0;
    int cities = 0;
    // Mode 18: the history events of every turn.
    const HistoryRouteEvent* events = nullptr;
    int eventCount = 0;
};
HistoryMapState& historyMapState();

// The squares the spells-in-force report lists (modes 10 and 11); the list
// keeps what the report last put there.
struct MapPositionList {
    static constexpr int kRoom = 40;
    int count = 0;
    int16_t x[kRoom] = {};
    int16_t y[kRoom] = {};
};
MapPositionList& spellsInForcePositions();

// Whether the start-of-game army purchase lets the side buying on this
// machine place armies on squares of a terrain type (mode 3); every terrain
// while no side buys.
bool armyPlacementAllowed(int terrain);

// Back to "none" (a new game).
void resetStrategicOverlayInputs();
