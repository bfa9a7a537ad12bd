/*
 * Checks a hero offer and turns it into an army with a hero record. The handler first makes every
 * test that can fail, then fills the army, takes the price, writes the record, adds allies and
 * collects items in the city. Later steps rely on earlier ones: the army must name its hero before
 * it can pick anything up, and the events read the finished record. The offer check changes
 * nothing and is stricter than the handler, which still accepts values, effects and ailments that
 * the check refuses.
 */
#include "game/rules/treasury_messages.h"
#include "game/rules/hero_hire.h"

#include <algorithm>

#include "game/rules/hero_items.h"
#include "game/state/army_creation.h"
#include "game/state/best_events.h"
#include "game/state/game_presenter.h"
#include "game/rules/turn_order.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/treasury.h"

namespace {

// Takes the lowest free record but does not reserve it; it stays free until msgHireHero calls
// setInPlay, so no other hero may be created in between.
int freeHeroRecord() {
    for (int h = 0; h < kHeroes; ++h)
        if (!g.Hero[h].inPlay()) return h;
    return -1;
}

int orDefault(int16_t offered, uint8_t fallback) { return offered > 0 ? offered : fallback; }

constexpr int kEventHeroJoined = 14;  // best event and event message

bool onMap(int x, int y) { return x >= 0 && y >= 0 && x < gMapHeader.width && y < gMapHeader.height; }

// The items lying on the four squares of a city go to the hero placed there.
void takeCityItems(int army, int city) {
    // A city covers two by two squares from its (x, y): one at (10, 20) holds items at x 10 to 11
    // and y 20 to 21.
    const CityRecord& c = g.City[city];
    for (int i = 0; i < std::clamp<int>(g.nItem, 0, kItems); ++i) {
        const ItemRecord& it = g.Item[i];
        if (it.state() == kItemOnMap && it.x >= c.x && it.x <= c.x + 1 && it.y >= c.y && it.y <= c.y + 1)
            msgPickUpItem(army, i);
    }
}

}  // namespace

bool heroOfferFits(const HeroOffer& o) {
    if (o.side < 0 || o.side >= kSides) return false;
    // The count is clamped to the table size, so a city number that passes can index g.City.
    if (o.city < -1 || o.city >= std::clamp<int>(g.nCity, 0, kCities)) return false;
    if (o.city == -1 && !onMap(o.x, o.y)) return false;
    if (!rec::nameTerminated(o.name)) return false;
    if (o.sex < 0 || o.sex > 1 || o.heroClass < 0 || o.heroClass >= kHeroSetsPerSide) return false;
    if (o.price < 0 || o.price > 32000) return false;
    if (o.allyCount < 0 || o.allyCount > 3) return false;
    // The ally type matters only when allies come; with a count of 0 any type passes.
    if (o.allyCount > 0 && (o.allyType < 8 || o.allyType > 11)) return false;
    if (o.level || o.experience || o.flies || o.bothTerrains) return false;
    // Values of 0 or less pass because msgHireHero then takes the hero set's own.
    if (o.strength > 0 || o.moves > 0 || o.hits > 0 || o.view > 0) return false;
    if (o.poisoned || o.diseased || o.blessed) return false;
    // Each effect is tested byte by byte, so a nonzero operand is refused even where the opcode is
    // 0.
    for (const EffectRecord& e : o.effect)
        if (std::any_of(reinterpret_cast<const uint8_t*>(&e), reinterpret_cast<const uint8_t*>(&e) + sizeof e,
                        [](uint8_t b) { return b != 0; }))
            return false;
    return o.identity >= 1 && o.identity <= 30000;
}

// Every return of 0 comes before the first field is filled or gold is taken, so a refused hire
// leaves no half-made hero. Keep new tests above the army's setup.
int msgHireHero(const HeroOffer& offer) {
    int side = offer.side;
    if (side < 0 || side >= kSides || offer.heroClass < 0 || offer.heroClass >= kHeroSetsPerSide) return 0;
    int x = offer.x, y = offer.y;
    if (offer.city >= 0) {
        if (offer.city >= std::clamp<int>(g.nCity, 0, kCities)) return 0;
        const CityRecord& c = g.City[offer.city];
        // The city may have fallen or changed hands since the offer was made, so its state is read
        // again here.
        if (c.status == 0 || c.owner != side) return 0;
        x = c.x, y = c.y;
    }
    if (offer.price < 0 || g.Side[side].gold < offer.price) return 0;  // a negative price would pay the side
    int hero = freeHeroRecord();
    if (hero < 0) return 0;
    int hx = 0, hy = 0;
    if (!placeArmyNearSquare(side, x, y, &hx, &hy, false)) return 0;
    // Allocated after the other tests, since a later refusal would leave an army in use with no
    // hero behind it.
    ArmyRecord* a = allocArmy(side);
    if (!a) return 0;
    int army = armyIndexOf(a);

    // The sets lie side after side, four to each: side 2 with class 1 reads entry 9.
    const HeroSetRecord& set = g.HeroSet[side * kHeroSetsPerSide + offer.heroClass];
    a->setType(kHeroArmyType);
    a->x = int16_t(hx);
    a->y = int16_t(hy);
    a->destX = a->destY = -1;
    if (MapCell* c = mapCellAt(hx, hy)) {
        c->setOwner(side);
        c->setOccupied(true);
    }
    // The fallback is chosen first and clamped after: an offered 12 becomes 9, while an offered 0
    // takes the set's strength, itself held to 1 to 9.
    a->setStrength(std::clamp(orDefault(offer.strength, set.strength), 1, 9));
    a->setHits(std::clamp(orDefault(offer.hits, set.hits), 1, 4));
    int moves = std::clamp(orDefault(offer.moves, set.moves), 0, 99);
    a->setMovesLeft(moves);
    a->setBaseMoves(std::min(moves, 127));
    a->setView(std::clamp(orDefault(offer.view, set.view), 1, 7));
    a->setFlag(11, offer.poisoned != 0);
    a->setFlag(12, offer.diseased != 0);
    a->setFlag(13, offer.blessed != 0);
    a->setHeroIndex(hero);

    msgAddGold(side, -offer.price);

    HeroRecord& h = g.Hero[hero];
    // The record may have belonged to an earlier hero; clearing it whole keeps old values out of
    // fields not set below.
    h = HeroRecord{};
    h.setInPlay(true);
    rec::copyName(h.name, offer.name);
    h.setHeroSet(offer.heroClass);
    h.setFemale(offer.sex != 0);
    h.setLevel(offer.level & 0x0F);
    h.experience = offer.experience;
    // Flying alone gives 1, both terrains alone 2, and the two together 3.
    h.second = uint8_t((offer.flies ? 1 : 0) | (offer.bothTerrains ? 2 : 0));
    h.levelValue = 0;
    h.identity = offer.identity;
    std::copy(std::begin(offer.effect), std::end(offer.effect), h.effect);
    bool anyEffect = std::any_of(std::begin(h.effect), std::end(h.effect), [](const EffectRecord& e) { return e.opcode != 0; });
    // An offer that passed heroOfferFits has no effects, so its hero always gets this one.
    if (!anyEffect) {
        h.effect[0].opcode = 1;
        h.effect[0].operand1 = 1;
    }

    // Hires of the first turn are not counted, and the count stays at INT16_MAX instead of
    // wrapping to a negative number.
    if (currentTurn() > 1) g.Side[side].heroesHired = int16_t(std::min<int>(g.Side[side].heroesHired + 1, INT16_MAX));

    // Allies are of the side's ally types 8..11; any other number brings none.
    if (offer.allyCount > 0 && offer.allyType >= 8 && offer.allyType <= 11) createArmy(side, hx, hy, offer.allyType, std::min<int>(offer.allyCount, 3), true, true);

    // The free hero of the first turn comes once.
    if (offer.price == 0 && offer.city >= 0 && currentTurn() <= 1) g.Side[side].initialHero = 0;
    // Runs after the allies are created, so an item that leads also marks those standing on the
    // hero's square.
    if (offer.city >= 0) takeCityItems(army, offer.city);

    std::string name = rec::nameOf(h.name);
    // The hero's identity goes last, where the chronicle and the route read it.
    recordBestEvent(kEventHeroJoined, side, h.female() ? 1 : 0, name.c_str(), hx, hy, h.identity);
    presenter().addEventMessage(kEventHeroJoined, side, 0, name.c_str(), hx, hy);
    return army;
}
