// The options summary (dialog 110): the options of the coming or running
// game, shown, not changed: a mark per on/off rule, the combat value, the
// garrisons, razing, the start cities and armies and the move deduction.
// Opened by map command 53 and, for players who may not change the options,
// by the set-up page's options button.
#pragma once
#include <string>

struct ExtraOptions;
struct GameOptions;

inline constexpr int kOptionsSummaryDialog = 110;

// 0, or the screen stack's status when the dialog cannot open.
int openOptionsSummaryScreen();
// Refills the summary from g.Options and the extra options when it is the
// top screen; otherwise nothing.
void refreshOptionsSummaryOnTop();

// The summary's texts for options (for the dialog and its tests).
struct OptionsSummaryTexts {
    std::string garrisons;    // label 6
    std::string startCities;  // label 42
    std::string startArmies[3];  // labels 43, 44, 45
};
OptionsSummaryTexts optionsSummaryTexts(const GameOptions& options);
