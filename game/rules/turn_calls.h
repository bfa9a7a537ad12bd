// What the start of a side's turn, the turn order and the stack selection
// call outside the turn rules, under one name each: the dialogs and offers
// of the turn's start go to the presenter (a computer side's hire, mercenary
// and level choices are asked for at once), the bookkeeping to its rules
// (hero levels, quests, diplomacy, gold transfers, the history file). A
// dialog the presenter does not open (headless tests) closes at once and the
// start goes on.
//
// Tests record the calls and choose the answers through `gTurnCalls`: a
// call that reports (an offer found, a text present) answers yes when its
// name is in `yes`, else its rule decides.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "game/state/city_tool_records.h"
#include "game/state/email_game.h"

#include "game/rules/effects.h"  // getArmyEffect13Level
#include "game/rules/intro_text.h"
#include "game/rules/turn_wait.h"  // openWaitForPlayersScreen

struct TurnCallControl {
    std::vector<std::string>* log = nullptr;  // names of the calls, in order
    std::set<std::string> yes;
    // The dialogs of a turn's start close at once and the start goes on;
    // tests of its stages hold at the dialog instead.
    bool holdScreens = false;
};
extern TurnCallControl gTurnCalls;

// Adds a call's name to the tests' log (nothing without one); the turn's
// own steps note themselves too.
void noteTurnCall(const char* name);
// Notes the call and answers yes when the tests name it in `yes`.
bool answerTurnCall(const char* name);
// A dialog of the turn's start that the presenter did not open (`opened`
// false) closes at once: the start goes on with `stage` (for a human side).
void closeTurnDialogAtOnce(const char* name, bool opened, int stage);

// Screens and offers.
// The one-time hint box, through the presenter, which keeps the once-only
// rule; a presenter without tips leaves it here: the hint's shown bit
// (byte 1 or 2 of g.hintFlags) is set.
void openHintScreen(int titleVariant, const char* file, int flagByte, int bit);
void openIntroTextScreen(int mode);
void openSurrenderOfferScreen();
// The hire dialog of the offer `checkHeroOffer` (game/rules/heroes.h) drew:
// a computer side asks for the hero at once (RequestHireHero), a human side
// sees the presenter's dialog.
void openHireHeroScreen();
// The quest whose target is no longer fought (`recheckSideQuestTarget`);
// true when its question holds the start.
bool recheckQuestTarget(int side);
// The offer `decideMercenaryOffer` (game/rules/mercenaries.h) made: a
// computer side asks for the armies at once (RequestProduceArmy; the host
// takes the price), a human side sees the presenter's dialog.
void openMercenaryOfferScreen(const MercenaryOffer& offer);
// The level scan's next hero of the side (game/rules/hero_levels.h).
bool findNextHeroLevel(int side);
// A computer side's hero rises by the computer player's choice; a human
// side's player sees the level screen.
void openHeroLevelScreen();
void openHandOverScreen();
// The promises to the side, delivered (`collectPendingGold`, gold_transfers.h).
bool payPendingGoldTransfers(int side);
void openGoldReceivedScreen();
void openArmyLossScreen();
bool offerTurnTimeLimitChange();
// The city screen on the capital in a human side's first turn; closing it (or
// finding no city to show) goes on with the turn's start.
void openTurnCityScreen(int x, int y, int mode);
void startTurnTimer(int limit);
void openSideEliminatedScreen(int side);

// The campaign page with a result (6: no human side left).
void openCampaignPage(int result);

// The medal notice a won battle left for the current side's player
// (game/rules/medals.h): true when the presenter opened it.
bool showPendingMedal();

// Bookkeeping of the turn's start.
// The level scan starts for the side (`beginHeroLevelScan`).
void startHeroLevelScan(int side);
// The count toward a quest offer (`countTurnTowardQuest`) and the side's
// proposals turned into states (`resolveSideProposals`).
bool isQuestDue(int side);
void resolveDiplomacyProposals(int side);
// The turn's history record (appendHistoryRecord, history.h).
void appendTurnHistory();
void refreshScreen();


