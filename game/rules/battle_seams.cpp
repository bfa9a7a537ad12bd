/*
 * Answers calls made while a battle is applied by appending their names to an optional log. Most
 * end there; finishQuest also answers false, openBattleScreen passes straight on to
 * sendBattleDone, and showAttackRefused queues two status lines.
 */
#include "game/rules/battle_seams.h"

#include "engine/core/text_table.h"
#include "game/rules/battle.h"
#include "game/rules/message_senders.h"
#include "game/screens/messages.h"

// Null turns the notes off. The vector belongs to whoever sets this, and must outlive its use
// here.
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
bool finishQuest(int) {
    note("finishQuest");
    return false;
}
void markCitySurrenderTaken(int, int) { note("markCitySurrenderTaken"); }
void openBattleScreen(int side) {
    note("openBattleScreen");
    sendBattleDone(side);
}

void showAttackRefused(int number) {
    note(("status " + std::to_string(number)).c_str());
    // Durations in tenths of a second.
    addStatusMessage(xTextTable.xGetText(number, 0), 25);
    // The second line stays up half a second longer than the first.
    addStatusMessage(xTextTable.xGetText(number, 1), 30);
}
