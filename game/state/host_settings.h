// The host's network-save settings: the name its per-turn saves take and how
// many turns of them are kept. On one machine there are none.
#pragma once
#include <cstdint>

struct HostSettings {
    bool received = false;  // set when the host's settings arrive
    int16_t turnsToKeep = -1;
    char saveName[40] = {};
};
extern HostSettings gHostSettings;

// In a network game with the host's settings received, copies the count and
// the name into the save header (its save name, which names the per-turn
// saves, and its file name); otherwise nothing.
void applyHostSettings();
