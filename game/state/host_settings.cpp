#include "game/state/host_settings.h"

#include <cstring>

#include "game/state/program_state.h"
#include "game/state/record_io.h"
#include "game/state/save_header.h"

HostSettings gHostSettings;

void applyHostSettings() {
    if (!gNetworkGame || !gHostSettings.received) return;
    gSaveHeader.turnsToKeep = gHostSettings.turnsToKeep;
    static_assert(sizeof gSaveHeader.fileName == sizeof gHostSettings.saveName);
    std::memcpy(gSaveHeader.fileName, gHostSettings.saveName, sizeof gSaveHeader.fileName);
    gSaveHeader.fileName[sizeof gSaveHeader.fileName - 1] = 0;
    // The per-turn saves are named after it ("NAME_turn"): the host's name
    // is the game's save name, cut to the header's field.
    rec::copyName(gSaveHeader.saveName, gHostSettings.saveName);
}
