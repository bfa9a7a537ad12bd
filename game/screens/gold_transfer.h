// Gold between sides and the two small summaries of the main screen.
//
// The send-gold screen (popup 86) sets how much gold the current side
// promises another side: the slider (4) runs from 0 to the side's gold plus
// what it promised already, at most 20,000; label 3 names the target and
// the amount, label 5 what the side keeps. OK (2) sends the promise when it
// changed (TransferGold); the gold leaves the treasury at once and reaches
// the target at the start of its next turn (game/rules/gold_transfers.h).
//
// The gold-received notice (popup 87) tells a human side at the start of
// its turn who sent it how much; OK (1) goes on with the turn's start
// (stage 150), which delivers the next promise with a notice of its own.
//
// The gold summary (popup 97: income, upkeep and treasury) and the side
// summary (popup 98: magic kind, mana income, spell upkeep, mana and mana
// base) of the side whose turn it is open at a point of the main screen
// (its controls 21 and 22) and close on the release of a button outside
// them or on a key.
#pragma once

inline constexpr int kSendGoldLayout = 86;
inline constexpr int kGoldReceivedLayout = 87;
inline constexpr int kGoldSummaryLayout = 97;
inline constexpr int kTurnSummaryLayout = 98;
inline constexpr int kSendGoldMost = 20000;

bool openSendGoldScreen(int target);
bool openGoldReceivedDialog();
// Centred on (x, y) when both are 0 or more, else at the layout's place.
bool openGoldSummaryScreen(int x, int y);
bool openTurnSummaryScreen(int x, int y);

// The send-gold slider's top for the side's gold and its promise so far.
int sendGoldLimit(long gold, int promised);
// The amount the open send-gold screen holds now (tests).
int sendGoldAmount();
