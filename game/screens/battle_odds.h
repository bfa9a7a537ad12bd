// Weighing a fight before making it: the battle odds (popup 29) of an
// attack by the current side's selected stack on a square, told by the
// side's advisor (the picture and the verdict file ADVISOR\<name>.AVR that
// the side's picture name names), and the stack strength (popup 111), the
// stack-wide bonuses of the selected stack.
//
// Contract: the odds run trial battles on scratch records with the
// display's generator (`simulateBattle`); neither screen draws from the
// shared dice or the local generator, writes the rules' battle records or sends a message. Both
// open through the opener table (the odds) and the main screen's strength
// bar (control 23); nothing opens without a selected stack, and the odds
// open only with a well-formed verdict file.
#pragma once
#include <cstdint>
#include <string>

#include "game/rules/battle.h"
#include "game/state/verdict_file.h"

inline constexpr int kBattleOddsLayout = 29;
inline constexpr int kStackStrengthLayout = 111;
// The verdict for an average of 0..10 wins in ten from a verdict file: the
// opening by class (0; 1-4; 5-9; 10), the joining phrase but for 5, and the
// closing of the average, joined by blanks. A string not ended within its
// 64 bytes is cut at 63. An average outside 0..10 is held to it.
std::string battleOddsVerdict(const VerdictFile& file, int average);

// Reads a side's verdict file: false when the side has no plain picture
// name, or the file is missing or not exactly 1,216 bytes.
bool readSideVerdictFile(int side, VerdictFile& file);

// Opens the odds of an attack on (x, y); false (nothing opened) without a
// current side, a verdict file or room for the popup.
bool openBattleOddsScreen(int x, int y);
// Puts the verdict for `average` into the open odds screen's text box.
void showBattleOdds(int average);
// Tests: the average the last odds screen showed (-1 none) and its text.
int shownBattleOddsAverage();
const std::string& shownBattleOddsText();

// The strength screen's three text lines: the specials (label 14), and the
// slayings split between labels 15 and 16 (text 491 in 15 when there is
// none).
struct StackStrengthLines {
    std::string specials, slayingsLeft, slayingsRight;
};
StackStrengthLines stackStrengthLines(const StackBonusRecord& bonus);

// Opens the selected stack's strength centred on (x, y), or where the
// layout puts it for x or y below 0; false when the current side has no
// selected stack.
bool openStackStrengthScreen(int x, int y);
// Tests: the bonus record the strength screen shows.
const StackBonusRecord& shownStackBonuses();
