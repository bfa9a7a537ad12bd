// What applying a battle calls in subsystems that are not built yet, under
// their own names. Each notes its call for the tests (`gBattleSeamLog`);
// the screens' refreshes and the battle screen go to the presenter, and
// without a battle screen the attacker's wait ends at once (BattleDone).
#pragma once
#include <string>
#include <vector>

#include "game/rules/quest_messages.h"  // finishQuest

struct BattleRecord;
struct BattleResult;

extern std::vector<std::string>* gBattleSeamLog;

void addBattleReport(const BattleRecord& record, const BattleResult& result);
void awardMedalAfterBattle(const BattleRecord& record);
void refreshAfterSquareChange(int x, int y, int winner);
void refreshAfterCityChange(int city);
void closeStackScreenIfChanged(int side);
void markCitySurrenderTaken(int city, int side);
void openBattleScreen(int side);
// The two status lines of a refused attack (text `number`, variants 0 and 1).
void showAttackRefused(int number);
