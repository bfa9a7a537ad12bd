// What applying a battle calls outside the battle rules, under one name
// each: the medal (medals.h), the surrender bookkeeping
// (surrender_conditions.h), the refreshes of the screens and the battle
// screen through the presenter, and the status lines of a refused attack.
// Each notes its call for the tests (`gBattleCallLog`). A presenter without
// a battle screen (headless tests) runs the battle's finish at once
// (battle_finish.h). The battle reports are kept in battle_report_rules.
#pragma once
#include <string>
#include <vector>

#include "game/rules/battle_report_rules.h"
#include "game/rules/quest_messages.h"  // finishQuest

struct BattleRecord;
struct BattleResult;

extern std::vector<std::string>* gBattleCallLog;

void awardMedalAfterBattle(const BattleRecord& record);
void refreshAfterSquareChange(int x, int y, int winner);
void refreshAfterCityChange(int city);
void closeStackScreenIfChanged(int side);
void markCitySurrenderTaken(int city, int side);
void openBattleScreen(int side);
// The two status lines of a refused attack (text `number`, variants 0 and 1).
void showAttackRefused(int number);
