// The play harness's turn summary (THN3_AUTOPLAY_SUMMARY=1): after each turn,
// and once more at the game's end when the last turn was not summed up yet,
// one line on standard output before the harness's own line:
//
//     autoplay-turn: turn=T cities=c0,c1,c2,c3,c4,c5,c6,c7,n captures=K
//         conquests=W moves=M battles=B ruins=R sites=S quests=Q spells=P razed=Z
//         mercenaries=N
//
// (one line): the standing cities of each side and of the neutral side, then
// counts since the game began: neutral cities taken, cities taken from a
// side, stack moves asked (RequestStackMove, 331), battles (BattleDone, 336),
// ruins searched (SearchRuinResult, 433), site effects a stack took, quests
// set (SetQuest, 479), spells cast (CastSpell, 437), cities razed
// (RazeCity, 464) and mercenary bands that came (ProduceArmy, 431: the
// host's answer to an accepted offer, a computer side's among them). The
// counts come from an observer of the messages this machine applies and
// from the move rules; they live in the harness, so a game saved and loaded
// again within the run sums up as the plain run does.
#pragma once
#include <string>

// THN3_AUTOPLAY_SUMMARY's value: 1 on, 0 (or unset) off; -1 with `error`
// set otherwise.
int parseAutoplaySummary(const char* text, std::string* error);

// What the summary counts so far.
struct AutoplayCounts {
    int captures = 0, conquests = 0, moves = 0, battles = 0, ruins = 0, sites = 0, quests = 0, spells = 0,
        razed = 0, mercenaries = 0;
};

// On for this run (counts cleared); off forgets everything.
void setAutoplaySummary(bool on);
bool autoplaySummaryOn();
// The game's main screen opened (a start or a load): the observers are
// installed again and the cities' owners are taken as they stand.
void watchAutoplayGame();
// The line for turn T from the counts and today's cities.
std::string autoplaySummaryLine(int turn, const AutoplayCounts& counts);
const AutoplayCounts& autoplayCounts();
// Turn T has ended: its line goes out (once per turn).
void summariseAutoplayTurn(int turn);
