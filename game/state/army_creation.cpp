/*
 * Puts new armies on the map. createArmy works out the starting values once, then for each army
 * looks for a square, takes a slot from the army table, fills the record and marks the map square.
 * The square search and the values can also be asked for on their own. The type tables, the sites,
 * the sides and the map must be loaded, since the results are read from them at each call.
 */
#include "game/state/army_creation.h"

#include <algorithm>

#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/side_sets.h"
#include "game/state/terrain_data.h"
#include "game/state/world_lookups.h"

// The square itself, then the 8 at distance 1, then the 16 at distance 2. The first four form the
// 2 x 2 block of a city whose corner is the given square, so a city fills up before its
// surroundings.
const int8_t kPlacementOffsets[25][2] = {{0, 0},  {1, 0},   {0, 1},   {1, 1},   {-1, 1},  {-1, 0},  {-1, -1},
                                         {0, -1}, {1, -1},  {0, -2},  {1, -2},  {2, -2},  {2, -1},  {2, 0},
                                         {2, 1},  {2, 2},   {1, 2},   {0, 2},   {-1, 2},  {-2, 2},  {-2, 1},
                                         {-2, 0}, {-2, -1}, {-2, -2}, {-1, -2}};

namespace {

constexpr uint32_t kSideFlagBlessed = 0x20;
enum : int { kOpMoves = 7, kOpStrength = 8, kOpHits = 14, kOpBuildTime = 21, kOpView = 23, kOpBlessed = 25 };

// The site effects that change the values of an army a city makes.
bool touchesNewArmies(int opcode) {
    return opcode == kOpMoves || opcode == kOpStrength || opcode == kOpHits || opcode == kOpBuildTime ||
           opcode == kOpView || opcode == kOpBlessed;
}

// The order of the tests matters: ownership and stack room are settled first, then a city is
// accepted whatever its terrain, and only open squares face the terrain test. Class 5 is refused
// even to armies that may use water.
bool usable(int side, int x, int y, bool mayUseWater) {
    const MapCell* c = mapCellAt(x, y);
    if (!c) return false;
    int here = findArmiesAt(x, y, nullptr);
    if (here > 0 && (c->owner() != side || here >= stackLimitOf(side))) return false;
    int owner = c->owner();
    if (owner < kSides && owner != side) return false;
    bool city = c->feature() == kFeatureCity;
    if (city && owner >= kNoSide && side != kNoSide) return false;
    if (city) return true;
    int cls = c->terrain() < kTerrainTypes ? gTerrainTable.type[c->terrain()].moveClass : -1;
    if (cls == 5) return false;
    if ((cls == 1 || cls == 4) && !mayUseWater) return false;
    return true;
}

// Negative types count down from -1 into the summonable table: -1 is entry 0, -3 is entry 2. Other
// types lie in rows, one per side. Null when the side or the entry is out of range.
const ArmyTypeRecord* typeRecord(int side, int type) {
    if (type < 0) {
        int t = -1 - type;
        return t < gSummonables.count && t < kSummonables ? &gSummonables.type[t] : nullptr;
    }
    if (side < 0 || side >= kSidesWithNeutral || type >= kArmyTypesPerSide) return nullptr;
    return &g.ArmyType[side * kArmyTypesPerSide + type];
}

}  // namespace

// The outputs may be null and are written only on success.
bool placeArmyNearSquare(int side, int x, int y, int* outX, int* outY, bool mayUseWater) {
    for (const auto& o : kPlacementOffsets) {
        int sx = x + o[0], sy = y + o[1];
        if (!usable(side, sx, sy, mayUseWater)) continue;
        if (outX) *outX = sx;
        if (outY) *outY = sy;
        return true;
    }
    return false;
}

// Starts from the type's record, adds the site effects, then the blessing, and only then limits
// the values, so bonuses may pass a limit on the way. When the type does not exist, out stays as
// it was.
bool getNewArmyValues(int city, int side, int type, NewArmyValues& out) {
    const ArmyTypeRecord* t = typeRecord(side, type);
    if (!t) return false;
    // The order follows the fields of NewArmyValues, so value158 supplies the upkeep.
    out = NewArmyValues{t->strength, t->moves, t->hits, t->buildTime, t->value158, t->view, false};
    if (city >= 0) {
        for (int i = 0; i < std::clamp<int>(g.nSite, 0, kSites); ++i) {
            const SiteRecord& s = g.Site[i];
            // Only sites in state 0 lend their effect.
            if (s.state != 0 || s.kind >= kSiteKinds) continue;
            const EffectRecord& e = g.siteType[s.kind].effect;
            // The city a site serves is looked up only for a site whose
            // effect touches new armies (the search runs over every city).
            if (!touchesNewArmies(e.opcode) || findSiteCity(i) != city) continue;
            switch (e.opcode) {
                case kOpMoves: out.moves += e.operand1; break;
                case kOpStrength: out.strength += e.operand1; break;
                case kOpHits: out.hits += e.operand1; break;
                // Subtracted, so a positive operand shortens the work: 3 turns with operand 1
                // become 2.
                case kOpBuildTime: out.buildTime -= e.operand1; break;
                case kOpView: out.view += e.operand1; break;
                case kOpBlessed: out.blessed = true; break;
                default: break;
            }
        }
    }
    if (side >= 0 && side < kSidesWithNeutral && (g.Side[side].flags & kSideFlagBlessed)) out.blessed = true;
    // One point however many sources bless the army; a strength of 9 goes to 10 here and back to 9
    // below.
    if (out.blessed) ++out.strength;
    out.strength = std::clamp(out.strength, 1, 9);
    out.hits = std::clamp(out.hits, 1, 4);
    out.moves = std::clamp(out.moves, 8, 50);
    out.upkeep = std::clamp(out.upkeep, 1, 16);
    out.buildTime = std::clamp(out.buildTime, 1, 5);
    out.view = std::clamp(out.view, 1, 7);
    return true;
}

int createArmy(int side, int x, int y, int type, int count, bool keepMoves, bool special) {
    if (side < 0 || side >= kSidesWithNeutral) return 0;
    const ArmyTypeRecord* t = typeRecord(side, type);
    if (!t) return 0;
    // The city is looked up at the requested square, not where each army lands, so the whole batch
    // shares its values and origin city.
    int city = findCityAt(x, y);
    NewArmyValues v{};
    getNewArmyValues(city, side, type, v);
    // Only a flying type may be set down on water outside a city.
    bool water = t->moveKind == kMoveFlies;
    int made = 0;
    for (; made < count; ++made) {
        int ax = 0, ay = 0;
        // The square is sought before a slot is taken, so a failed search leaves no half-made army
        // in use.
        if (!placeArmyNearSquare(side, x, y, &ax, &ay, water)) break;
        ArmyRecord* a = allocArmy(side);
        if (!a) break;
        a->setType(type < 0 ? -1 - type : type);
        // Bit 1 tells armyTypeOf to read the type number in the summonable table instead of the
        // side's own row.
        if (type < 0) a->special |= 2;
        if (special) a->special |= 1;
        a->x = int16_t(ax);
        a->y = int16_t(ay);
        a->destX = a->destY = -1;
        a->setStrength(v.strength);
        a->setHits(v.hits);
        a->setMovesLeft(v.moves);
        a->setBaseMoves(v.moves);
        // keepMoves governs the upkeep alone; the moves are set either way.
        if (keepMoves) a->setUpkeep(std::min(v.upkeep, 15));  // the field holds 0..15
        a->setView(v.view);
        a->originCity = city >= 0 ? uint8_t(city) : kNoCity;
        if (v.blessed) a->setFlag(13, true);
        if (MapCell* c = mapCellAt(ax, ay)) {
            // The next round needs this: usable refuses an occupied square whose owner is not the
            // side, so without it a second army could not join the first.
            c->setOwner(side);
            c->setOccupied(true);
        }
    }
    return made;
}
