// What applying a battle calls in subsystems that are not built yet, under
// their own names. Each notes its call for the tests (`gBattleSeamLog`);
// the screens' refreshes and the battle screen go to the presenter, and
// without a battle screen the battle's finish runs at once
// (battle_finish.h). The battle reports are kept in battle_report_rules.
#pragma once
#include <string>
#include <vector>

#include "game/rules/battle_report_rules.h"
#include "game/rules/quest_messages.h"  // finishQuest

struct BattleRecord;
struct BattleResult;

extern std::vector<std::string>* gBattleSeamLog;

void awardMedalAfterBattle(const BattleRecord& record);
void refreshAfterSquareChange(int x, int y, int winner);
void refreshAfterCityChange(int city);
void closeStackScreenIfChanged(int side);
void markCitySurrenderTaken(int city, int side);
void openBattleScreen(int side);
// The two status lines of a refused attack (text `number`, variants 0 and 1).
void showAttackRefused(int number);
