/*
 * Keeps the start-city choice in the machine context, so that the choice is swapped with the
 * machine. The set-up takes the result once, while the other queries leave it in place.
 */
#include "game/state/start_city_choice.h"

#include <memory>

#include "game/state/game_record.h"
#include "game/state/machine_context.h"

StartCityChoiceState& startCityState() {
    if (!gMachine.startCity) gMachine.startCity = std::make_shared<StartCityChoiceState>();
    return *gMachine.startCity;
}

// A new object replaces the old, so references obtained earlier from startCityState do not see it.
void resetStartCityState() { gMachine.startCity = std::make_shared<StartCityChoiceState>(); }

bool takeChosenStartCities(int16_t cities[8]) {
    StartCityChoiceState& st = startCityState();
    if (!st.choosing) {
        for (int s = 0; s < 8; ++s) cities[s] = -1;
        return false;
    }
    // Each entry is reset as it is copied; the done and ready flags stay until
    // resetStartCityState.
    for (int s = 0; s < 8; ++s) {
        cities[s] = st.city[s];
        st.city[s] = -1;
    }
    st.choosing = false;
    return true;
}

void getStartCities(int16_t cities[8]) {
    const StartCityChoiceState& st = startCityState();
    for (int s = 0; s < 8; ++s) cities[s] = st.city[s];
}

bool isSideStartCityDone(int side) {
    if (side < 0 || side >= kSides) return false;
    const int player = g.Side[side].netPlayer;
    return player >= 0 && player < 8 && startCityState().playerDone[player] != 0;
}
