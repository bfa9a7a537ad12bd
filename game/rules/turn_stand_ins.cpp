#include "game/rules/turn_stand_ins.h"

#include "game/state/game_record.h"

TurnStandIns gTurnStandIns;

namespace {

void note(const char* name) {
    if (gTurnStandIns.log) gTurnStandIns.log->push_back(name);
}

bool answer(const char* name) {
    note(name);
    return gTurnStandIns.yes.count(name) != 0;
}

}  // namespace

void openHintScreen(int titleVariant, const char* file, int flagByte, int bit) {
    (void)titleVariant;
    note(file);
    if (flagByte == 1 || flagByte == 2) g.hintFlags[flagByte] = uint8_t(g.hintFlags[flagByte] | bit);
}
bool hasIntroText() { return answer("hasIntroText"); }
void openIntroTextScreen(int) { note("openIntroTextScreen"); }
void openSurrenderOfferScreen() { note("openSurrenderOfferScreen"); }
bool checkHeroOffer(int) { return answer("checkHeroOffer"); }
void openHireHeroScreen() { note("openHireHeroScreen"); }
bool recheckQuestTarget(int) { return answer("recheckQuestTarget"); }
bool checkMercenaryOffer(int) { return answer("checkMercenaryOffer"); }
void openMercenaryOfferScreen() { note("openMercenaryOfferScreen"); }
bool findNextHeroLevelUp(int) { return answer("findNextHeroLevelUp"); }
void openHeroLevelScreen() { note("openHeroLevelScreen"); }
bool rollItemOffer(int) { return answer("rollItemOffer"); }
void openItemOfferScreen() { note("openItemOfferScreen"); }
void openHandOverScreen() { note("openHandOverScreen"); }
bool payPendingGoldTransfers(int) { return answer("payPendingGoldTransfers"); }
void openGoldReceivedScreen() { note("openGoldReceivedScreen"); }
void openArmyLossScreen() { note("openArmyLossScreen"); }
bool offerTurnTimeLimitChange() { return answer("offerTurnTimeLimitChange"); }
void openCityScreen(int, int, int) { note("openCityScreen"); }
void openWaitForPlayersScreen() { note("openWaitForPlayersScreen"); }
void startTurnTimer(int) { note("startTurnTimer"); }
void openSideEliminatedScreen(int) { note("openSideEliminatedScreen"); }

void checkGameEnd() {
    note("checkGameEnd");
    g.surrenderAccepted = 0;
    g.gameOver = 1;
    onGameEnd();
}
void onGameEnd() {}
void endTurn() { note("endTurn"); }

void beginHeroLevelScan(int) { note("beginHeroLevelScan"); }
bool isQuestDue(int) { return answer("isQuestDue"); }
void resolveDiplomacyProposals(int) { note("resolveDiplomacyProposals"); }
bool sideHasHeroWithAbility(int) { return answer("sideHasHeroWithAbility"); }
void appendTurnHistory() { note("appendTurnHistory"); }
void pickUpItemsAtSquare(int, int, int) { note("pickUpItemsAtSquare"); }
void abortMoveAll() { note("abortMoveAll"); }
void clearSideNotices() {}
void clearTimedStatusMessages() {}
void playMusicCue(int, int, int) { note("playMusicCue"); }
void showActionOnMap(int) {}
void refreshScreen() {}

