#include "game/rules/battle_seams.h"

#include "game/rules/battle.h"
#include "game/rules/message_senders.h"

std::vector<std::string>* gBattleSeamLog = nullptr;

namespace {
void note(const char* name) {
    if (gBattleSeamLog) gBattleSeamLog->push_back(name);
}
}  // namespace

void addBattleReport(const BattleRecord&, const BattleResult&) { note("addBattleReport"); }
void awardMedalAfterBattle(const BattleRecord&) { note("awardMedalAfterBattle"); }
void refreshAfterSquareChange(int, int, int) { note("refreshAfterSquareChange"); }
void refreshAfterCityChange(int) { note("refreshAfterCityChange"); }
void closeStackScreenIfChanged(int) { note("closeStackScreenIfChanged"); }
void finishQuest(int) { note("finishQuest"); }
void markCitySurrenderTaken(int, int) { note("markCitySurrenderTaken"); }
void openBattleScreen(int side) {
    note("openBattleScreen");
    sendBattleDone(side);
}
