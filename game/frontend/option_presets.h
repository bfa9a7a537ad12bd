// The five option presets of the new-game set-up: each sets most of the
// game options at once (the rules' switches, the combat value, the start
// modes and the per-side start counts, flags and budgets).
#pragma once
#include "game/state/game_options.h"

constexpr int kOptionPresets = 5;

// Writes preset 0..4 into `options`: its number into byte 0, every field of
// the row into its bits, byte 5 bit 6 (choose start cities) cleared, the
// per-side counts, flags and budgets; then what the game may not keep is
// cleared (clearForbiddenOptions). A preset outside 0..4 changes nothing and
// answers false.
bool applyOptionPreset(int preset, GameOptions& options);
// The first preset whose every field (the per-side values included) equals
// the options' and with byte 5 bit 6 clear; -1 when none. Byte 0, the number
// last applied, is not compared.
int matchOptionPreset(const GameOptions& options);
