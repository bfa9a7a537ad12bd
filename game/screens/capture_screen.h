// The capture screen (popup 27 with control list 227: list 27 is the buy
// screen's, so it reports screen 227): a human side that has taken a city
// chooses its fate: occupy (7), pillage (8), sell its production for the
// pillage value), sack (9, a richer plunder) or raze (10, only with razing
// allowed by the game options). The choice a quest of the side's hero asks
// for is marked, and Enter takes it. Escape does nothing: the player must
// choose. The first time in a game it offers the hint "Victory"
// (T_VICT.TXT).
//
// Contract: it opens only on the machine that plays the attacker (the
// battle's finish), as a modal screen, and sends BattleDone (336) once when
// it closes, whatever closed it. Occupy reports the quest event "city
// taken" (3) for the hero of the side's selected stack and opens the city
// screen through the opener table; a raze is reported by the rules when the
// city is razed. Enter acts only when its button is usable.
#pragma once

struct BattleRecord;
struct BattleResult;

inline constexpr int kCaptureLayout = 27;
inline constexpr int kCaptureScreen = 227;
inline constexpr int kCaptureHintByte = 1;
inline constexpr int kCaptureHintBit = 0x80;

enum CaptureChoice : int { kCaptureNone = -1, kCaptureOccupy = 0, kCapturePillage, kCaptureSack, kCaptureRaze };

// The choice the side's active quest asks for at this city: raze for a
// quest to destroy it, pillage for a quest for gold, occupy for a quest to
// take it; none without a quest of the selected stack's hero.
int getCaptureSuggestion(int side, int city);
// Whether a choice can be made at the city now (pillage and sack need a
// worth above 0, raze the game option).
bool captureChoiceUsable(int choice, int city);

// Opens the screen for the battle; with no captured city (or when it cannot
// open) BattleDone is sent at once. True when it opened.
bool openVictoryScreen(const BattleRecord& record, const BattleResult& result);

// Tests: the screen is open.
bool captureScreenOpen();
