/*
 * Changes the shared record for a side that razes, pillages or sacks a city, searches a site,
 * lands a stack beside a city or pledges gold. A handler checks its arguments, writes the record,
 * has the map's ownership or the side incomes worked out again where they depend on the change,
 * and then tells the presenter. Pillage and sack share plunder, whose proceeds come from saleOf,
 * the function behind the two worth queries, so an offer and its payment follow one rule. Gold
 * moves through msgAddGold. Messages and report screens are held to the machine of the acting
 * human side, while the record changes are not.
 */
#include "game/rules/treasury_messages.h"
#include "game/rules/city_actions.h"
#include "game/rules/gold_transfers.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/core/text_table.h"
#include "game/rules/computer_player_port.h"
#include "game/state/army_creation.h"
#include "game/rules/city_bytes.h"
#include "game/rules/city_vectors.h"
#include "game/rules/path.h"
#include "game/state/quests.h"
#include "game/state/army_table.h"
#include "game/state/army_type_file.h"
#include "game/state/city_files.h"
#include "game/state/city_tool_records.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/move_undo.h"
#include "game/state/record_io.h"
#include "game/state/side_queries.h"
#include "game/rules/stack_selection.h"
#include "game/state/terrain_data.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"
#include "game/state/world_lookups.h"
#include "game/state/game_presenter.h"

namespace {

constexpr uint8_t kEmbarkedFlag = 3;
constexpr int kWaterMoverType = 15;

// Bounded by the table size as well as by the game's own count, so a count larger than the table
// cannot lead to an index past its end.
bool validCity(int city) { return city >= 0 && city < std::min<int>(g.nCity, kCities); }
bool validSite(int site) { return site >= 0 && site < std::min<int>(g.nSite, kSites); }

std::string text(int number) { return xTextTable.xGetText(number, 0); }

// The status line of the machine whose current, human side acted.
void tellCurrentSide(int side, int number) {
    if (isCurrentHumanSide(side) && playedHere(side)) presenter().addStatusMessage(text(number).c_str(), kActionTenths);
}

void tellRazed(int side, const char* name) {
    if (!isCurrentHumanSide(side) || !playedHere(side)) return;
    presenter().addStatusMessage(text(kRazedText).c_str(), kActionTenths);
    presenter().addStatusMessage(formatTextName(text(kRazedNameText).c_str(), name).c_str(), kActionTenths);
}

// A price of -5 counts 0 and one of 40,000 counts 32,000, which keeps the later sums and the
// 16-bit report fields in range.
int32_t heldPrice(int price) { return std::clamp(price, 0, int(kMaxGold)); }

// Price of a production slot: the name's army-type file.
int slotPrice(const CityRecord& c, int slot) {
    if (!c.productionName[slot][0]) return 0;
    return readArmyFile(c.productionName[slot]);
}

// The slots a rule sells and what each fetches.
struct Sale {
    // The arrays are packed: entries 0 to count - 1 are filled, and slot[] leads back to the
    // city's own slot. worth sums the shares paid out, while price[] holds the full prices.
    int count = 0;
    int type[4] = {};
    int price[4] = {};
    int slot[4] = {};
    char name[4][9] = {};
    int32_t worth = 0;
};

// Changes nothing, so it serves as a quote too. With a kept slot priced 300 and another named slot
// priced 200, pillage yields 200 / 3 = 66 and sack yields 300 / 2 + 66 = 216.
Sale saleOf(const CityRecord& c, bool sack) {
    Sale s;
    for (int i = 0; i < 4; ++i) {
        if (!c.productionName[i][0]) continue;
        bool kept = c.available[i] != 0;
        if (kept && !sack) continue;
        int32_t price = heldPrice(slotPrice(c, i));
        // The division is done slot by slot before summing, so the fractions are dropped per slot:
        // two prices of 200 give 66 + 66 = 132, not 133.
        s.worth += price / ((sack && kept) ? 2 : 3);
        s.slot[s.count] = i;
        std::memcpy(s.name[s.count], c.productionName[i], sizeof s.name[0]);
        s.price[s.count] = price;
        s.type[s.count] = findArmyTypeByName(c.owner, c.productionName[i]);
        ++s.count;
    }
    // Four kept slots at the top price would give 4 * 16,000 = 64,000 in a sack; the cap also lets
    // the sum fit the report's 16-bit gold field.
    s.worth = std::min<int32_t>(s.worth, kMaxGold);
    return s;
}

// Pillage (false) or sack (true) once the checks have passed.
void plunder(int city, int side, bool sack) {
    // The order matters: the sale is worked out from the slots before they are wiped, and the
    // running type is noted before the production list is resolved again.
    CityRecord& c = g.City[city];
    if (c.owner != side) {
        tellCurrentSide(side, kNotYourCityText);
        return;
    }
    if (c.status == 0) {
        tellCurrentSide(side, kCityInRuinsText);
        return;
    }
    // A copy of names and prices, since the slots it is read from are cleared below and the report
    // still needs them.
    Sale s = saleOf(c, sack);
    if (side < kSides && gStackSelection[side].hero != 0)
        checkQuestEvent(kQuestEventPlunder, gStackSelection[side].hero, 0, 0, s.worth, 1);
    for (int k = 0; k < s.count; ++k) {
        // Goes through slot[] because the sale is packed: if slots 0 and 2 are sold, entry 1 of
        // the sale clears slot 2.
        std::memset(c.productionName[s.slot[k]], 0, sizeof c.productionName[0]);
        c.available[s.slot[k]] = 0;
    }
    // productionType is a position in the list, not a type, so the type itself is remembered here;
    // -1 when nothing is in production or the position lies outside the list.
    int running = c.countdown != 0 && c.productionType < std::min<int>(c.listLength, 4)
                      ? c.list[c.productionType] : -1;
    resolveCityProduction(city, c.owner);
    if (sack) {
        c.countdown = 0;
        c.status = 1;
    } else {
        // Pillage takes one level but leaves the city standing: 3 becomes 2, 2 becomes 1, and 1
        // stays 1.
        c.status = uint8_t(c.status > 2 ? c.status - 1 : 1);
        int slot = -1;  // the running type's slot in the list resolved again
        // Follows the running type to its new position. If the list was {4, 7} with 7 running and
        // is now {7}, the position goes from 1 to 0 and the countdown carries on.
        for (int i = 0; i < c.listLength && i < 4 && running >= 0; ++i)
            if (c.list[i] == running && slot < 0) slot = i;
        if (slot >= 0) c.productionType = uint8_t(slot);
        else c.countdown = 0;  // the type in production was sold
    }
    markCity(c);
    rebuildMapOwnership();
    presenter().addEventMessage(sack ? kEventCitySacked : kEventCityPillaged, side, city, "", c.x, c.y);
    msgAddGold(side, s.worth);
    presenter().refreshCityScreens(city);
    if (isCurrentHumanSide(side) && playedHere(side)) {
        CityEventRecord report{};
        report.kind = int16_t(sack ? 2 : 1);
        report.city = int16_t(city);
        report.gold = int16_t(s.worth);
        report.side = int16_t(side);
        report.soldCount = int16_t(s.count);
        // Counted after the sale, so these are the names still left in the city; a sack leaves
        // none.
        for (int i = 0; i < 4; ++i)
            if (c.productionName[i][0]) ++report.keptCount;
        for (int k = 0; k < s.count; ++k) {
            report.price[k] = int16_t(s.price[k]);
            std::memcpy(report.name[k], s.name[k], sizeof report.name[k]);
        }
        presenter().openCityEventScreen(report);
    }
}

// A square the stack may land on round a city.
bool landingSquare(int side, int stackCount, int x, int y) {
    // Tests one square for the whole stack: it must lie on the map, have room, belong to no other
    // playing side and have ground the stack can land on.
    const MapCell* c = mapCellAt(x, y);
    if (!c) return false;
    int here = findArmiesAt(x, y, nullptr);
    // Armies already there must stand on the side's own square and leave room for the whole stack:
    // with a limit of 8, five present and four arriving are refused.
    if (here > 0 && (c->owner() != side || here + stackCount > stackLimitOf(side))) return false;
    if (c->owner() != side && c->owner() < kSides) return false;
    // Neutral ground is accepted, but a neutral city's square is not, as landing there would put
    // the stack inside a city it has not taken.
    if (c->owner() == kNeutralSide && c->feature() == kFeatureCity && side != kNeutralSide) return false;
    // A terrain number outside the table is given class 5, one of the refused classes, instead of
    // reading past the table.
    int cls = c->terrain() < kTerrainTypes ? gTerrainTable.type[c->terrain()].moveClass : 5;
    return cls != 1 && cls != 4 && cls != 5;
}

}  // namespace

// The name is tested for its terminator before it is used as a file name. A failed read clears the
// loader's error text, so an unknown type simply counts as worth nothing.
int readArmyFile(const char (&name)[9]) {
    ArmyTypeRecord r;
    if (!rec::nameTerminated(name) || !readNamedArmyType(name, r)) {
        clearLoadErrorText();
        return 0;
    }
    return heldPrice(r.price);
}

int getCityProductionWorth(int city) { return validCity(city) ? saleOf(g.City[city], false).worth : 0; }

int getCitySackWorth(int city) { return validCity(city) ? saleOf(g.City[city], true).worth : 0; }

void msgRazeCity(int city, int side, int) {
    if (!validCity(city) || side < 0 || side >= kSidesWithNeutral) return;
    clearMoveUndo();
    CityRecord& c = g.City[city];
    if (c.owner != side) {
        tellCurrentSide(side, kNotYourCityText);
        return;
    }
    computerPlayer().addDiplomacyCounter(kDiplomacyRazed, side, -1, 1);
    // The razing stack's hero may have been sent to raze it.
    if (side < kSides && gStackSelection[side].hero != 0)
        checkQuestEvent(kQuestOnCityLost, gStackSelection[side].hero, 0, 0, city, 1);
    // Status 0 marks a razed city. With the owner set to neutral, a later rebuilding has to find
    // its side from the armies standing there.
    c.status = 0;
    c.owner = kNeutralSide;
    markCity(c);
    rebuildMapOwnership();
    presenter().addEventMessage(kEventCityRazed, side, city, "", c.x, c.y);
    presenter().refreshCityScreens(city);
    tellRazed(side, rec::nameOf(c.name).c_str());
    if ((isCurrentHumanSide(side) && playedHere(side)) || presenter().topScreenNumber() == kMainGameScreen) {
        presenter().refreshStrategicMap();
        presenter().invalidateMainMap();
    }
    // Stored paths were worked out for the map as it was before the razing.
    clearPathRecords();
}

void msgPillageCity(int city, int side) {
    if (validCity(city) && side >= 0 && side < kSidesWithNeutral) plunder(city, side, false);
}

void msgSackCity(int city, int side) {
    if (validCity(city) && side >= 0 && side < kSidesWithNeutral) plunder(city, side, true);
}

void msgSearchSite(int site, int side) {
    if (!validSite(site) || side < 0 || side >= kSidesWithNeutral) return;
    clearMoveUndo();
    SiteRecord& s = g.Site[site];
    // State 1 is a razed site, which a paid rebuilding sets back to 0. It is written before the
    // incomes are computed, so they reflect the loss.
    s.state = 1;
    computeSideIncome();
    if (MapCell* c = mapCellAt(s.x, s.y)) c->setSiteState(true);
    presenter().addEventMessage(kEventSiteSearched, side, site, "", s.x, s.y);
    computerPlayer().addDiplomacyCounter(kDiplomacyRazed, side, -1, 1);
    tellRazed(side, rec::nameOf(s.name).c_str());
    if (isCurrentHumanSide(side) && playedHere(side)) presenter().invalidateMainMap();
    clearPathRecords();
}

void msgMoveStackToCity(int side, int city) {
    if (side < 0 || side >= kSides || !validCity(city)) return;
    StackSelection& sel = gStackSelection[side];
    int n = std::clamp<int>(sel.count, 0, 8);
    int stack[8], count = 0;
    // Copies the usable armies out of the selection, dropping ids that are free or belong to
    // another side, so the landing test counts just those that will move.
    for (int i = 0; i < n; ++i)
        if (armyInUse(sel.army[i]) && g.Army[sel.army[i]].owner() == side) stack[count++] = sel.army[i];
    if (count == 0) return;
    spendMoveToCityGrant(side);
    const CityRecord& c = g.City[city];
    int x = -1, y = -1;
    // The first square in the order of the offsets that takes the whole stack wins; the stack is
    // not split, and with no such square no army is moved.
    for (const auto& o : kPlacementOffsets)
        if (landingSquare(side, count, c.x + o[0], c.y + o[1])) {
            x = c.x + o[0];
            y = c.y + o[1];
            break;
        }
    if (x < 0) return;
    int stackMoves = sel.lowestBaseMoves;
    int waterMoves = g.ArmyType[side * kArmyTypesPerSide + kWaterMoverType].moves;
    for (int i = 0; i < count; ++i) {
        ArmyRecord& a = g.Army[stack[i]];
        a.x = int16_t(x);
        a.y = int16_t(y);
        a.destX = a.destY = -1;
        // An embarked army comes ashore: the flag is cleared and its remaining moves are rescaled
        // between the stack's base moves and those of the water mover, so it does not land with
        // moves counted on the other scale.
        if (a.flag(kEmbarkedFlag)) {
            a.setFlag(kEmbarkedFlag, false);
            a.setMovesLeft(rescaleMoves(a.movesLeft(), stackMoves, waterMoves));
        }
    }
    sel.destX = sel.destY = -1;
    // Selected again after the positions are written, led by the first army that was moved.
    selectStack(side, stack[0], false, false, false, false);
    rebuildMapOwnership();
    if (side == g.viewingSide) {
        presenter().centreMainMap(x, y);
        presenter().refreshStrategicMap();
    }
}

void msgTransferGold(int side, int other, int amount) {
    if (side < 0 || side >= kSides || other < 0 || other >= kSides || side == other) {
        xLog(0, "game: a gold pledge from side %d to side %d refused\n", side, other);
        return;
    }
    int16_t& pending = g.pendingGold[side][other];
    // Tested before the other negative amounts, because kDeliverPromise is negative too. The giver
    // paid when pledging, so delivery credits the receiver and takes nothing more from the giver.
    if (amount == kDeliverPromise) {
        // The promise as it stands when the host orders the delivery.
        const int32_t promised = std::max<int32_t>(pending, 0);
        pending = 0;
        if (promised > 0) msgAddGold(other, promised);
        return;
    }
    if (amount < 0) {
        pending = 0;
        return;
    }
    int32_t before = std::max<int32_t>(pending, 0);
    // Just the difference changes hands. Raising a pledge from 100 to 250 costs the giver 150;
    // lowering it from 250 to 40 gives 210 back, and a fall needs no gold in hand.
    int32_t rise = int32_t(amount) - before;
    if (rise > 0 && rise > g.Side[side].gold) {
        xLog(0, "game: side %d cannot pledge %d gold (holds %d)\n", side, amount, int(g.Side[side].gold));
        return;
    }
    if (rise != 0) msgAddGold(side, -rise);
    pending = int16_t(std::min<int32_t>(amount, INT16_MAX));
}
