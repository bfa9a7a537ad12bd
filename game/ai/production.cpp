/*
 * Runs the played side's cities: what they produce, which production is bought, which groups march
 * on neutral cities and which city is raised a level. prodCity turns each idle city's task into
 * wanted ability bits and picks or buys a matching slot. runNeutralPhase tallies neutral strength
 * and armies under way, then repeats neutralPhase until a run sends nothing. buyQuestInCity and
 * buildUpCities share the cityRaised flag, so an unforced raise is refused once a city has been
 * raised, until chooseSearchingArmyType clears it. The tallies and the flag live in
 * computerTurnState(), tasks and ages in g.AiSide.
 */
#include "game/ai/production.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/ai/ai_utilities.h"
#include "game/ai/army_values.h"
#include "game/ai/computer_hooks.h"
#include "game/ai/garrison.h"
#include "game/ai/planned_moves.h"
#include "game/ai/situation.h"
#include "game/rules/battle.h"
#include "game/rules/city_levels.h"
#include "game/rules/city_orders.h"
#include "game/rules/message_senders.h"
#include "game/rules/side_discount.h"
#include "game/rules/city_bytes.h"
#include "game/state/army_table.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"
#include "game/state/stack_selection_record.h"
#include "game/state/turn_order_record.h"

namespace {

constexpr int kProdTypes = 8;
constexpr int kProdFlyingKind = 4;
constexpr int kProdSpecialKind = 3;
constexpr int kProdTaskNull = 0;
constexpr int kProdTaskNew = 1;
constexpr int kProdTaskSearch = 2;
constexpr int kProdTaskNeutral = 3;
constexpr int kProdTaskActive = 5;
// Tasks from this number to the next constant count as attack tasks, which makes a city more
// attractive to buildUpCities.
constexpr int kProdAttackFirst = 11;
constexpr int kProdAttackLast = 14;
constexpr int kProdNeutralRuns = 10;
constexpr int kProdNeutralStrong = 7;
// A target takes another group while no more than this many armies are on their way: after a group
// of 2 a second may follow, after a group of 3 none.
constexpr int kProdHeadingLimit = 2;
// Odds must be above this for a group to leave before it is complete, and above the next constant
// when a hero is in it. Odds of 80 send a group without a hero but hold one with a hero back.
constexpr int kProdOddsGo = 74;
constexpr int kProdOddsWithHero = 90;
constexpr int kProdSlots = 4;

int gProdLine = 0;

int prodSide() { return computerTurnState().aiSide; }
bool prodSideOk(int side) { return side >= 0 && side < kSides; }
// Bounded by the link table as well as the City table, because the same index is used for both.
int prodCities() { return std::clamp<int>(g.nCity, 0, std::min(kCities, kLinkCities)); }
bool prodCityOk(int city) { return city >= 0 && city < prodCities(); }
int prodArmySlots() { return std::clamp<int>(g.nArmy, 0, kArmySlots); }
int prodGold(int side) { return prodSideOk(side) ? g.Side[side].gold : 0; }

// Lines longer than the buffer are cut, and the line number wraps round at kAiDebugLines.
template <class... A>
void prodTrace(const char* format, A... a) {
    if (!aiTraceOn()) return;
    char line[160];
    std::snprintf(line, sizeof line, format, a...);
    setAiDebugLine(gProdLine % kAiDebugLines, "%s", line);
    ++gProdLine;
}

std::string prodCityName(int city) {
    return prodCityOk(city) ? rec::nameOf(g.City[city].name) : std::string("none");
}

// The side's first eight army types as the choices read them: how many
// there are, each one's ability word and whether it can be bought.
struct ProdTypes {
    int count = 0;
    unsigned word[kProdTypes] = {};
    bool buyable[kProdTypes] = {};
};

// Gathers the ability words and prices once, so a loop over many cities need not work them out
// again. A negative price means the type cannot be bought; a bad side gives an empty table.
ProdTypes prodTypes(int side) {
    ProdTypes t;
    if (!prodSideOk(side)) return t;
    t.count = std::clamp<int>(g.nArmyType[side], 0, kProdTypes);
    for (int k = 0; k < t.count; ++k) {
        t.word[k] = armyTypeAbilities(g.ArmyType[side * kArmyTypesPerSide + k]);
        t.buyable[k] = cityProductionPrice(side, k) >= 0;
    }
    return t;
}

// Capped at four, so a larger stored length never reads past the slots.
int prodSlotCount(int city) { return prodCityOk(city) ? std::min<int>(g.City[city].listLength, kProdSlots) : 0; }
// Only the low four bits of a slot hold the type. The caller must keep city and slot in range.
int prodSlotType(int city, int slot) { return g.City[city].list[slot] & 15; }

bool prodCityHasType(int city, int type) {
    for (int k = 0; k < prodSlotCount(city); ++k)
        if (prodSlotType(city, k) == type) return true;
    return false;
}

bool prodHeroInPlay(int side) {
    for (int a = 1; a < prodArmySlots(); ++a) {
        const ArmyRecord& r = g.Army[a];
        if (r.inUse() && r.owner() == side && r.isHero()) return true;
    }
    return false;
}

bool prodAttackTask(int task) { return task >= kProdAttackFirst && task <= kProdAttackLast; }

// The wanted ability bits of a city's task, given what its slots offer;
// `search` when the searching type is wanted instead.
unsigned prodWanted(int task, unsigned onOffer, bool& search) {
    search = false;
    switch (task) {
    case kProdTaskSearch:
        // Looks at what the city's own slots offer: a city that already makes a fitting flyer uses
        // it, and only otherwise is the side's searching type asked for.
        if (onOffer & kAbilityFlyingQuick) return kAbilityFlyingQuick;
        if (onOffer & kAbilityFlyingStrong) return kAbilityFlyingStrong;
        search = true;
        return 0;
    case kProdTaskNull:
    case kProdTaskNew:
    case kProdTaskNeutral:
        // These tasks ask only for an ability the city already offers, quick before strong.
        if (onOffer & kAbilityQuick) return kAbilityQuick;
        if (onOffer & kAbilityStrong) return kAbilityStrong;
        return 0;
    case kProdTaskActive:
        // Asked for whether or not the city offers it, so a city without a strong type can be led
        // to buy one.
        return kAbilityStrong;
    default:
        // With nothing wanted no slot is chosen, and prodCity falls back on the city's last slot.
        return 0;
    }
}

// Over the city's slots from the last: the slot of strictly highest rolled
// value among those whose type has a wanted bit.
int prodBestSlot(int city, unsigned wanted, const ProdTypes& types, int& bestValue) {
    // Values are rolled, so two calls for the same city may differ. Going from the last slot down
    // means that equal values keep the higher slot. A type beyond the side's table has no ability
    // bits and is passed over.
    int best = -1;
    bestValue = 0;
    for (int k = prodSlotCount(city) - 1; k >= 0; --k) {
        const int type = prodSlotType(city, k);
        const unsigned word = type < types.count ? types.word[type] : 0;
        if (!(word & wanted)) continue;
        const int value = armyTypeValue(type, 1);
        prodTrace("k %d: City [%s] Army [%d] Value [%d]", k, prodCityName(city).c_str(), type, value);
        if (best < 0 || value > bestValue) best = k, bestValue = value;
    }
    return best;
}

}  // namespace

int neutralStrengthOf(int city) { return prodCityOk(city) ? computerTurnState().neutralStrength[city] : 0; }
int armiesSentTo(int city) { return prodCityOk(city) ? computerTurnState().armiesSent[city] : 0; }

// The choice is made once and then kept: a side that already has a searching type returns early.
// The cityRaised flag is cleared before that, so this happens on each call.
void chooseSearchingArmyType() {
    computerTurnState().cityRaised = 0;
    const int side = prodSide();
    if (!prodSideOk(side)) return;
    AiSideRecord& ai = g.AiSide[side];
    if (ai.searchArmyType != kAiNoSearchType) return;
    const int count = std::clamp<int>(g.nArmyType[side], 0, kProdTypes);
    int best = -1, bestScore = 0;
    for (int k = 0; k < count; ++k) {
        const ArmyTypeRecord& t = g.ArmyType[side * kArmyTypesPerSide + k];
        const bool quick = t.buildTime <= 2, fly = t.moveKind == kProdFlyingKind;
        const bool special = t.moveKind == kProdSpecialKind, land = t.moveKind == 1 || t.moveKind == 2;
        // A build time of 2 or less outweighs nearly everything else. A flyer with build time 1,
        // 10 moves, 2 hits, strength 5 and no ability scores 1000 + 24 + 200 + 300 + 5 = 1529; a
        // land type with build time 2, 12 moves, 2 hits and strength 4 scores 1000 + 28 + 50 + 4 =
        // 1082.
        const int score = (quick ? 1000 : 0) + 2 * (t.moves + t.hits) + (fly ? 200 : 0) + (special ? 100 : 0) +
                          (land ? 50 : 0) + (t.buildTime == 1 ? 300 : 0) + t.strength + (t.ability.opcode ? 1 : 0);
        prodTrace("%-20s value - tim %d, fly %d sct %d stn %d hit %d pow %d mv %d - %d [%d, %d]",
                  rec::nameOf(t.name).c_str(), int(t.buildTime), fly ? 1 : 0, special ? 1 : 0, int(t.strength),
                  int(t.hits), t.ability.opcode ? 1 : 0, int(t.moves), score, k, best);
        // Equal scores keep the lower index.
        if (best < 0 || score > bestScore) best = k, bestScore = score;
    }
    if (best < 0) return;
    ai.searchArmyType = uint8_t(best);
    prodTrace("Searching Army defined as %d", best);
}

namespace {

// Considers only types that can be bought and have at least one wanted bit, and compares them
// without a roll, so the choice is steady. Gives -1 when none fits.
int prodChooseType(unsigned wanted, const ProdTypes& types) {
    int best = -1, bestValue = 0;
    for (int k = 0; k < types.count; ++k) {
        if (!types.buyable[k] || !(types.word[k] & wanted)) continue;
        const int value = armyTypeValue(k, 0);
        if (best < 0 || value > bestValue) best = k, bestValue = value;
    }
    return best;
}

}  // namespace

int chooseProductionType(unsigned wanted) { return prodChooseType(wanted, prodTypes(prodSide())); }

// 0 means the purchase may go ahead; any other number is the reason against it, so callers must
// compare with 0 and not read the result as a yes.
int mayBuyProduction(int price, int city, int skipAge) {
    const int side = prodSide();
    if (!prodSideOk(side) || !prodCityOk(city)) return 1;
    const int64_t gold = prodGold(side);
    // The price must be strictly below the gold: spending the last coin is refused.
    if (gold <= price) return 1;
    const bool hasSlot = prodSlotCount(city) > 0;
    // Without a hero in play a reserve is kept back. With 2000 gold and a price of 600, 1400
    // remain: enough for a city that has a slot, too little for one that has none.
    if (!prodHeroInPlay(side)) {
        const int64_t left = gold - price;
        if (left < 1000) return 1;
        if (!hasSlot && left < 1500) return 2;
    }
    // A city held for a short time waits before adding to what it can already build. A city with
    // no slot is exempt, as it could build nothing at all.
    if (!skipAge && g.AiSide[side].cityAge[city] < 5 && hasSlot) return 3;
    if (g.scenarioKind == 2 && currentTurn() <= 3) return 4;
    // In this kind of scenario only a city without a slot may buy.
    if (g.scenarioKind == 3 && hasSlot) return 5;
    return 0;
}

// Refuses a type the city already has, so a purchase never makes a duplicate slot. True means the
// purchase was sent.
bool buyCityProduction(int city, int type) {
    const int side = prodSide();
    if (!prodSideOk(side) || !prodCityOk(city) || type < 0 || type >= kProdTypes) return false;
    if (prodCityHasType(city, type)) return false;
    const int32_t price = cityProductionPrice(side, type);
    if (price < 0 || mayBuyProduction(price, city, 0) != 0) return false;
    const int slots = prodSlotCount(city);
    int slot = slots;
    if (slots >= kProdSlots) {
        int lowest = 0;
        for (int k = 0; k < slots; ++k) {
            const int value = armyTypeValue(prodSlotType(city, k), 0);
            // With all slots taken, the one of lowest value is replaced, and equal values give the
            // later slot: values 30, 20, 25, 20 replace slot 3.
            if (k == 0 || value <= lowest) slot = k, lowest = value;
        }
    }
    sendBuyCityProduction(int16_t(city), int16_t(side), int16_t(type), int16_t(slot), int16_t(getSideDiscount(side)));
    return true;
}

namespace {

// The slot choice with the side's type table, built once for all its cities.
int prodChooseSlot(int city, const ProdTypes& types) {
    // Gives -1 when the task wants nothing or no slot fits, and the caller must handle that. The
    // routine may spend gold on the way.
    const int side = prodSide();
    if (!prodSideOk(side) || !prodCityOk(city)) return -1;
    unsigned onOffer = 0;
    for (int k = 0; k < prodSlotCount(city); ++k) {
        const int type = prodSlotType(city, k);
        if (type < types.count) onOffer |= types.word[type];
    }
    bool search = false;
    const unsigned wanted = prodWanted(g.AiSide[side].cityTask[city], onOffer, search);
    const int searchType = g.AiSide[side].searchArmyType;
    // The side may have no searching type yet; its stored value must lie within the type table
    // before it is used as an index.
    const bool searchChosen = search && searchType < types.count;
    if (!wanted && !searchChosen) return -1;

    const int needType = searchChosen ? searchType : prodChooseType(wanted, types);
    const int needValue = needType >= 0 ? armyTypeValue(needType, 1) : 0;
    if (searchChosen) {
        // The purchase can be refused, so the slots are searched afterwards instead of assuming it
        // worked.
        if (!prodCityHasType(city, searchType)) buyCityProduction(city, searchType);
        for (int k = 0; k < prodSlotCount(city); ++k)
            if (prodSlotType(city, k) == searchType) return k;
        return -1;
    }
    int bestValue = 0;
    int best = prodBestSlot(city, wanted, types, bestValue);
    // A new type must beat the city's best by more than 4, so small differences in the rolls do
    // not cost gold: against a best of 30, a value of 34 is not enough and 35 is. If no slot fits,
    // the best counts as 0.
    if (needType >= 0 && needValue > bestValue + 4 && prodGold(side) >= 500) {
        prodTrace("City [%s] Needs To Build an new Army [%d / %d] %d", prodCityName(city).c_str(), bestValue, needValue,
                  needType);
        // The purchase may have replaced a slot, so the old choice no longer holds and the slots
        // are rated again.
        if (buyCityProduction(city, needType)) best = prodBestSlot(city, wanted, types, bestValue);
    }
    return best;
}

}  // namespace

int chooseProductionSlot(int city) { return prodChooseSlot(city, prodTypes(prodSide())); }

// Works through the side's cities from the highest index down. Gold is read anew for each one,
// since a purchase for an earlier city may have changed it.
void prodCity() {
    const int side = prodSide();
    if (!prodSideOk(side)) return;
    gProdLine = 0;
    const ProdTypes types = prodTypes(side);
    for (int city = prodCities() - 1; city >= 0; --city) {
        CityRecord& c = g.City[city];
        if (c.owner != side || c.status == 0) continue;
        // A city that can build nothing is first given the best quick type the side can pay for,
        // put into slot 0. Other abilities are not considered here.
        if (prodSlotCount(city) == 0) {
            const int gold = prodGold(side);
            if (gold < 100) continue;
            int pick = -1, pickValue = 0;
            for (int k = 0; k < types.count; ++k) {
                const int32_t price = cityProductionPrice(side, k);
                if (!types.buyable[k] || !(types.word[k] & kAbilityQuick) || price > gold) continue;
                const int value = armyTypeValue(k, 1);
                if (pick < 0 || value > pickValue) pick = k, pickValue = value;
            }
            if (pick >= 0 && mayBuyProduction(cityProductionPrice(side, pick), city, 0) == 0) {
                prodTrace("Lets rebuild this %d city %s [adviceArmy %d]", city, prodCityName(city).c_str(), pick);
                sendBuyCityProduction(int16_t(city), int16_t(side), int16_t(pick), int16_t(0),
                                      int16_t(getSideDiscount(side)));
            }
            // Counted again, because the purchase may have been refused or never tried. Without a
            // slot there is nothing to set.
            if (prodSlotCount(city) == 0) continue;
        }
        // Work in progress is not interrupted; only idle cities get a new choice.
        if (isCityProducing(city)) continue;
        c.extra218[kCityArrangeByte] = 0;
        c.extra218[kCityNoMoveByte] = 0;
        int slot = prodChooseSlot(city, types);
        // No fitting slot means the last one, so an idle city with slots always gets an order:
        // with three slots that is slot 2.
        if (slot < 0 || slot >= prodSlotCount(city)) slot = prodSlotCount(city) - 1;
        msgSetCityProduction(city, slot);
        refreshCity(city);
        prodTrace("prodCity %d, '%s' max %d Armies %d - %d - %d - %d Prod %d Time %d", city,
                  prodCityName(city).c_str(), prodSlotCount(city), int(c.list[0] & 15), int(c.list[1] & 15),
                  int(c.list[2] & 15), int(c.list[3] & 15), int(c.productionType), int(c.countdown));
    }
    pauseAiDebug(0);
}

// ---------------------------------------------------------------------
// The neutral-city phase.

namespace {

// The odds of a group against a city, taken once a turn (the group is its
// armies in the order they joined).
struct ProdOdds {
    int target;
    std::vector<int16_t> group;
    int odds;
};
// Emptied at the start of each runNeutralPhase, so odds are reused across that phase's runs but
// not carried into the next.
std::vector<ProdOdds> gProdOdds;
// When set, it supplies the odds in place of combatOdds.
int (*gProdOddsProbe)(int x, int y) = nullptr;

// The side's armies free to leave the city: on its upper-left square (where
// the clean-up stacks them), in no stack task and not already heading for
// a city; flying ones first, each kind by movement allowance, most first.
std::vector<int16_t> prodCityArmies(int city, int side, int& flying) {
    // Reads only the city's upper-left square, so armies on its other three squares are not found
    // until a clean-up has moved them there.
    std::vector<int16_t> fly, other;
    const CityRecord& c = g.City[city];
    for (int a = 1; a < prodArmySlots(); ++a) {
        const ArmyRecord& r = g.Army[a];
        if (!r.inUse() || r.owner() != side || r.x != c.x || r.y != c.y) continue;
        if (r.aiStackMarks() != 0 || r.aiOrder == kOrderCityPoint) continue;
        (isFlyingArmy(a, side) ? fly : other).push_back(int16_t(a));
        // The cap applies in index order, before sorting: a fast army after the eighth is not
        // considered.
        if (fly.size() + other.size() >= 8) break;
    }
    const auto byMoves = [](int16_t a, int16_t b) { return g.Army[a].baseMoves() > g.Army[b].baseMoves(); };
    // Stable sorting keeps armies of equal allowance in index order, so the same armies form the
    // same group each time, which lets prodGroupOdds find its earlier result.
    std::stable_sort(fly.begin(), fly.end(), byMoves);
    std::stable_sort(other.begin(), other.end(), byMoves);
    flying = int(fly.size());
    fly.insert(fly.end(), other.begin(), other.end());
    return fly;
}

// combatOdds is given only the square, so the group must already be the selected stack when this
// is called. Remembered odds match only for the same armies in the same order.
int prodGroupOdds(int target, const std::vector<int16_t>& group) {
    for (const ProdOdds& o : gProdOdds)
        if (o.target == target && o.group == group) return o.odds;
    const int x = g.City[target].x, y = g.City[target].y;
    const int odds = gProdOddsProbe ? gProdOddsProbe(x, y) : combatOdds(x, y);
    gProdOdds.push_back({target, group, odds});
    return odds;
}

void prodSelect(const std::vector<int16_t>& group) {
    int16_t list[8] = {};
    for (size_t k = 0; k < group.size() && k < 8; ++k) list[k] = group[k];
    selectAiStack(list);
}

// One neutral city within reach: link is its index among the links of the city the group leaves,
// needed again to look up the step square. flyOnly marks a link with no land distance.
struct ProdCandidate {
    int city;
    int link;
    bool flyOnly;
};

// Builds a group for `t` from the city's armies not yet used and sends it
// when it is complete or its odds are good. True when a group went.
bool prodSendGroup(int from, const ProdCandidate& t, std::vector<int16_t>& armies, int side) {
    // Adds armies one at a time in the order of the pool and stops at the first size that may go,
    // so good odds let a small group leave early and spare the rest for other targets.
    const CityLinkEntry& e = computerTurnState().cityLinks[from][t.link];
    const int stepX = t.flyOnly ? e.flyX : e.landX, stepY = t.flyOnly ? e.flyY : e.landY;
    std::vector<int16_t> pool;
    // Over a link that can only be flown, armies that do not fly are left in the city for another
    // target.
    for (int16_t a : armies)
        if (!t.flyOnly || isFlyingArmy(a, side)) pool.push_back(a);
    if (pool.empty()) return false;
    const int stack = std::clamp(stackLimitOf(side), 1, 8);
    const bool fullStacks = ((g.Options.byte[6] >> 1) & 3) == 1;
    // Normally three armies are enough, or fewer if the stack limit is lower. With the option set,
    // a full stack is gathered: at a limit of 8 the numbers are 3 and 8.
    const size_t enough = size_t(fullStacks ? stack : std::min(3, stack));
    std::vector<int16_t> group;
    bool hero = false, go = false;
    int odds = 0;
    for (int16_t a : pool) {
        if (group.size() >= size_t(stack)) break;
        group.push_back(a);
        hero = hero || g.Army[a].isHero();
        // A group also goes when it holds the whole pool, whatever the odds, so a single available
        // army is sent without a test.
        if (group.size() == pool.size() || group.size() >= enough) {
            go = true;
        } else if (g.Side[side].control != 0) {
            // Selected before the odds are taken, because they are worked out for the selected
            // stack. With controller 0 this test is left out and only size decides.
            prodSelect(group);
            odds = prodGroupOdds(t.city, group);
            go = odds > kProdOddsGo && (odds > kProdOddsWithHero || !hero);
        }
        prodTrace("Test # %d Combat %d Hero %d (-> %s) [%d, %d] ** %2d %2d %2d %2d %2d", int(group.size()), odds,
                  hero ? 1 : 0, prodCityName(t.city).c_str(), stepX, stepY, int(group[0]),
                  group.size() > 1 ? int(group[1]) : 0, group.size() > 2 ? int(group[2]) : 0,
                  group.size() > 3 ? int(group[3]) : 0, group.size() > 4 ? int(group[4]) : 0);
        if (go) break;
    }
    if (!go) return false;
    ComputerTurnState& st = computerTurnState();
    // Counted before the move, so the target's limit holds even while the group is still on its
    // way. The sum stops at 255, the most a byte can hold.
    st.armiesSent[t.city] = uint8_t(std::min<int>(255, st.armiesSent[t.city] + int(group.size())));
    // Removing the sent armies from the caller's list is what brings its loop to an end and keeps
    // an army from being sent twice.
    for (int16_t a : group) armies.erase(std::find(armies.begin(), armies.end(), a));
    // Needed even after an odds test, since a group that went by size was never selected in its
    // final form, and setArmyOrders acts on the selection.
    prodSelect(group);
    setArmyOrders(kOrderCityPoint, t.city, stepX, stepY);
    prodTrace("Sending %d army(s) to %d '%s' (%d, %d) [%d]", int(group.size()), t.city,
              prodCityName(t.city).c_str(), stepX, stepY, int(st.armiesSent[t.city]));
    executePlannedMove(stepX, stepY);
    if (armyInUse(gStackSelection[side].leader)) sendDeselectStack(side);
    return true;
}

}  // namespace

// One run over the side's cities. It returns the number of groups sent, and 0 tells
// runNeutralPhase to stop.
int neutralPhase(int run) {
    const int side = prodSide();
    if (!prodSideOk(side)) return 0;
    AiSideRecord& ai = g.AiSide[side];
    ComputerTurnState& st = computerTurnState();
    int sent = 0;
    for (int city = prodCities() - 1; city >= 0; --city) {
        const CityRecord& c = g.City[city];
        if (c.owner != side || c.status == 0) continue;
        // The first run looks at every city of the side; later runs only at those whose task is
        // still null or new.
        if (run > 0 && ai.cityTask[city] > kProdTaskNew) continue;
        if (ai.cityTask[city] == kProdTaskNew) {
            // The clean-up comes before the armies are collected, because prodCityArmies reads a
            // single square. Changing the task then keeps the city out of later runs.
            cleanUpCity(city);
            ai.cityTask[city] = kProdTaskNeutral;
        }
        int flying = 0;
        std::vector<int16_t> armies = prodCityArmies(city, side, flying);
        prodTrace("neutral City Phase %2d '%s' Armies Fly %d Norm %d", city, prodCityName(city).c_str(), flying,
                  int(armies.size()) - flying);
        if (aiTraceOn()) {
            int id[6] = {}, mv[6] = {};
            for (size_t k = 0; k < armies.size() && k < 6; ++k) id[k] = armies[k], mv[k] = g.Army[armies[k]].baseMoves();
            prodTrace("neutralPhase: Armies %2d/%2d - %2d/%2d - %2d/%2d - %2d/%2d - %2d/%2d - %2d/%2d", id[0], mv[0],
                      id[1], mv[1], id[2], mv[2], id[3], mv[3], id[4], mv[4], id[5], mv[5]);
        }
        std::vector<ProdCandidate> candidates;
        for (int k = 0; k < kLinksPerCity; ++k) {
            const int t = cityLinkTarget(city, k);
            if (!prodCityOk(t) || !isCityLinkUsable(city, k)) continue;
            const CityRecord& target = g.City[t];
            if (target.owner == side || target.status == 0) continue;
            const CityLinkEntry& e = st.cityLinks[city][k];
            // A neutral city whose tallied strength is above 7 is left alone in this phase.
            const bool neutral = target.owner == kNeutralSide && st.neutralStrength[t] <= kProdNeutralStrong;
            const bool flyOnly = e.landDistance == 0;
            prodTrace("'%s' => %d '%s' [N %d / F %d] ops %d com %s %s", prodCityName(city).c_str(), t,
                      prodCityName(t).c_str(), int(e.landDistance), int(e.flyDistance), int(st.neutralStrength[t]),
                      neutral ? "neutral" : "other", flyOnly ? "fly" : "land");
            if (neutral) candidates.push_back({t, k, flyOnly});
        }
        // With no neutral target in reach the city moves on to the active task, which makes it
        // want strong types. A task already at that number or higher is not lowered.
        if (candidates.empty()) {
            if (ai.cityTask[city] < kProdTaskActive) ai.cityTask[city] = kProdTaskActive;
            continue;
        }
        // A group may take its city at once: a city no longer neutral takes
        // no more groups.
        for (const ProdCandidate& t : candidates)
            while (!armies.empty() && g.City[t.city].owner == kNeutralSide &&
                   st.armiesSent[t.city] <= kProdHeadingLimit && prodSendGroup(city, t, armies, side))
                ++sent;
    }
    pauseAiDebug(0);
    return sent;
}

// Remembered odds came from the previous source and must not be mixed with those of the new one.
// Passing null goes back to combatOdds.
void setNeutralOddsProbe(int (*odds)(int x, int y)) {
    gProdOddsProbe = odds;
    gProdOdds.clear();
}

int runNeutralPhase() {
    const int side = prodSide();
    if (!prodSideOk(side)) return 0;
    gProdLine = 0;
    gProdOdds.clear();
    ComputerTurnState& st = computerTurnState();
    // Both tallies are rebuilt from the army table below, so they must start from zero.
    std::fill(std::begin(st.neutralStrength), std::end(st.neutralStrength), uint8_t(0));
    std::fill(std::begin(st.armiesSent), std::end(st.armiesSent), uint8_t(0));
    for (int a = 1; a < prodArmySlots(); ++a) {
        ArmyRecord& r = g.Army[a];
        if (!r.inUse()) continue;
        if (r.owner() == kNeutralSide) {
            // The mark records that the nearest city has been looked up, so a neutral army is
            // searched for only once. moveComputerArmies uses the same mark for grouping, but
            // clears it only on the played side's armies.
            if (!ArmyRecord::AiAssigned::get(r.marks)) {
                r.aiCity = int8_t(aiFindNearestCity(r.x, r.y, false, 2));
                r.marks = ArmyRecord::AiAssigned::put(r.marks, true);
            }
            if (prodCityOk(r.aiCity))
                st.neutralStrength[r.aiCity] = uint8_t(std::min(255, st.neutralStrength[r.aiCity] + r.strength()));
        } else if (r.owner() == side && r.aiOrder == kOrderCityPoint && prodCityOk(r.aiValue1)) {
            // Armies sent on earlier turns and still marching count against the target's limit
            // too.
            st.armiesSent[r.aiValue1] = uint8_t(std::min(255, st.armiesSent[r.aiValue1] + 1));
        }
    }
    int runs = 0;
    // The result counts the run that sent nothing: two runs that send groups and an empty one give
    // 3. Ten runs is the most.
    while (runs < kProdNeutralRuns) {
        presenter().refreshTurnPanels(false);
        updateCityTaskAges(0);
        const int sent = neutralPhase(runs);
        ++runs;
        if (sent == 0) break;
    }
    return runs;
}

// ---------------------------------------------------------------------
// City levels.

int buyQuestInCity(int city, int level, int force) {
    // A city already at the wanted level counts as success and costs nothing. Otherwise 1 means
    // the rebuild was requested and paid from the side's gold, which must exceed the price.
    const int side = prodSide();
    if (!prodSideOk(side) || !prodCityOk(city)) return 0;
    const CityRecord& c = g.City[city];
    if (c.status >= level) return 1;
    ComputerTurnState& st = computerTurnState();
    const int price = getCityBuildCost(city, level);
    const int gold = prodGold(side);
    // force skips the limit set by an earlier raise, and below also the city's age test, but never
    // the gold tests.
    if ((st.cityRaised && !force) || price >= gold) return 0;
    const int why = mayBuyProduction(price, city, force);
    // A cost of 0 is treated as no rebuild on offer, not as a free one.
    const bool ok = why == 0 && price > 0;
    if (aiTraceOn()) {
        setAiDebugLine(2, "Try to get a quest at %s", prodCityName(city).c_str());
        setAiDebugLine(3, "**** level %d cost %d gold %d spendOk %d [Error %d]", level, price, gold, ok ? 1 : 0, why);
    }
    if (!ok) return 0;
    sendRequestRebuildCity(int16_t(city), int16_t(level), int16_t(price));
    st.cityRaised = 1;
    return 1;
}

// Raises at most one city, the best by a partly random value, and sets cityRaised so that a
// further call does nothing. Unlike buyQuestInCity it does not ask mayBuyProduction, so the
// reserve kept while no hero is in play does not apply.
void buildUpCities() {
    const int side = prodSide();
    if (!prodSideOk(side)) return;
    gProdLine = 0;
    ComputerTurnState& st = computerTurnState();
    const int gold = prodGold(side);
    prodTrace("*** Build up a city phase lgl [%d] Gold %d", int(st.cityRaised), gold);
    if (st.cityRaised || gold < 200) return;
    const AiSideRecord& ai = g.AiSide[side];
    int best = -1, bestValue = 0;
    for (int city = prodCities() - 1; city >= 0; --city) {
        const CityRecord& c = g.City[city];
        if (c.owner != side || c.status == 0 || c.status >= 3) continue;
        int armies = 0;
        for (int a = 1; a < prodArmySlots(); ++a) {
            const ArmyRecord& r = g.Army[a];
            // Armies on any of the city's four squares count, except those with stack marks, which
            // may soon leave.
            if (r.inUse() && r.x >= c.x && r.x <= c.x + 1 && r.y >= c.y && r.y <= c.y + 1 && r.aiStackMarks() == 0)
                ++armies;
        }
        const int level = c.status;
        const int cost1 = getCityBuildCost(city, level + 1);
        const int cost2 = level == 1 ? getCityBuildCost(city, 3) : 0;
        const int age = ai.cityAge[city];
        // The roll varies the choice between similar cities. A level-1 city with a roll of 3, two
        // armies, an attack task and age 9 has 3 + 2 + 5 + 2 + 2 = 14; at age 12 it would have 16.
        const int value = localRoll(1, 4, 0) + armies + (prodAttackTask(ai.cityTask[city]) ? 5 : 0) +
                          (age >= 8 ? 2 : 0) + (age >= 12 ? 2 : 0) + (level == 1 ? 2 : 0);
        prodTrace("Level %d Cost1 %3d Cost2 %3d Att %d Turns %d Value %d Armies %2d City %s", level, cost1, cost2,
                  prodAttackTask(ai.cityTask[city]) ? 1 : 0, age, value, armies, prodCityName(city).c_str());
        // All conditions must hold before the value counts: a next level that has a cost below the
        // gold, an army in the city and an age of at least 6.
        if (cost1 != 0 && cost1 < gold && armies >= 1 && age > 5 && (best < 0 || value > bestValue))
            best = city, bestValue = value;
    }
    if (best < 0) return;
    const int level = g.City[best].status;
    const int cost3 = level == 1 ? getCityBuildCost(best, 3) : 0;
    // A level-1 city goes straight to level 3 when the gold covers it: with 1000 gold a cost of
    // 900 gives level 3, a cost of 1200 gives level 2.
    const int raised = level == 2 || (level == 1 && cost3 > 0 && cost3 < gold) ? 3 : 2;
    prodTrace("Improve City %s from level %d to level %d Owned %d", prodCityName(best).c_str(), level, raised,
              int(ai.cityAge[best]));
    sendRequestRebuildCity(int16_t(best), int16_t(raised), int16_t(getCityBuildCost(best, raised)));
    // Set here so that buyQuestInCity, unless forced, does not raise another city afterwards.
    st.cityRaised = 1;
}
