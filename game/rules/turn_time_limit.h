// The per-turn time limit (bits 3-7 of option byte 3: v = 0..31 in units of
// 30 seconds, 0 none), its change every tenth turn, and TurnTimeLimit (451).
#pragma once
#include <string>

int turnTimeLimit();
// The limit in words: text 352 variant 0 (none), 1 (30 seconds), 2 (one
// minute), else 3 (v even) or 4 (v odd) with v / 2 whole minutes.
std::string timeLimitWords(int v);
// Whether the start of the current side's turn offers the change: a human
// side, a limit set, a turn that is a multiple of 10, and this machine the
// host.
bool turnTimeLimitChangeDue();
// The dialog's button: TurnTimeLimit(v) to every machine, then the turn's
// start goes on at stage 400.
void closeTurnTimeLimitChange(int v);
// TurnTimeLimit (451): bits 3-7 of option byte 3 = v (0..31); bits 0-2
// stay.
void msgTurnTimeLimit(int v);
