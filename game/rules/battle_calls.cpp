/*
 * Forwards the side effects of a battle to the presenter or the rule modules, so the code that
 * applies a battle has one place to reach them. When a log is attached, a call is noted before it
 * is forwarded, so the log keeps call order even where forwarding leads to further calls.
 */
#include "game/rules/battle_calls.h"

#include "engine/core/text_table.h"
#include "game/rules/battle.h"
#include "game/rules/battle_finish.h"
#include "game/rules/medals.h"
#include "game/rules/message_senders.h"
#include "game/rules/surrender_conditions.h"
#include "game/state/game_presenter.h"

// Null turns logging off. The vector belongs to whoever sets the pointer; nothing here frees it.
std::vector<std::string>* gBattleCallLog = nullptr;

namespace {
void note(const char* name) {
    if (gBattleCallLog) gBattleCallLog->push_back(name);
}
}  // namespace

void awardMedalAfterBattle(const BattleRecord& record) {
    note("awardMedalAfterBattle");
    awardBattleMedal(record);
}
void refreshAfterSquareChange(int x, int y, int winner) {
    note("refreshAfterSquareChange");
    presenter().refreshAfterSquareChange(x, y, winner);
}
void refreshAfterCityChange(int city) {
    note("refreshAfterCityChange");
    presenter().refreshAfterCityChange(city);
}
void closeStackScreenIfChanged(int side) {
    note("closeStackScreenIfChanged");
    presenter().closeStackScreenIfChanged(side);
}
void markCitySurrenderTaken(int city, int side) {
    note("markCitySurrenderTaken");
    markSurrenderCityTaken(city, side);
}
void openBattleScreen(int side) {
    note("openBattleScreen");
    // Without a battle screen the battle's finish runs at once.
    if (!presenter().openBattleScreen(side)) finishBattleForSide(side);
}

void showAttackRefused(int number) {
    // The temporary string lasts until `note` has copied it into the log.
    note(("status " + std::to_string(number)).c_str());
    // Durations in tenths of a second.
    presenter().addStatusMessage(xTextTable.xGetText(number, 0), 25);
    presenter().addStatusMessage(xTextTable.xGetText(number, 1), 30);
}
