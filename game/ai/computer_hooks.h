// What the city rules tell the computer player and ask of it, and its
// trace. The city links come from the city-link table. Tests read the trace lines
// through `gAiDebugLines`.
#pragma once
#include <string>
#include <vector>

#include "game/rules/computer_player_port.h"  // kCityLinks, kNoLinkedCity


// Adds to the computer player's diplomacy counters of a side (g.AiSide):
// kind 1 a hostile act of the side toward `other` (its hostility, at most
// 255), kind 2 gold the side received from `other` (its giftGold, held at
// 64,000), kind 3 a city razed or a place searched by the side (its grudge,
// at most 255). Nothing for the neutral side, nor for an `other` outside
// 0..7 in kinds 1 and 2.
void addDiplomacyCounter(int kind, int side, int other, int amount);
// A computer side `to` received the gold `from` promised it: its counter of
// gold given by `from` (kind 2) grows by the amount.
void countGoldGift(int from, int to, int amount);
// In debug mode holds the debug view for `time` tenths of a second or until
// a key, a hot-area press or a click; otherwise returns at once.
void pauseAiDebug(int time);
// A test's record of every trace line, in order (null: none).
extern std::vector<std::string>* gAiDebugLines;

// The computer player's trace: its 30 debug lines of at most 79 characters.
// Lines are formatted only while someone reads them (`aiTraceOn`): a debug
// phase, a test's `gAiDebugLines` or a trace sink (the play harness).
constexpr int kAiDebugLines = 30;
constexpr int kAiDebugLineChars = 79;
bool aiTraceOn();
// Line n (0..29), formatted and cut at 79 characters: kept in the 30 lines
// in debug mode, handed to a test's `gAiDebugLines` and to the trace sink;
// nothing for another n or while nobody reads the trace.
void setAiDebugLine(int n, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Line `next` (modulo 30) of a trace that numbers its own lines, and `next`
// one on; nothing while nobody reads the trace. A format without values is
// printed as it stands.
template <class... A>
void traceAiLine(int& next, const char* format, A... a) {
    if (!aiTraceOn()) return;
    if constexpr (sizeof...(A) == 0) setAiDebugLine(next % kAiDebugLines, "%s", format);
    else setAiDebugLine(next % kAiDebugLines, format, a...);
    ++next;
}
// Empties all 30 lines.
void clearAiDebugLines();
const char* aiDebugLine(int n);
// Every line as it is set, with the side played (null: none).
using AiTraceSink = void (*)(int side, const char* text);
void setAiTraceSink(AiTraceSink sink);
// One debug phase of `runComputerPlayer` (key 138..148 the function keys).
void runAiDebugPhase(int key);

// The city linked by entry 0..11 of a city's row in the city-link table
// (game/ai/city_links.h); 80 (none) for an empty entry or before the build.
int cityLinkTarget(int city, int link);
// Whether the side played may use entry k of a city's row: never an empty
// entry or one linking its quest's city; always one linking a city it owns
// or claimed at the build; else entries 0..3 with any land path, entries
// 4..11 with a land path of 1..24, and an entry without a land path with a
// flying path of 1..24.
bool isCityLinkUsable(int city, int link);
