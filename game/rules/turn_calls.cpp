#include "game/rules/turn_calls.h"

#include <cstdio>

#include "engine/core/debug_log.h"
#include "game/rules/gold_transfers.h"
#include "game/rules/heroes.h"
#include "game/rules/hero_levels.h"
#include "game/rules/computer_player_port.h"
#include "game/rules/medals.h"
#include "game/rules/message_senders.h"
#include "game/rules/diplomacy.h"
#include "game/rules/quest_messages.h"
#include "game/rules/side_turn.h"
#include "game/rules/turn_loop.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/history.h"
#include "game/rules/turn_order.h"
#include "game/rules/turn_time_limit.h"

TurnCallControl gTurnCalls;

namespace {

void note(const char* name) {
    if (gTurnCalls.log) gTurnCalls.log->push_back(name);
}

bool answer(const char* name) {
    note(name);
    return gTurnCalls.yes.count(name) != 0;
}

// A dialog of the start of a side's turn that the presenter did not open is
// closed at once: the start goes on with the stage after it, as closing it
// would. The start stops at such a dialog only for a human side (and at the
// surrender offer for any side); for a computer side it goes on by itself.
// Tests of the stages hold there instead. An opened dialog goes on with the
// start itself when it closes.
void closedAtOnce(const char* name, bool opened, int stage, bool anySide = false) {
    note(name);
    if (opened) return;
    const int side = gTurnOrder.currentSide;
    const bool human = side >= 0 && side < kSides && g.Side[side].control == -1;
    if (!gTurnCalls.holdScreens && (anySide || human)) startSideTurn(stage);
}

}  // namespace

void noteTurnCall(const char* name) { note(name); }
bool answerTurnCall(const char* name) { return answer(name); }
void closeTurnDialogAtOnce(const char* name, bool opened, int stage) { closedAtOnce(name, opened, stage); }

void openHintScreen(int titleVariant, const char* file, int flagByte, int bit) {
    note(file);
    if (presenter().openHintScreen(titleVariant, file, flagByte, bit)) return;
    if (flagByte == 1 || flagByte == 2) g.hintFlags[flagByte] = uint8_t(g.hintFlags[flagByte] | bit);
}
void openIntroTextScreen(int mode) { closedAtOnce("openIntroTextScreen", presenter().openIntroTextScreen(mode), 5); }
void openSurrenderOfferScreen() {
    closedAtOnce("openSurrenderOfferScreen", presenter().openSurrenderOfferScreen(), 10, true);
}
void openHireHeroScreen() {
    const int side = gTurnOrder.currentSide;
    if (side >= 0 && side < kSides && g.Side[side].control != kControlHuman) {
        note("openHireHeroScreen");
        sendRequestHireHero(&pendingHeroOffer());
        return;
    }
    closedAtOnce("openHireHeroScreen", presenter().openHireHeroScreen(), 30);
}
bool recheckQuestTarget(int side) { return answer("recheckQuestTarget") || recheckSideQuestTarget(side); }
void openMercenaryOfferScreen(const MercenaryOffer& offer) {
    const int side = offer.side;
    if (side >= 0 && side < kSides && g.Side[side].control != kControlHuman) {
        note("openMercenaryOfferScreen");
        sendRequestProduceArmy(offer.city, offer.type, offer.count, 0);
        return;
    }
    closedAtOnce("openMercenaryOfferScreen", presenter().openMercenaryOfferScreen(offer), 45);
}
bool findNextHeroLevel(int side) { return answer("findNextHeroLevelUp") || findNextHeroLevelUp(side); }
// The hero the scan found: a computer side's rises by the computer player's
// choice, a human side's player sees the level screen.
void openHeroLevelScreen() {
    const int side = gTurnOrder.currentSide;
    if (side >= 0 && side < kSides && g.Side[side].control != kControlHuman) {
        note("openHeroLevelScreen");
        computerPlayer().levelUpComputerHero(heroLevelScan());
        return;
    }
    closedAtOnce("openHeroLevelScreen", presenter().openHeroLevelScreen(), 60);
}
void openHandOverScreen() { closedAtOnce("openHandOverScreen", presenter().openHandOverScreen(), 100); }
bool payPendingGoldTransfers(int side) { return answer("payPendingGoldTransfers") || collectPendingGold(side); }
void openGoldReceivedScreen() {
    closedAtOnce("openGoldReceivedScreen", presenter().openGoldReceivedScreen(), 150);
}
void openArmyLossScreen() { closedAtOnce("openArmyLossScreen", presenter().openArmyLossScreen(), 200); }
// The change of the turn's time limit, every tenth turn on the host; tests
// of the turn's stages may make it answer yes without its dialog.
bool offerTurnTimeLimitChange() {
    if (answer("offerTurnTimeLimitChange")) return true;
    return turnTimeLimitChangeDue() && presenter().openTurnTimeLimitScreen();
}
void openTurnCityScreen(int x, int y, int mode) {
    closedAtOnce("openCityScreen", presenter().openCityScreen(x, y, mode), 1000);
}
// The turn clock runs from here; the limit is the clock's own reading.
void startTurnTimer(int) {
    note("startTurnTimer");
    presenter().startTurnTimer();
}
void openSideEliminatedScreen(int side) {
    note("openSideEliminatedScreen");
    presenter().openSideEliminatedScreen(side);
}

bool showPendingMedal() {
    if (answer("showPendingMedal")) return true;
    const int army = pendingMedalArmy();
    return army > 0 && presenter().openMedalScreen(army);
}


void openCampaignPage(int result) {
    note("openCampaignPage");
    if (presenter().openCampaignPage(result)) return;
    xLog(0, "campaign page: result %d\n", result);
}

void startHeroLevelScan(int side) {
    note("beginHeroLevelScan");
    beginHeroLevelScan(side);
}
bool isQuestDue(int side) { return answer("isQuestDue") || countTurnTowardQuest(side); }
void resolveDiplomacyProposals(int side) {
    note("resolveDiplomacyProposals");
    resolveSideProposals(side);
}
void appendTurnHistory() {
    note("appendTurnHistory");
    if (!appendHistoryRecord()) xLog(0, "history: %s could not be written\n", kHistoryFile);
}
// The turn's start ends with the screen taking the new side's state: the
// main screen's controls follow whose turn it is.
void refreshScreen() { presenter().refreshTopScreen(); }

