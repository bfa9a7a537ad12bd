// What the city rules tell the computer player and ask of it. The computer
// player is not built yet: its diplomacy counters and debug view keep
// nothing, and no city has links to other cities, so every link answers
// "none". Tests read the debug lines through `gAiDebugLines`.
#pragma once
#include <string>
#include <vector>

#include "game/rules/computer_player_port.h"  // kCityLinks, kNoLinkedCity


// Adds to the computer player's diplomacy counters of a side toward another
// (kind 1 a diplomacy event, 2 gold given, 3 a city razed or a place
// searched). Nothing yet: the counters come with the computer player.
void addDiplomacyCounter(int kind, int side, int other, int amount);
// A computer side's quest succeeded: one reward offer for its quest's hero
// and level, asked of the host (RequestQuestReward, 372). Nothing when no
// offer can be made.
void grantQuestReward(int side);
// A line of the computer player's debug view; kept in `gAiDebugLines` when
// it points somewhere.
void setAiDebugLine(const char* line);
// Holds the debug view for some milliseconds. Nothing yet.
void pauseAiDebug(int ms);
extern std::vector<std::string>* gAiDebugLines;

// The city linked by a city's link 0..11; 80 (none) until the links exist.
int cityLinkTarget(int city, int link);
// Whether a city's link may be used now; false until the links exist.
bool isCityLinkUsable(int city, int link);
