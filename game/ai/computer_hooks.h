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

// The computer player's trace: its 30 debug lines of at most 79 characters.
// Lines are formatted only while someone reads them (`aiTraceOn`): a debug
// phase, a test's `gAiDebugLines` or a trace sink (the play harness).
constexpr int kAiDebugLines = 30;
constexpr int kAiDebugLineChars = 79;
bool aiTraceOn();
// Stores line n (0..29), formatted; in debug mode also kept in the 30 lines.
void setAiDebugLine(int n, const char* format, ...) __attribute__((format(printf, 2, 3)));
void clearAiDebugLines();
const char* aiDebugLine(int n);
// Every line as it is set, with the side played (null: none).
using AiTraceSink = void (*)(int side, const char* text);
void setAiTraceSink(AiTraceSink sink);
// One debug phase of `runComputerPlayer` (key 138..148 the function keys).
void runAiDebugPhase(int key);

// The city linked by a city's link 0..11; 80 (none) until the links exist.
int cityLinkTarget(int city, int link);
// Whether a city's link may be used now; false until the links exist.
bool isCityLinkUsable(int city, int link);
