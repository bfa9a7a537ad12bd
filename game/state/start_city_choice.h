// The start cities the sides choose in the front end before a game (the
// start-city choice, game/frontend/start_city_choice), handed to the city
// set-up, and the choice's flags, which live per machine in
// `MachineContext::startCity`.
#pragma once
#include <cstdint>

struct StartCityChoiceState {
    // Per side a city index, or with the hidden map a ninth 0-8 of the map
    // (column ninth % 3, row ninth / 3); -1 none.
    int16_t city[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    bool choosing = false;      // a choice is open or made and not yet taken
    bool severalSides = false;  // this player chooses for more than one side
    bool done = false;          // this machine has nothing more to choose
    bool ownDone = false;       // this machine's player is marked done
    bool chosen = false;        // the choice ended (EndStartCityChoice)
    bool waitingReady = false;  // the opening barrier's box is up
    bool dialogOpen = false;
    bool endSent = false;  // the host ended the choice
    int16_t currentSide = -1;
    uint8_t playerDone[8] = {};
    uint8_t playerReady[8] = {};
};
// This machine's choice state, made on first use.
StartCityChoiceState& startCityState();
void resetStartCityState();

// True, with each side's chosen city index (-1 none) in `cities`, the first
// time after a choice: the choice is then forgotten (every entry back to
// -1, no longer choosing). False, every entry -1, when no choice was made.
bool takeChosenStartCities(int16_t cities[8]);

// The start cities chosen so far, one a side (-1 none). While the hidden map
// hides the cities, an entry is the side's start region 0-8 instead (a 3 x 3
// grid over the map).
void getStartCities(int16_t cities[8]);
// Whether the network player of a side has finished the start-city choice.
bool isSideStartCityDone(int side);
