// Every handler of the rules, each against its id (the set-up and menu
// messages are the front end's: game/frontend/setup_messages.cpp). A handler's parameters
// are read from its message's fields (dispatch.h); a message whose id has no
// line here is checked, logged and changes nothing.
#include <cstring>

#include "game/rules/army_purchase.h"
#include "game/rules/battle_finish.h"
#include "game/rules/medals.h"
#include "game/rules/turn_banner.h"
#include "game/rules/preference_messages.h"
#include "game/rules/city_actions.h"
#include "game/rules/city_orders.h"
#include "game/rules/diplomacy.h"
#include "game/rules/quest_messages.h"
#include "game/state/quests.h"
#include "game/rules/city_vectors.h"
#include "game/rules/dispatch.h"
#include "engine/core/debug_log.h"
#include "engine/core/le.h"
#include "game/rules/army_losses.h"
#include "game/rules/army_messages.h"
#include "game/rules/spells.h"
#include "game/rules/stack_orders.h"
#include "game/rules/treasury_messages.h"
#include "game/rules/battle.h"
#include "game/rules/hero_hire.h"
#include "game/rules/hero_items.h"
#include "game/rules/hero_levels.h"
#include "game/rules/ruin_search.h"
#include "game/rules/item_offer.h"
#include "game/rules/item_sale.h"
#include "game/rules/sage.h"
#include "game/rules/spell_requests.h"
#include "game/rules/move.h"
#include "game/rules/production.h"
#include "game/rules/resign.h"
#include "game/rules/game_end.h"
#include "game/rules/surrender_offer.h"
#include "game/rules/turn_time_limit.h"
#include "game/rules/side_turn.h"
#include "game/rules/saved_game.h"
#include "game/rules/session_events.h"
#include "game/rules/game_stop.h"
#include "game/rules/state_check.h"
#include "game/rules/turn_loop.h"
#include "game/rules/turn_wait.h"
#include "game/rules/side_claims.h"
#include "game/state/army_table.h"
#include "game/state/army_updates.h"
#include "game/state/effects.h"
#include "game/state/fog.h"
#include "game/state/game_options.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/ruin_setup.h"
#include "game/state/spell.h"
#include "game/rules/stack_selection.h"
#include "game/state/treasury.h"
#include "game/state/world_lookups.h"

namespace {

// The host's copies of one army and one city (the catalogue lets only
// machines other than the host take them). The squares the army left and
// came to show who stands there now.
void copyArmyRecord(int index, const ArmyRecord& record) {
    const int oldX = g.Army[index].x, oldY = g.Army[index].y;
    g.Army[index] = record;
    if (index >= g.nArmy) g.nArmy = int16_t(index + 1);
    remarkSquare(oldX, oldY);
    remarkSquare(record.x, record.y);
}

void copyCityRecord(int index, const CityRecord& record) { g.City[index] = record; }

// CastSpell: the spell as the message carries it; the dispatcher has seeded
// the dice from the host's seed.
void castSpell(int army, const char* name, int cost, const SpellEffects& effects) {
    SpellRecord spell{};
    std::memcpy(spell.name, name, sizeof spell.name);
    spell.manaCost = int16_t(cost);
    std::memcpy(spell.effect, effects.effect, sizeof spell.effect);
    msgCastSpell(army, spell);
}

// ProduceArmy carries the keep-moves flag in its low byte and no special mark.
void produceArmy(int city, int type, int count, int keepMoves) {
    msgProduceArmy(city, type, count, (keepMoves & 0xff) != 0, 0);
}

// RegroupArmies: side, count, 8 army ids, 8 group ids, the army to select.
// The dispatcher has checked the count and the listed armies.
void regroupArmies(const GameMessage& m) {
    int16_t armies[8], groups[8];
    for (int i = 0; i < 8; ++i) {
        armies[i] = int16_t(tavr::getU16(m.payload + 4 + 2 * i));
        groups[i] = int16_t(tavr::getU16(m.payload + 20 + 2 * i));
    }
    msgRegroupArmies(int16_t(tavr::getU16(m.payload)), int16_t(tavr::getU16(m.payload + 2)), armies, groups,
                     int16_t(tavr::getU16(m.payload + 36)));
}

// PlayerEndsTurn names the side the player asked for; the marks are the
// player's.
void playerEndsTurn(int side, int player) { msgPlayerEndsTurn(player, side); }

// QuestReward: the side, then the reward's four words.
void questReward(int side, int kind, int object, int amount, int fourth) {
    msgQuestReward(side, QuestReward{int16_t(kind), int16_t(object), int16_t(amount), int16_t(fourth)});
}

// Flush only makes the session send what waits; it changes nothing.
void flushed() {}

int16_t payloadWord(const GameMessage& m, int at) { return int16_t(tavr::getU16(m.payload + at)); }

// RevealRuinToSide: the sage is its only sender; its choice ends the visit.
void revealSageSecret(const GameMessage& m) {
    const int side = payloadWord(m, 0), ruin = payloadWord(m, 2);
    if (const char* why = sageSecretRefusal(side, ruin)) {
        xLog(0, "game: RevealRuinToSide of ruin %d refused: %s\n", ruin, why);
        return;
    }
    char text[64] = {};
    std::memcpy(text, m.payload + 5, 63);
    revealRuinToSide(side, ruin, m.payload[4], text);
    clearSageVisitOf(side);
}
void freeSpellSlot(const GameMessage& m) { msgFreeEffectSlot(payloadWord(m, 0), m.sender); }
void sellItem(const GameMessage& m) { msgSellItem(payloadWord(m, 0), payloadWord(m, 2), payloadWord(m, 4), m.sender); }
void buyItem(const GameMessage& m) { msgBuyItem(payloadWord(m, 0), payloadWord(m, 2), payloadWord(m, 4), m.sender); }
// The host's gold and squares: a sage's gem or section ends its visit.
void addGold(int side, int amount) {
    msgAddGold(side, amount);
    noteSageGoldAdded(side, amount);
}
void exploreSquares(int side, int x, int y, int w, int h) {
    exploreRect(side, x, y, w, h);
    noteSageSectionExplored(side, x, y, w, h);
}

}  // namespace

void registerMessageHandlers() {
    registerArmyPurchaseHandlers();
    on<304, flushed>();
    on<373, msgSaveGame>();
    on<374, msgLoadGame>();
    on<416, msgQuerySaveFile>();
    setMessageHandler(417, msgSaveFileAnswer);
    addPlayerLeftHook(reportNetSavePlayerLeft);
    on<422, copyArmyRecord>();
    on<335, msgAttackOrder>();
    on<336, msgBattleDone>();
    registerBattleSyncHandlers();
    registerCityOrderHandlers();
    registerCityToolHandlers();
    on<423, copyCityRecord>();
    on<315, msgTurnStart>();
    on<488, playerEndsTurn>();
    on<469, msgStateChecksum>();
    on<470, msgTransferProgressReceived>();
    registerTurnWaitHandlers();
    registerStateRepairHandlers();
    registerGameStopHandler();
    registerSideClaimHandlers();
    on<323, msgSelectNextStack>();
    on<324, msgSkipStack>();
    on<325, msgHoldStack>();
    on<326, msgDeselectStack>();
    on<330, msgSetStackDestination>();
    on<331, msgRequestStackMove>();
    setMessageHandler(333, msgStackMove);
    on<468, msgCancelMove>();
    on<334, msgSideArmyUpdate>();
    on<438, msgSideProduction>();
    on<439, msgDeleteArmy>();
    on<450, msgKillArmy>();
    on<478, msgSideMark>();
    on<489, msgSelectStack>();
    setMessageHandler(483, regroupArmies);
    setMessageHandler(353, msgReorderStack);
    setMessageHandler(441, msgArmyTypeOrder);
    on<354, clearLoneGroupIds>();
    setMessageHandler(395, revealSageSecret);
    on<399, msgAddMana>();
    setMessageHandler(400, freeSpellSlot);
    setMessageHandler(402, sellItem);
    setMessageHandler(403, buyItem);
    on<401, msgCancelSpellsForUpkeep>();
    on<437, castSpell>();
    on<458, msgDisbandArmy>();
    on<461, addGold>();
    on<476, exploreSquares>();
    on<477, msgFocusCity>();
    on<492, msgSetHeroLevel>();
    on<414, msgSetPreferences>();
    on<369, msgVectorStackByCity>();
    on<407, msgTransferGold>();
    on<431, produceArmy>();
    on<448, msgVectorStack>();
    on<463, msgSearchSite>();
    on<464, msgRazeCity>();
    on<465, msgSackCity>();
    on<466, msgPillageCity>();
    on<491, msgMoveStackToCity>();
    on<440, msgResign>();
    on<432, msgHireHero>();
    on<459, msgPickUpItem>();
    on<433, msgSearchRuinResult>();
    on<460, msgDropItem>();
    on<405, msgDiplomacyState>();
    on<406, msgDiplomacyProposal>();
    on<442, msgDiplomacyEvent>();
    on<479, msgSetQuest>();
    on<480, msgClearQuest>();
    on<481, msgQuestDone>();
    on<499, msgEndQuest>();
    on<436, questReward>();
    on<462, msgUseHeroAbility>();
    setQuestFinisher(finishQuest);
    on<411, msgSurrender>();
    on<413, msgSideController>();
    on<451, msgTurnTimeLimit>();
    on<408, msgAwardMedal>();
    registerTurnBannerMessages();
}
