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

// One link of a city's row in the city-link table: the linked city (80 an
// empty entry), its quadrant seen from the row's city (0 not right and not
// below, 1 right, 2 right and below, 3 below), the first step and distance
// of the land path (0 none) and of the flying path (0 none).
constexpr int kLinkCities = 80;
constexpr int kLinksPerCity = 12;
constexpr int kLinkRuins = 50;
constexpr uint8_t kLinkNone = 80;
constexpr uint8_t kLinkUnclaimed = 8;
#pragma pack(push, 1)
struct CityLinkEntry {
    uint8_t city = kLinkNone;
    uint8_t quadrant = 0;
    uint8_t landX = 0, landY = 0, landDistance = 0;
    uint8_t spare5[6] = {};
    uint8_t flyX = 0, flyY = 0, flyDistance = 0;
};
#pragma pack(pop)
static_assert(sizeof(CityLinkEntry) == 14);

// A ruin's nearest city by land (80 none) and the path's cost.
struct RuinNearestCity {
    uint8_t city = kLinkNone;
    uint8_t cost = 0;
};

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
    // The city-link table of the loaded game (game/ai/city_links.*): each
    // city's twelve most useful neighbours, the side each city is owned or
    // claimed by (8 none), and each ruin's nearest city. Built once per
    // loaded game, not saved.
    CityLinkEntry cityLinks[kLinkCities][kLinksPerCity];
    uint8_t cityClaim[kLinkCities];
    RuinNearestCity ruinNearestCity[kLinkRuins];
    // The turn's raise of a city level is spent (cleared at the start of
    // each computer turn), and the neutral phase's scratch: the neutral
    // armies' strength counted on each city and the side's armies heading
    // for it.
    uint8_t cityRaised = 0;
    uint8_t neutralStrength[kLinkCities] = {};
    uint8_t armiesSent[kLinkCities] = {};
    ComputerTurnState() {
        for (uint8_t& c : cityClaim) c = kLinkUnclaimed;
    }
};

// The running machine's record, made on first use.
ComputerTurnState& computerTurnState();
