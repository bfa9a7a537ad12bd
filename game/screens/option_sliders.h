// The side value sliders (popup 9), opened by the game options screen on
// its working copy of the options: one slider per side sets that side's
// start budget (`GameOptions::startBudget`) in steps of 5 from 0 to 2,000.
// OK keeps the values; Cancel puts back the whole record as it was when the
// popup opened. A side that is absent or takes no part (control 3) keeps
// its value and its slider is disabled.
#pragma once

struct GameOptions;

inline constexpr int kOptionSlidersLayout = 9;
inline constexpr int kSideValueMax = 2000;

// Edits `options` in place; the record must outlive the popup. 0, or the
// screen stack's status (nothing opened).
int openOptionSlidersScreen(GameOptions& options);
