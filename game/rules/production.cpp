/*
 * Runs a side's production and the travel of its vectored armies, using an army's x as the travel
 * counter while it is off the map. msgSideProduction works in a fixed order: stranded armies,
 * arrivals, one step for those still travelling, then the cities, whose new armies come from
 * msgProduceArmy or sendVectoredArmy. In transit, transitCity is the goal and originCity the
 * fallback that arrive turns to. Neutral cities take their own path: countDownNeutralProduction
 * finishes one army and restockNeutralCity picks the next. State lives in the global game record g
 * and is changed in place.
 */
#include "game/rules/production.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/state/army_creation.h"
#include "game/rules/battle.h"
#include "game/rules/city_bytes.h"
#include "game/rules/city_orders.h"
#include "game/state/turn_seed.h"
#include "game/state/extra_options.h"
#include "game/rules/effects.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/side_queries.h"
#include "game/state/side_sets.h"
#include "game/rules/stack_selection.h"
#include "game/state/terrain_data.h"
#include "game/state/world_lookups.h"
#include "game/state/game_presenter.h"

namespace {

constexpr uint8_t kEmbarkedFlag = 3;
constexpr uint8_t kBlessedFlag = 13;
constexpr uint8_t kHeldGroup = 1;
constexpr uint8_t kRestockOption = 0x01;  // g.Options byte 6

bool g_productionWait = false;

int armyTop() { return std::clamp<int>(g.nArmy, 0, kArmySlots); }
int cityCount() { return std::clamp<int>(g.nCity, 0, kCities); }
bool validCity(int city) { return city >= 0 && city < cityCount(); }
bool standing(int city) { return validCity(city) && g.City[city].status != 0; }
bool heldBy(int city, int side) { return standing(city) && g.City[city].owner == side; }

const ArmyTypeRecord* typeOf(int side, int type) {
    if (side < 0 || side >= kSidesWithNeutral || type < 0 || type >= kArmyTypesPerSide) return nullptr;
    return &g.ArmyType[side * kArmyTypesPerSide + type];
}

// -1 stands for a terrain number outside the table and matches no move class tested here.
int moveClassAt(const MapCell& c) {
    return c.terrain() < kTerrainTypes ? gTerrainTable.type[c.terrain()].moveClass : -1;
}

void report(bool reporting, int city, ProductionKind kind, int type, int other) {
    ProductionReportRecord& r = g.ProductionReport;
    // A full report drops further entries while production itself goes on.
    if (!reporting || r.count < 0 || r.count >= kProductionEntries) return;
    r.entry[r.count++] = ProductionEntry{int8_t(city), uint8_t(kind), uint8_t(type), int8_t(other)};
}

// keepMoves decides only whether the upkeep is written; moves left and base moves are set either
// way. Neutral garrisons are built with false, so their upkeep stays as the army slot came.
void giveNewValues(ArmyRecord& a, const NewArmyValues& v, bool keepMoves) {
    a.setStrength(v.strength);
    a.setHits(v.hits);
    a.setMovesLeft(v.moves);
    a.setBaseMoves(v.moves);
    if (keepMoves) a.setUpkeep(std::min(v.upkeep, 15));  // the field holds 0..15
    a.setView(v.view);
}

// Returns true when the army was sent home: it takes its first step home at
// the next production, not this one.
bool arrive(int id, int side, bool reporting) {
    ArmyRecord& a = g.Army[id];
    int dest = a.transitCity == kNoCity ? -1 : a.transitCity;
    if (dest < 0) {
        deleteArmy(id, false);
        return false;
    }
    if (heldBy(dest, side)) {
        int x = 0, y = 0;
        if (!placeArmyNearSquare(side, g.City[dest].x, g.City[dest].y, &x, &y, false)) {
            deleteArmy(id, false);
            return false;
        }
        a.x = int16_t(x);
        a.y = int16_t(y);
        a.destX = a.destY = -1;
        if (MapCell* c = mapCellAt(x, y)) {
            c->setOwner(side);
            c->setOccupied(true);
        }
        report(reporting, dest, kArrivedByVector, a.type(), a.originCity == kNoCity ? -1 : a.originCity);
        return false;
    }
    // The goal is lost here. An army already heading home, or one without a home, has nowhere left
    // to go.
    if (a.transitCity == a.originCity || a.originCity == kNoCity) {
        deleteArmy(id, false);
        return false;
    }
    a.x = a.y = -2;  // home, arriving the production after next
    // With goal and home now equal, losing the home as well ends in the deletion above instead of
    // another trip.
    a.transitCity = a.originCity;
    return true;
}

// The army type of the slot of the city's production list in production;
// -1 when the slot is not in the list.
int typeInProduction(const CityRecord& c) {
    if (c.productionType >= std::min<int>(c.listLength, 4)) return -1;
    // The type is the low four bits of a list entry; the upper bits are masked off.
    return c.list[c.productionType] & 15;
}

void produceForSide(int city, int side, bool reporting) {
    CityRecord& c = g.City[city];
    // A countdown of 3 goes to 2, then to 1, and the third call produces. 0 means nothing is being
    // built.
    if (c.countdown > 1) {
        --c.countdown;
        return;
    }
    if (c.countdown != 1) return;
    int type = typeInProduction(c);
    if (type < 0) {
        msgSetCityProduction(city, -1);
        return;
    }
    bool vectoring = c.extra218[kCityVectoringByte] & kCityVectorEnabled;
    int dest = c.destination == kNoCity ? -1 : c.destination;
    // A city vectoring to itself takes the other branch, as does one whose target has fallen or
    // changed hands.
    if (vectoring && dest != city && heldBy(dest, side)) {
        if (sendVectoredArmy(city, type, dest)) report(reporting, city, kSentByVector, type, dest);
    } else {
        if (vectoring) c.destination = kNoCity;  // the target was lost: built at home, target forgotten
        if (msgProduceArmy(city, type, 1, true, 0) > 0) report(reporting, city, kProducedHere, type, 0);
    }
    // The same slot is set again even when no army could be made above.
    msgSetCityProduction(city, c.productionType);
}

// Sends the side's selected stack from the city its leader stands in.
void vectorSelection(int side, int destination, bool byCity) {
    if (side < 0 || side >= kSides) return;
    StackSelection& sel = gStackSelection[side];
    if (!armyInUse(sel.leader)) return;
    const ArmyRecord& leader = g.Army[sel.leader];
    int city = findCityAt(leader.x, leader.y);
    if (!validCity(city)) return;
    // By city, the stored target of the city replaces the argument, which msgVectorStackByCity
    // passes as -1.
    if (byCity) destination = g.City[city].destination == kNoCity ? -1 : g.City[city].destination;
    if (!validCity(destination)) return;
    int delay = getVectorDelayClass(city, destination);
    // 0 means the goal is not a standing city of the same owner. An army in transit needs a
    // negative x, so it leaves with -2, and arrive settles at the end of the trip whether it must
    // turn back.
    if (delay == 0) delay = -2;
    for (int i = 0; i < std::clamp<int>(sel.count, 0, 8); ++i) {
        int id = sel.army[i];
        // Selected numbers are checked again: a slot that is free or belongs to another side is
        // passed over.
        if (!armyInUse(id) || g.Army[id].owner() != side) continue;
        ArmyRecord& a = g.Army[id];
        a.transitCity = uint8_t(destination);
        a.x = a.y = int16_t(delay);
        a.destX = a.destY = -1;
        a.originCity = uint8_t(city);
        a.group = 0;
    }
    msgDeselectStack(side);
    // The armies left by a bare change of x and y, so the map's ownership has to be rebuilt
    // without them.
    rebuildMapOwnership();
}

}  // namespace

void setProductionWait() { g_productionWait = true; }
bool productionWaitPending() { return g_productionWait; }
void clearProductionWait(bool keep) {
    if (!keep) g_productionWait = false;
}

void msgSideProduction(int side) {
    if (side < 0 || side >= kSides) return;
    bool drowned = false;
    // Slot 0 is skipped, as in the other army loops here. Armies in transit have a negative x and
    // do not count as stranded.
    for (int id = 1; id < armyTop(); ++id)
        if (isStrandedOnWater(side, id)) {
            deleteArmy(id, false);
            drowned = true;
        }
    if (drowned) presenter().playSoundCue(kDrownedCue, 0);

    bool reporting = side == g.currentSide && playedHere(side);
    if (reporting) {
        g.ProductionReport.count = 0;
        g.ProductionReport.side = int16_t(side);
    }
    // Marks the armies that arrive has just turned back at x = -2. Without it the step loop below
    // would move them to -1 in this same call and shorten the trip home by a turn.
    std::vector<bool> sentHome(size_t(armyTop()), false);
    for (int id = 1; id < armyTop(); ++id) {
        const ArmyRecord& a = g.Army[id];
        if (a.inUse() && a.owner() == side && a.x == -1) sentHome[size_t(id)] = arrive(id, side, reporting);
    }
    // Nearest first, so an army moves one step per call: -2 becomes -1, then -3 becomes -2. Taken
    // from -5 upwards, one army would be caught by pass after pass and run straight to -1.
    for (int step = -2; step >= -5; --step)
        for (int id = 1; id < armyTop(); ++id) {
            ArmyRecord& a = g.Army[id];
            if (a.inUse() && a.owner() == side && a.x == step && !sentHome[size_t(id)]) a.x = a.y = int16_t(step + 1);
        }
    // The cities come after the steps, so an army sent now at -2 keeps its full delay: -1 at the
    // next production, arrival at the one after.
    for (int city = 0; city < cityCount(); ++city)
        if (heldBy(city, side)) produceForSide(city, side, reporting);
    // The machine whose turn it is waits for this: in a network game that is
    // also the host playing a computer side, whose production fills no report.
    if (side == g.currentSide) clearProductionWait(false);
}

int msgProduceArmy(int city, int type, int count, bool keepMoves, int special) {
    if (!standing(city)) return 0;
    CityRecord& c = g.City[city];
    int owner = c.owner;
    const ArmyTypeRecord* t = typeOf(owner, type);
    if (!t) return 0;
    NewArmyValues v{};
    // One set of values, worked out before the loop, serves the whole batch.
    if (!getNewArmyValues(city, owner, type, v)) return 0;
    bool water = t->moveKind == kMoveFlies;
    // The no-move byte holds back only types 0 to 7 here; sendVectoredArmy applies it to whatever
    // type it sends.
    bool held = c.extra218[kCityNoMoveByte] != 0 && type < 8;
    int made = 0;
    for (; made < std::clamp(count, 0, int(kArmySlots)); ++made) {
        int x = 0, y = 0;
        // The square is sought before a slot is taken, so a city without room uses up no slot.
        // Each army marks its square before the next search starts.
        if (!placeArmyNearSquare(owner, c.x, c.y, &x, &y, water)) break;
        ArmyRecord* a = allocArmy(owner);
        if (!a) break;
        a->setType(type);
        a->x = int16_t(x);
        a->y = int16_t(y);
        a->destX = a->destY = -1;
        if (MapCell* m = mapCellAt(x, y)) {
            m->setOwner(owner);
            m->setOccupied(true);
        }
        giveNewValues(*a, v, keepMoves);
        a->originCity = uint8_t(city);
        if (v.blessed) a->setFlag(kBlessedFlag, true);
        a->special = uint8_t(special);
        if (held) {
            a->setActive(false);
            a->group = kHeldGroup;
        }
    }
    if (c.extra218[kCityArrangeByte]) arrangeCityArmies(city);
    return made;
}

bool sendVectoredArmy(int city, int type, int destination) {
    if (!standing(city)) return false;
    const CityRecord& c = g.City[city];
    int owner = c.owner;
    NewArmyValues v{};
    if (!getNewArmyValues(city, owner, type, v)) return false;
    ArmyRecord* a = allocArmy(owner);
    if (!a) return false;
    int delay = getVectorDelayClass(city, destination);
    if (delay == 0) delay = -2;
    a->x = a->y = int16_t(delay);
    a->setType(type);
    // An invalid goal is stored as kNoCity, and arrive deletes such an army when its travel ends.
    a->transitCity = validCity(destination) ? uint8_t(destination) : kNoCity;
    a->destX = a->destY = -1;
    if (c.extra218[kCityNoMoveByte]) {
        a->setActive(false);
        a->group = kHeldGroup;
    }
    giveNewValues(*a, v, true);
    a->originCity = uint8_t(city);
    if (owner < kSides && v.blessed) a->setFlag(kBlessedFlag, true);
    return true;
}

int getVectorDelayClass(int from, int to) {
    if (!standing(from) || !standing(to) || g.City[from].owner != g.City[to].owner) return 0;
    // Tested before the distance, so with the option off even a city paired with itself gives -2.
    if (!vectoringOn(gExtraOptions)) return -2;
    const CityRecord& a = g.City[from];
    const CityRecord& b = g.City[to];
    int d = std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
    if (d == 0) return -1;
    bool human = a.owner < kSides && g.Side[a.owner].control == kControlHuman;
    static const int kHuman[3] = {30, 50, 80};
    static const int kComputer[3] = {36, 65, 1000};
    const int* limit = human ? kHuman : kComputer;
    // At distance 32 a human side passes 30 but not 50 and gets -3, while a computer side is
    // within 36 and gets -2. At 100 the human side falls through to -5 and the computer side gets
    // -4.
    for (int k = 0; k < 3; ++k)
        if (d <= limit[k]) return -2 - k;
    return -5;
}

void msgVectorStackByCity(int side) { vectorSelection(side, -1, true); }

void msgVectorStack(int side, int destination) {
    if (destination >= 0) vectorSelection(side, destination, false);
}

void countDownNeutralProduction() {
    for (int city = 0; city < cityCount(); ++city) {
        CityRecord& c = g.City[city];
        if (c.status == 0 || c.owner != kNeutralSide || c.countdown == 0) continue;
        if (c.countdown > 1) {
            --c.countdown;
            continue;
        }
        // Must be 0 before the restock call, which returns at once for a city still counting down.
        c.countdown = 0;
        if (int type = typeInProduction(c); type >= 0) msgProduceArmy(city, type, 1, false, 0);
        restockNeutralCity(city);
    }
}

void restockNeutralCity(int city) {
    if (!(g.Options.byte[6] & kRestockOption) || !standing(city)) return;
    CityRecord& c = g.City[city];
    int length = std::min<int>(c.listLength, 4);
    if (c.countdown != 0 || length == 0) return;
    int here = 0;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) here += findArmiesAt(c.x + dx, c.y + dy, nullptr);
    // A city covers two by two squares, all counted above. With status 2 the limit is 5: four
    // armies still allow another, five do not.
    if (here >= c.status + 3) return;
    SeededGenerator draw = deriveTurnSeed(kSeedNeutralRestock, city);
    int slot = draw.next() % length;
    NewArmyValues v{};
    if (!getNewArmyValues(city, c.owner, c.list[slot] & 15, v)) return;
    // Slot and countdown are written only once the values are known, so a failed lookup leaves the
    // city idle.
    c.productionType = uint8_t(slot);
    c.countdown = uint8_t(v.buildTime);
}

bool isStrandedOnWater(int side, int army) {
    if (!armyInUse(army)) return false;
    const ArmyRecord& a = g.Army[army];
    if (a.owner() != side || a.x < 0 || a.y < 0 || a.flag(kEmbarkedFlag)) return false;
    const MapCell* cell = mapCellAt(a.x, a.y);
    // Move class 1 is the water tested for; a road or a site mark on the square makes it passable
    // for anyone.
    if (!cell || moveClassAt(*cell) != 1 || cell->feature() == kFeatureRoad || cell->siteMark()) return false;
    int16_t here[8];
    int n = std::min(findArmiesAt(a.x, a.y, here), 8);
    // A hero with level 2 of this effect keeps up everyone on the square, whatever their group.
    for (int i = 0; i < n; ++i)
        if (g.Army[here[i]].isHero() && getArmyEffect13Level(here[i]) == 2) return false;
    if (a.isHero()) {
        // Any other non-zero level keeps up the hero alone. Without it the hero needs a flying
        // companion of its own group on the square.
        if (getArmyEffect13Level(army) != 0) return false;
        for (int i = 0; i < n; ++i) {
            const ArmyRecord& o = g.Army[here[i]];
            if (here[i] == army || o.isHero() || o.group != a.group) continue;
            const ArmyTypeRecord* t = armyTypeOf(o);
            if (t && t->moveKind == kMoveFlies) return false;
        }
        return true;
    }
    const ArmyTypeRecord* t = armyTypeOf(a);
    // Other armies stay only if they fly themselves; one without a type record counts as stranded.
    return !t || t->moveKind != kMoveFlies;
}
