/*
 * Answers the turn code's calls for screens, offers, files and messages without carrying them out.
 * Most functions add their name to a shared log, so the order of calls can be read back
 * afterwards. Yes or no questions are answered from a shared set of names. A few also change real
 * state, such as the hint flags, the turn clock and the end of the game.
 */
#include "game/rules/turn_stand_ins.h"

#include <cstdio>

#include "engine/core/debug_log.h"
#include "game/screens/turn_clock.h"
#include "game/screens/turn_loop.h"
#include "game/state/game_record.h"

TurnStandIns gTurnStandIns;

namespace {

void note(const char* name) {
    // Without a log nothing is recorded, and the functions still work.
    if (gTurnStandIns.log) gTurnStandIns.log->push_back(name);
}

// The question is logged whatever the answer. A name missing from the set answers false, so by
// default no offer is made.
bool answer(const char* name) {
    note(name);
    return gTurnStandIns.yes.count(name) != 0;
}

}  // namespace

void openHintScreen(int titleVariant, const char* file, int flagByte, int bit) {
    (void)titleVariant;
    // Logs the file name, not the function's, so that different hints can be told apart.
    note(file);
    // Other flag bytes are only logged. The bit is added to those already set, so earlier hints
    // stay marked.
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
void openWaitForPlayersScreen() {
    note("openWaitForPlayersScreen");
    xLog(0, "waiting for the other players\n");
}
// The turn clock runs from here; the limit is the clock's own reading.
void startTurnTimer(int) {
    note("startTurnTimer");
    // Without an argument this is another overload, not a call to itself.
    startTurnTimer();
}
// Called from goOut, so the name is logged once for each side that goes out.
void openSideEliminatedScreen(int) { note("openSideEliminatedScreen"); }

// Unlike TurnOrder::checkGameEnd this tests nothing and ends the game outright. Both flags are set
// before onGameEnd runs, so it finds them in their final state.
void checkGameEnd() {
    note("checkGameEnd");
    g.surrenderAccepted = 0;
    g.gameOver = 1;
    onGameEnd();
}

std::string makeTurnFileName(int side, int turn) {
    char name[32];
    // The turn comes before the side, although the parameters are the other way round: side 3 in
    // turn 12 gives T12S3.SAV in the EMAIL folder.
    std::snprintf(name, sizeof name, "EMAIL\\T%dS%d.SAV", turn, side);
    return name;
}
// Writes only to the logs; no file is made under this name.
void msgSaveGame(const char* name) {
    note("msgSaveGame");
    xLog(0, "e-mail turn: the game would be saved as %s\n", name);
}
void writeEmailTurn() {
    note("writeEmailTurn");
    xLog(0, "e-mail turn: the turn file would be written\n");
}
void updateResultsFile(const EmailGameRecord&, int side, int flag) {
    note("updateResultsFile");
    xLog(0, "e-mail tally: side %d, flag %d\n", side, flag);
}
void openCampaignPage(int result) {
    note("openCampaignPage");
    xLog(0, "campaign page: result %d\n", result);
}

void beginHeroLevelScan(int) { note("beginHeroLevelScan"); }
bool isQuestDue(int) { return answer("isQuestDue"); }
void resolveDiplomacyProposals(int) { note("resolveDiplomacyProposals"); }
bool sideHasHeroWithAbility(int) { return answer("sideHasHeroWithAbility"); }
// Called from advance just before a turn change, so its name in the log marks a turn that ended
// with a side current.
void appendTurnHistory() { note("appendTurnHistory"); }
void pickUpItemsAtSquare(int, int, int) { note("pickUpItemsAtSquare"); }
void abortMoveAll() { note("abortMoveAll"); }
// Leaves no entry, like the other empty functions here, so these calls cannot be seen in the log.
void clearSideNotices() {}
void clearTimedStatusMessages() {}
void playMusicCue(int, int, int) { note("playMusicCue"); }
void showActionOnMap(int) {}
void refreshScreen() {}

