// The random world's generator: from the settings it writes the folder
// RANDSCEN\<name>\ (the header, the set's files from RANDOM\<set>\, the map
// and its pictures) that the game then loads like any other scenario. Every
// machine of a game runs it with the same settings; the dice are seeded from
// them first, so every machine writes the same folder.
#pragma once
#include <string>

#include "game/randscen/random_terrain.h"
#include "game/state/random_world_settings.h"

// The pictures of a generated world are drawn by the presentation, which
// registers its writer here (name, write): the generator calls it last.
using RandomPictureWriter = bool (*)(const char* name, bool write);
void setRandomPictureWriter(RandomPictureWriter writer);

// The folder of a world ("RANDSCEN\<name>") and of a terrain set's sources.
std::string randomWorldFolder(const char* name);
std::string randomSetFolder(const char* setName);

// The preview's origin of the last map laid out (screen pixels).
struct RandomPreviewOrigin {
    int x = 0, y = 0;
};
RandomPreviewOrigin randomPreviewOrigin();

// Lays out the map header of a size and clears the cells, the city, ruin
// and site tables.
void layOutRandomMap(int size);

// Generates the world; false when the name is not a plain folder name, the
// terrain set cannot be generated (noTerrain) or the terrain fails (what was
// written so far stays). Its progress goes out in message 387 from the host.
bool generateRandomScenario(const RandomWorldSettings& settings, int noTerrain, const char* setName);

// MAP.DAT of the folder: the header and its cells; then the folder's
// AREA.DAT, when it has one, is copied into the current folder. False when
// the map cannot be written.
bool writeRandomMapFile(const std::string& folder);
