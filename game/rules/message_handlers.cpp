// Every handler the game has, each against its id. A handler's parameters
// are read from its message's fields (dispatch.h); a message whose id has no
// line here is checked, logged and changes nothing.
#include <cstring>

#include "game/rules/city_actions.h"
#include "game/rules/city_stand_ins.h"
#include "game/rules/dispatch.h"
#include "game/rules/production.h"
#include "game/state/army_table.h"
#include "game/state/army_updates.h"
#include "game/state/effects.h"
#include "game/state/fog.h"
#include "game/state/game_record.h"
#include "game/state/ruin_setup.h"
#include "game/state/spell.h"
#include "game/state/stack_selection.h"
#include "game/state/treasury.h"

namespace {

// The host's copies of one army and one city (the catalogue lets only
// machines other than the host take them).
void copyArmyRecord(int index, const ArmyRecord& record) {
    g.Army[index] = record;
    if (index >= g.nArmy) g.nArmy = int16_t(index + 1);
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

}  // namespace

void registerMessageHandlers() {
    on<422, copyArmyRecord>();
    on<423, copyCityRecord>();
    on<326, msgDeselectStack>();
    on<354, clearLoneGroupIds>();
    on<395, revealRuinToSide>();
    on<399, msgAddMana>();
    on<400, freeEffectSlot>();
    on<401, msgCancelSpellsForUpkeep>();
    on<437, castSpell>();
    on<458, msgDisbandArmy>();
    on<461, msgAddGold>();
    on<476, exploreRect>();
    on<477, msgFocusCity>();
    on<492, msgSetHeroLevel>();
    on<340, msgSetCityProduction>();
    on<342, msgSetCityVector>();
    on<369, msgVectorStackByCity>();
    on<407, msgTransferGold>();
    on<431, produceArmy>();
    on<438, msgSideProduction>();
    on<448, msgVectorStack>();
    on<463, msgSearchSite>();
    on<464, msgRazeCity>();
    on<465, msgSackCity>();
    on<466, msgPillageCity>();
    on<491, msgMoveStackToCity>();
}
