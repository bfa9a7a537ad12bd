#include "game/rules/turn_stand_ins.h"

#include "game/state/effects.h"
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
void countDownNeutralProduction() {}
void pickUpItemsAtSquare(int, int, int) { note("pickUpItemsAtSquare"); }
void abortMoveAll() { note("abortMoveAll"); }
void clearSideNotices() {}
void clearTimedStatusMessages() {}
void playMusicCue(int, int, int) { note("playMusicCue"); }
void showActionOnMap(int) {}
void refreshScreen() {}
void drawTurnStrip(int, int, int, const short*, const unsigned char*, int) {}

bool isStrandedOnWater(int) { return false; }

int getArmyEffect13Level(int army) {
    if (army <= 0 || army >= g.nArmy || army >= kArmySlots || !g.Army[army].inUse()) return 0;
    const ArmyRecord& a = g.Army[army];
    if (!a.isHero()) return 0;
    int h = a.heroIndex(), side = a.owner();
    if (h >= kHeroes || side >= kSides) return 0;
    if (g.Hero[h].second & 0x01) return 2;
    for (int i = 0; i < g.nItem && i < kItems; ++i) {
        const ItemRecord& item = g.Item[i];
        if (item.state() != kItemCarried || item.holder != h) continue;
        if (item.effect[0].opcode == 13 || item.effect[1].opcode == 13) return 2;
    }
    if (hasArmySpellEffect(army, 13)) return 2;
    return g.HeroSet[side * kHeroSetsPerSide + g.Hero[h].heroSet()].moveKind == 4 ? 1 : 0;
}
