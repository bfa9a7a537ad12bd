// The battle display (popup 25 with control list 225: list 25 is the city
// screen's, so it reports screen 225): both realms' names and shields, the
// bonus summary of both stacks, the units of each side in two columns of
// four, and the battle played back from the rules' event codes on the
// timer tick, with animations (bitmap 86) and sound cues, until the result
// line. It opens on every machine for the current side's battles, after
// the rules have fought and applied the battle.
//
// Contract: the display only reads the rules' records (the playback works
// on its own copy of the codes) and draws nothing from the shared dice; it
// never changes the game. `openBattleDisplay` answers false, having run the
// finish, when the battle is not shown (its show flag, a hidden or fogged
// square, no room for a popup). Closing it in any way runs the finish once:
// the end barrier of a computer side's battle in a network game, then
// `finishBattleForSide` (the capture screen or BattleDone on the machine
// that plays the attacker). Escape closes at once; Space plays the rest
// without delay or sound and, at the result, closes; the left button
// starts, and once started closes; the right button opens the combat
// options. A press on a bonus row explains its ability.
#pragma once
#include <cstdint>

#include "game/screens/battle_playback.h"

inline constexpr int kBattleLayout = 25;
inline constexpr int kBattleScreen = 225;

// The show flag of CombatOptions for the pair (1-6), by the attacker's and
// defender's control (the neutral side above 7).
int battleShowFlag(int attacker, int defender);
// Opens the display of the side's battle (battleState()); false when it
// is not shown (the finish has run then).
bool openBattleDisplay(int side);
// The finish: runs once per battle shown (closing calls it).
void finishBattleDisplay();

// Tests: the display's state.
bool battleDisplayOpen();
bool battleDisplayStarted();
bool battleDisplayFinished();
int battleDisplayDelay();
const BattlePlayback& battleDisplayPlayback();
// The steps played so far (codes shown, animations, cues).
const std::vector<PlaybackStep>& battleDisplaySteps();
// Tests: called after each step has been drawn (null: none).
using BattleDisplayStepHook = void (*)(const PlaybackStep& step);
void setBattleDisplayStepHook(BattleDisplayStepHook hook);
