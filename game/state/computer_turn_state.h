// What the computer player keeps on one machine between and during its
// turns (not saved): the side it plays, its debug mode, whether the city
// links are built, the network barriers around a computer turn, the turn
// progress values and the per-side estimates, and the counts of its last
// evaluation. One record per machine (gMachine.computerTurn), so the
// machines of the in-process harness each keep their own.
#pragma once
#include <cstdint>

#include "game/state/side.h"

// The counts of the last situation evaluation (8-bit counters).
struct SituationCounts {
    uint8_t citiesMine, citiesEnemy, citiesNeutral, citiesRazed;
    uint8_t peaceCities, alliedCities, warCities, heroesAllowed;
    uint8_t heroes, heroesOnMap, flyingArmies, fastArmies, goodArmies;
};

constexpr int kTurnSyncSlots = 16;

struct ComputerTurnState {
    int16_t aiSide = 0;
    int16_t aiDebugMode = 0;
    uint8_t cityLinksBuilt = 0;
    // A client waits for ComputerTurnGo while turnWait is 1; a barrier is
    // closed while its flag is 1 (they start closed: an open barrier would
    // let a machine run ahead of the others).
    uint8_t turnWait = 0;
    uint8_t sync1 = 1, sync2 = 1;
    uint8_t spareFlag = 0;
    uint8_t sync1Arrived[kTurnSyncSlots] = {};
    uint8_t sync2Arrived[kTurnSyncSlots] = {};
    // The progress display: the percent it shows, the steps counted this
    // turn against the expected steps, the side measured, and each side's
    // expected steps (learned from its finished turns).
    int16_t progressPercent = 0;
    int16_t progressSteps = 0;
    int16_t progressLimit = 200;
    int16_t progressSide = 0;
    int16_t turnEstimate[kSidesWithNeutral] = {};
    SituationCounts situation{};
};

// The running machine's record, made on first use.
ComputerTurnState& computerTurnState();
