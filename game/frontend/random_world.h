// The random world's messages: every machine keeps the same settings record
// (game/state/random_world_settings.h), which only the host changes; each
// handler holds its value to what the generator can use. Message 378 runs
// the generator on every machine and then opens the new-game set-up page.
#pragma once
#include <cstdint>

void registerRandomWorldHandlers();

// 376: the defaults (the seed rolled on the shared dice), the flags
// cleared; the host then sends the whole record, and the command line's
// random-world options when it gave them.
void msgOpenRandomWorld();
void msgCloseRandomWorld();
void msgGenerateRandomWorld();
void msgSetRandomWorldName(const char* name);
void msgSetRandomWorldSeed(int seed);
void msgSetRandomWorldTerrain(int index);
void msgSetRandomWorldSize(int size);
void msgSetRandomWorldCities(int value);
void msgSetRandomWorldRuins(int value);
void msgSetRandomWorldSites(int value);
void msgSetRandomWorldFourthCount(int value);
void msgRandomWorldProgress(int percent);
void msgSetRandomWorldFlag(int value);
void msgSetRandomWorldAmount1(int value);
void msgSetRandomWorldAmount2(int value);
void msgSetRandomWorldAmount3(int value);
void msgSetRandomWorldKind(int kind);
void msgSetRandomWorldSlot(int slot, int value);
void msgSetRandomWorldHidden(int value);
void msgSetRandomWorldChoice(int value);
void msgSetRandomWorldMode(int value);

// The host's draw of counts for hidden settings: cities, ruins and sites in
// the upper half of the size's range, a layout, and the three amounts; each
// sent with its message. Without a size, the record's.
void sendHiddenRandomCounts();
void sendHiddenRandomCounts(int size);
