// The diplomacy dialogs: the current side's relations with each other side
// in play, where it proposes, withdraws or agrees (dialog 85, from the
// diplomacy icon), and every side's state toward every other (dialog 83,
// from the diplomacy command and dialog 85's button 37). Escape closes both.
//
// Contract: each opener returns 0, or the screen stack's status when the
// dialog cannot open. Opening dialog 85 clears the current side's changed
// flag. Its buttons send DiplomacyState (405) for the current side; the
// dialog shows the table again whenever a message changes it
// (`refreshDiplomacyDialogs`). A row's Gold opens the send-gold screen for
// its side; pressing a row's name shows that side's summary (popup 84) at
// the pointer.
#pragma once
#include <cstdint>

inline constexpr int kDiplomacyDialog = 85;
inline constexpr int kDiplomacyMatrixDialog = 83;

int openDiplomacyScreen();
int openDiplomacyMatrixScreen();
// Redraws whichever of the two is on top.
void refreshDiplomacyDialogs();
