// Attack orders, pending battles, fighting them on every machine and
// applying a battle's result to g; the city production and vector rules a
// capture uses.
#include <algorithm>
#include <cstring>

#include "engine/core/dice.h"
#include "engine/core/text_table.h"
#include "engine/pump.h"
#include "game/state/army_creation.h"
#include "game/rules/game_stop.h"
#include "game/rules/treasury_messages.h"
#include "game/rules/battle.h"
#include "game/rules/battle_finish.h"
#include "game/rules/battle_calls.h"
#include "game/rules/production.h"
#include "game/rules/effects.h"
#include "game/state/hero_points.h"
#include "game/state/machine_context.h"
#include "game/rules/message_senders.h"
#include "game/rules/move.h"
#include "game/rules/path.h"
#include "game/state/quests.h"
#include "game/rules/spells.h"
#include "game/rules/turn_calls.h"
#include "game/state/army_table.h"
#include "game/state/best_events.h"
#include "game/state/fog.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/map_file.h"
#include "game/state/move_undo.h"
#include "game/rules/stack_selection.h"
#include "game/state/terrain_data.h"
#include "game/state/treasury.h"
#include "game/state/world_lookups.h"
#include "game/state/game_presenter.h"

namespace {

// Text numbers for `showAttackRefused`, which shows variants 0 and 1 of each: 250 when a target
// square is reserved, 249 when the side has no live army selected.
constexpr int kReservedText = 250;
constexpr int kNoStackText = 249;
constexpr int kBattleReservation = 2;
constexpr int kMainMapOverlay = 22;  // the strategic map's mode on the main screen
// City bytes +218..+221.
constexpr int kCityVectorByte = 0;     // bit 0 vectoring, bit 1 blocked
constexpr int kCityOptionA = 1;
constexpr int kCityOptionB = 2;
constexpr int kCityHumanOwner = 3;

bool validSide(int side) { return side >= 0 && side < kSides; }
// Slot 0 never counts as an army, so empty selection entries, which hold 0, drop out here before
// any table lookup.
bool liveArmy(int army) { return army > 0 && army < kArmySlots && armyInUse(army); }

// Counts only ids that still name a live army. A selection whose armies have all gone gives 0,
// which both the order and the later fight treat as nothing to attack with.
int selectionCount(int side) {
    int n = 0;
    for (int16_t id : gStackSelection[side].army)
        if (liveArmy(id)) ++n;
    return n;
}

// The squares a battle at (x, y) holds: the city's four or the one.
int battleSquares(int x, int y, int city, int16_t (*out)[2]) {
    if (city >= 0 && city < kCities) {
        // Bit 0 of q steps right and bit 1 steps down: a city at (10, 20) gives (10, 20), (11,
        // 20), (10, 21), (11, 21). The caller's array must have room for four squares.
        for (int q = 0; q < 4; ++q) {
            out[q][0] = int16_t(g.City[city].x + (q & 1));
            out[q][1] = int16_t(g.City[city].y + (q >> 1));
        }
        return 4;
    }
    out[0][0] = int16_t(x);
    out[0][1] = int16_t(y);
    return 1;
}

// One reserved quarter of a city blocks an attack on any of its squares.
bool anyReserved(int x, int y) {
    const int city = findCityAt(x, y);
    int16_t squares[4][2];
    const int n = battleSquares(x, y, city, squares);
    for (int i = 0; i < n; ++i)
        if (squareReservation(squares[i][0], squares[i][1]) != 0) return true;
    return false;
}

// A square counts as water when its terrain class is 1, unless its first
// word has bit 14 set; feature code 1 (a bridge or port) is never water.
bool isOpenWater(int x, int y) {
    const MapCell* c = mapCellAt(x, y);
    if (!c || c->feature() == 1 || ((c->ground >> 14) & 1u)) return false;
    const int t = c->terrain();
    // The type number is checked against both the loaded count and the array size before it is
    // used as an index.
    return t < gTerrainTable.typeCount && t < kTerrainTypes && gTerrainTable.type[t].moveClass == 1;
}

int shipMoves(int side) {
    return side >= 0 && side < kSidesWithNeutral ? g.ArmyType[side * kArmyTypesPerSide + 15].moves : 0;
}

}  // namespace

// Adds one to [row][plane][column]. Planes as the battle code uses them: 0 ordinary units lost, 1
// heroes, 2 allies, 3 embarked units, 4 battles won, 5 battles lost. The diagonal, where row and
// column are the same side, holds that side's own total. Indexes out of range are ignored.
void addSideTally(int row, int plane, int column) {
    if (row < 0 || row >= kSidesWithNeutral || column < 0 || column >= kSidesWithNeutral || plane < 0 || plane >= 6)
        return;
    // Heroes (1) and allies (2) lie in each other's stored planes, as the
    // record's layout and saved games hold them.
    const int stored = plane == 1 ? 2 : plane == 2 ? 1 : plane;
    int16_t& v = g.SideTally[row][stored][column];
    // The count stops at 32767 instead of wrapping to a negative number.
    if (v < 32767) ++v;
}

// The city record and its four map cells must name the same owner, so they are changed together
// here; writing only `owner` would leave the cells with the old side.
void setCityOwner(int city, int side) {
    if (city < 0 || city >= kCities || side < 0 || side >= kSidesWithNeutral) return;
    CityRecord& c = g.City[city];
    c.owner = uint8_t(side);
    for (int q = 0; q < 4; ++q)
        if (MapCell* cell = mapCellAt(c.x + (q & 1), c.y + (q >> 1))) cell->setOwner(side);
    markCity(c);
}

void msgSetCityProduction(int city, int slot) {
    if (city < 0 || city >= g.nCity || city >= kCities) return;
    CityRecord& c = g.City[city];
    // A negative slot stops production. Type 0 is also a valid slot, so the countdown tells the
    // two apart: a running production is started with at least 1.
    if (slot < 0) {
        c.productionType = 0;
        c.countdown = 0;
    } else {
        // With a list of two entries, slots 0 and 1 are accepted and 2 is refused, leaving the
        // current production as it was.
        if (slot >= 4 || slot >= c.listLength) return;
        NewArmyValues v{};
        if (!getNewArmyValues(city, c.owner, c.list[slot] & 15, v)) return;
        // The slot in the city's list is stored, not the army type found there.
        c.productionType = uint8_t(slot);
        // The countdown is one byte: a build time of 0 becomes 1, and 300 becomes 255.
        c.countdown = uint8_t(std::clamp(v.buildTime, 1, 255));
    }
    presenter().cityProductionChanged(city, false);
}

// The vectoring overview shows the current side's lines again.
static void vectorLinesChanged(int city) {
    if (presenter().topScreenNumber() == kVectorOverviewScreen && g.City[city].owner == g.currentSide)
        presenter().refreshVectorOverviewScreen();
}

void msgSetCityVector(int city, int target) {
    if (city < 0 || city >= g.nCity || city >= kCities) return;
    CityRecord& c = g.City[city];
    // Any target that is not a city of this game, such as the -1 a capture passes, ends the
    // vectoring and clears both flag bits.
    if (target < 0 || target >= g.nCity || target >= kCities) {
        c.destination = kNoCity;
        c.extra218[kCityVectorByte] = uint8_t(c.extra218[kCityVectorByte] & ~3u);
        vectorLinesChanged(city);
        return;
    }
    c.destination = uint8_t(target);
    // A new target also lifts a block: flag bits 2 (blocked only) become 1 (vectoring only).
    c.extra218[kCityVectorByte] = uint8_t((c.extra218[kCityVectorByte] | 1u) & ~2u);
    vectorLinesChanged(city);
}

// Ends the wait in `requestAttack`. Unless `keep` is set, the outcome goes back to -1, so the
// waiting caller learns that no battle took place.
void clearBattlePending(bool keep) {
    battleState().battleFlag = 0;
    if (!keep) battleState().outcome = -1;
}

// Sends the order and then blocks, pumping messages, until the battle is over. Returns the
// battle's outcome (1 is a win for the attacker), or -1 when the attack was refused or no battle
// was fought.
int requestAttack(int side, int x, int y) {
    if (!validSide(side)) return -1;
    const bool show = side == g.currentSide && g.Side[side].control == kControlHuman;
    // Earlier moves can no longer be undone once an attack is asked for, even if it is refused
    // just below.
    clearMoveUndo();
    int refused = -1;
    if (anyReserved(x, y)) refused = kReservedText;
    else if (selectionCount(side) == 0) refused = kNoStackText;
    if (refused >= 0) {
        if (show) showAttackRefused(refused);
        return -1;
    }
    // These are set before the order goes out, so that an answer handled during the send is not
    // overwritten afterwards.
    battleState().battleFlag = 1;
    battleState().battleDone = 0;
    battleState().outcome = -1;
    sendAttackOrder(side, x, y);
    // `msgBattleDone` or `clearBattlePending` drops the flag; a pending quit or a stopped game
    // also ends the loop, so a lost answer cannot hold the program here.
    while (battleState().battleFlag && !xQuitPending() && !gameStoppedApart()) {
        if (gMachine.pump) gMachine.pump();
        else xPumpMessage(0);
    }
    return battleState().outcome;
}

// Every machine notes the target, but only player 0 goes on to check the order, reserve the
// squares and queue the battle for `takePendingBattleStep`.
void msgAttackOrder(int x, int y, int side, uint32_t) {
    if (!validSide(side)) return;
    PendingBattle& p = battleState().pending[side];
    p.x = int16_t(x);
    p.y = int16_t(y);
    p.city = int16_t(findCityAt(x, y));
    if (ownPlayer() != 0) return;
    // The order is marked pending with no square before it is checked. A failed check therefore
    // still produces a step, and that step is what releases the waiting attacker.
    p.pending = 1;
    p.x = p.y = -1;
    const MapCell* cell = mapCellAt(x, y);
    // There is no battle on a square the side already owns, nor on one with neither armies nor a
    // city.
    if (!cell || cell->owner() == side || (findArmiesAt(x, y, nullptr) == 0 && findCityAt(x, y) < 0)) return;
    if (anyReserved(x, y) || selectionCount(side) == 0) return;
    p.x = int16_t(x);
    p.y = int16_t(y);
    // Either 1 or 2: a stack of five is sent as 2.
    p.count = int16_t(std::min(selectionCount(side), 2));
    int16_t squares[4][2];
    const int n = battleSquares(x, y, p.city, squares);
    // Remembers whether the reservation succeeded, so that `msgBattleDone` releases only squares
    // this battle holds.
    battleState().reserved[side] = reserveSquares(squares, n, kBattleReservation) != 0;
}

// Turns the side's queued order into one move step and uses it up, so an order is handed out once.
// Returns false and leaves `out` alone when nothing is queued.
bool takePendingBattleStep(int side, MoveStep& out) {
    if (!validSide(side) || !battleState().pending[side].pending) return false;
    PendingBattle& p = battleState().pending[side];
    out = MoveStep{};
    out.side = uint8_t(side);
    // Both coordinates are still -1 when the order failed its checks in `msgAttackOrder`.
    if (p.x < 0 && p.y < 0) {
        out.kind = kStepBattleNoSquare;
    } else {
        out.kind = kStepBattle;
        out.points = uint8_t(std::clamp<int>(p.count, 1, 2));
        out.x = p.x;
        out.y = p.y;
        out.spare = int16_t(localRandom());  // the battle's seed, drawn by the host alone
    }
    p.pending = 0;
    return true;
}

// Only the queue flags are dropped; target squares and reservations stay as they are.
void clearMoveStep() {
    for (PendingBattle& p : battleState().pending) p.pending = 0;
}

namespace {
// On the main game screen the view goes to a battle the turn's view mode
// shows to this machine's player.
void showBattleOnMap(int side, int x, int y) {
    if (x < 0 || y < 0 || presenter().topScreenNumber() != kMainGameScreen) return;
    presenter().showActionOnMap(side, x, y);
}
}  // namespace

// Runs on every machine with the same square and seed, so each one works out the same battle for
// itself. The result is already applied to g before anything is shown.
void fightPendingBattle(int side, int x, int y, uint16_t seed) {
    if (!validSide(side)) return;
    PendingBattle& p = battleState().pending[side];
    // The order was refused by the host: the attacker's wait ends with outcome -1 and no
    // BattleDone follows.
    if (x < 0 || y < 0) {
        if (side == g.currentSide) clearBattlePending(false);
        return;
    }
    // Kept for `msgBattleDone`, which works out the squares to release and the place to show from
    // these fields.
    p.x = int16_t(x);
    p.y = int16_t(y);
    p.city = int16_t(findCityAt(x, y));
    p.seed = seed;
    BattleRecord& record = battleState().record[side];
    BattleResult& result = battleState().result[side];
    if (selectionCount(side) == 0) {  // nothing left to attack with: no battle
        if (side == g.currentSide) clearBattlePending(false);
        // Player 0 alone answers here, so the squares it reserved are released although no battle
        // was fought.
        if (ownPlayer() == 0) sendBattleDone(side);
        return;
    }
    // The dice must be seeded before the battle is resolved: the machines exchange only the seed,
    // and a different dice state would give each its own result.
    xSetDiceState(DiceState{seed, false});
    buildBattleRecord(side, x, y, record);
    resetBattleUnits(record);
    resolveBattle(record, result, false, BattleDice::Shared);
    applyBattleResult(record, result);
    if (side == g.currentSide) {
        // The outcome is stored now, but `battleFlag` stays set, so `requestAttack` keeps waiting
        // until BattleDone arrives after the display.
        battleState().battleDone = 1;
        battleState().outcome = result.outcome;
        openBattleScreen(side);
        return;
    }
    // The other machines see the battle on their maps.
    presenter().redrawStrategicMap(kMainMapOverlay, -1);
    showBattleOnMap(side, x, y);
    if (battleDoneSentHere(side)) sendBattleDone(side);
}

// The last step of a battle: frees its squares, lets `requestAttack` return with the stored
// outcome, and redraws.
void msgBattleDone(int side) {
    if (!validSide(side)) return;
    PendingBattle& p = battleState().pending[side];
    if (battleState().reserved[side]) {
        int16_t squares[4][2];
        const int n = battleSquares(p.x, p.y, p.city, squares);
        releaseSquares(squares, n);
        battleState().reserved[side] = 0;
    }
    if (side == g.currentSide) battleState().battleFlag = 0;
    showBattleOnMap(side, p.x, p.y);
    if (gStackSelection[side].leader != 0) presenter().redrawStatusPanel(false);
    refreshScreen();
}

// Converts the moves left of surviving attackers between land and ship allowances. Flag 3 marks an
// embarked army; armies already in the wanted state are skipped, so their moves are not scaled
// twice.
void rescaleEmbarkedMoves(const BattleRecord& r, bool landing) {
    const int side = r.attackerSide;
    if (!validSide(side)) return;
    // Taken from the attacker's current selection, so this must run before the selection is
    // cleared or rebuilt.
    const int allowance = gStackSelection[side].lowestBaseMoves;
    const int ship = shipMoves(side);
    for (int i = 0; i < std::clamp<int>(r.attackerCount, 0, kBattleAttackers); ++i) {
        const BattleUnit& u = r.unit[i];
        if (!u.alive || !liveArmy(u.army)) continue;
        ArmyRecord& a = g.Army[u.army];
        if (landing) {
            if (!a.flag(3)) continue;
            a.setFlag(3, false);
            a.setMovesLeft(rescaleMoves(a.movesLeft(), allowance, ship));
        } else {
            if (a.flag(3)) continue;
            // Heroes with a level of effect 13 and army types of move kind 4 cross water without
            // embarking, so they keep their moves.
            if (a.isHero() ? getArmyEffect13Level(u.army) != 0 : (armyTypeOf(a) && armyTypeOf(a)->moveKind == 4))
                continue;
            a.setFlag(3, true);
            a.setMovesLeft(rescaleMoves(a.movesLeft(), ship, allowance));
        }
    }
}

// Writes a resolved battle into g. The order matters: facts about heroes and selections are
// gathered first, then losses are tallied and deleted, then the winner moves in or the attacker's
// selection is cleared, and map ownership is rebuilt last.
void applyBattleResult(BattleRecord& r, BattleResult& result) {
    const int att = r.attackerSide, def = r.defenderSide;
    if (!validSide(att) || def < 0 || def >= kSidesWithNeutral) return;
    const bool won = result.outcome == 1;
    const int city = r.city >= 0 && r.city < kCities ? r.city : -1;
    const int na = std::clamp<int>(r.attackerCount, 0, kBattleAttackers);
    const int nd = std::clamp<int>(r.defenderCount, 0, kBattleDefenders);
    addBattleReport(r, result);
    {
        int16_t squares[4][2];
        const int n = battleSquares(r.targetX, r.targetY, city, squares);
        for (int i = 0; i < n; ++i) refreshAfterSquareChange(squares[i][0], squares[i][1], won ? att : def);
    }
    // Defending heroes who lived through the battle; they get the quest checks for fallen
    // attackers and the points for a successful defence.
    int16_t defHeroes[kBattleDefenders];
    int nDefHeroes = 0;
    for (int i = 0; i < nd; ++i) {
        const BattleUnit& u = r.unit[kBattleAttackers + i];
        if (u.alive && u.type == kHeroArmyType && liveArmy(u.army)) defHeroes[nDefHeroes++] = u.army;
    }
    const StackSelection& attSel = gStackSelection[att];
    // The id is copied because the hero may fall below and the selection may change; later uses
    // that need him alive check `liveArmy` again.
    const int attHero = liveArmy(attSel.hero) && g.Army[attSel.hero].isHero() ? attSel.hero : 0;
    char heroName[17] = {};
    int heroWord = 0;
    if (attHero) {
        const HeroRecord& h = g.Hero[g.Army[attHero].heroIndex() % kHeroes];
        // Name and identity are saved before any army is deleted, since the best events and the
        // ticker still need them at the end.
        std::memcpy(heroName, h.name, sizeof h.name);
        heroWord = h.identity;
    }
    // Noted before the losses are deleted: whether the defending side had one of these armies
    // selected. The neutral side has no selection to compare.
    bool defInOwnSelection = false;
    if (validSide(def))
        for (int i = 0; i < nd; ++i)
            for (int16_t id : gStackSelection[def].army)
                if (id != 0 && id == r.unit[kBattleAttackers + i].army) defInOwnSelection = true;

    // Tally plane of a unit: 1 for heroes, 2 for types 8 to 11, 0 for the rest.
    auto plane = [](const BattleUnit& u) { return u.type == kHeroArmyType ? 1 : (u.type >= 8 && u.type <= 11 ? 2 : 0); };
    for (int i = 0; i < na; ++i) {
        BattleUnit& u = r.unit[i];
        if (!liveArmy(u.army)) continue;
        if (u.alive) {
            g.Army[u.army].setFlag(14, false);
            continue;
        }
        // Two entries for each loss: if side 2 attacks side 5 and loses a unit, [5][2] counts it
        // for the enemy and [2][2] in side 2's own total.
        addSideTally(def, plane(u), att);
        addSideTally(att, plane(u), att);
        if (u.embarked) {
            addSideTally(def, 3, att);
            addSideTally(att, 3, att);
        }
        // The defenders' heroes are checked while the fallen army is still in the table; the
        // deletion must stay after this.
        for (int k = 0; k < nDefHeroes; ++k) checkQuestEvent(9, defHeroes[k], r.targetX, r.targetY, u.army, 0);
        deleteArmy(u.army, false);
        if (attHero) checkQuestEvent(0, attHero, r.targetX, r.targetY, u.army, 0);
    }
    for (int i = 0; i < nd; ++i) {
        BattleUnit& u = r.unit[kBattleAttackers + i];
        if (!liveArmy(u.army)) continue;
        if (u.alive) {
            g.Army[u.army].setFlag(14, false);
            continue;
        }
        addSideTally(att, plane(u), def);
        addSideTally(def, plane(u), def);
        if (u.embarked) {
            addSideTally(att, 3, def);
            addSideTally(def, 3, def);
        }
        // The attackers' losses are already deleted at this point, so the hero has to be checked
        // again.
        if (attHero && liveArmy(attHero)) checkQuestEvent(2, attHero, r.targetX, r.targetY, u.army, 0);
        deleteArmy(u.army, false);
    }
    if (!won) {
        addSideTally(def, 4, att);
        addSideTally(def, 4, def);
        addSideTally(att, 5, def);
        addSideTally(att, 5, att);
        // Every surviving defending hero gets the full points; they are not shared out.
        for (int k = 0; k < nDefHeroes; ++k) addHeroPoints(defHeroes[k], gGameRules.XPForDefence);
        if (city >= 0 && def == kNeutralSide) restockNeutralCity(city);
        clearStackSelection(att);
    } else {
        addSideTally(att, 4, def);
        addSideTally(att, 4, att);
        addSideTally(def, 5, att);
        addSideTally(def, 5, def);
        // Ends as the last living hero and the last living unit in record order. That hero alone
        // gets the victory points, and that unit is used to select the stack on its new square.
        int lastHero = 0, lastUnit = 0;
        for (int i = 0; i < na; ++i) {
            const BattleUnit& u = r.unit[i];
            if (!u.alive || !liveArmy(u.army)) continue;
            ArmyRecord& a = g.Army[u.army];
            a.x = r.targetX;
            a.y = r.targetY;
            // The old destination is dropped, as the army now stands on the battle square.
            a.destX = a.destY = -1;
            lastUnit = u.army;
            if (a.isHero()) lastHero = u.army;
        }
        if (lastHero)
            addHeroPoints(lastHero, city >= 0 ? gGameRules.XPForVictoryInCity : gGameRules.XPForVictoryInOpen);
        // In the open, a target that is not water lands the stack. A water target embarks it only
        // when it came from land and its move mode is not 2; from water to water nothing changes.
        if (city < 0) {
            if (!isOpenWater(r.targetX, r.targetY)) rescaleEmbarkedMoves(r, true);
            else if (!isOpenWater(r.originX, r.originY) && attSel.moveMode != 2) rescaleEmbarkedMoves(r, false);
        } else {
            CityRecord& c = g.City[city];
            // With this option on, a captured city loses one level but never falls below 1: 3
            // becomes 2, and 1 stays 1.
            if (g.Options.byte[4] & 1) c.status = uint8_t(std::max(1, c.status - 1));
            // The loser pays the whole plunder and the winner gets half, rounded down: 51 costs
            // the defender 51 and brings the attacker 25. The neutral side neither pays nor yields
            // gold.
            if (validSide(def)) {
                msgAddGold(def, -result.plunder);
                msgAddGold(att, result.plunder / 2);
            }
            rescaleEmbarkedMoves(r, true);
            // The owner changes before the calls below, because the vector refresh compares the
            // city's owner with the current side.
            setCityOwner(city, att);
            if (g.Side[att].control == kControlHuman) c.extra218[kCityHumanOwner] = 1;
            c.extra218[kCityOptionA] = 0;
            c.extra218[kCityOptionB] = 0;
            refreshAfterCityChange(city);
            msgSetCityProduction(city, -1);
            msgSetCityVector(city, -1);
            // Cities that were sending armies here stop doing so, whichever side owns them.
            for (int k = 0; k < g.nCity && k < kCities; ++k)
                if (g.City[k].destination == city) msgSetCityVector(k, -1);
            // Uses the level after the reduction above: a city taken at level 3 with the option on
            // is now 2 and reveals a radius of 4.
            const int radius = c.status + 2;
            for (int q = 0; q < 4; ++q) {
                const int qx = c.x + (q & 1), qy = c.y + (q >> 1);
                // Fog is lifted only for the side being viewed, while the conqueror's explored
                // area grows in any case.
                if (g.viewingSide == att) clearFogAround(qx, qy, radius);
                exploreAreaForSide(qx, qy, radius, att, false);
            }
            rebuildMapOwnership();
            clearPathRecords();
            markCitySurrenderTaken(city, att);
        }
        // Selecting comes after the move and the rescaling, so the new selection is built from
        // final positions and moves.
        if (lastUnit) selectStack(att, lastUnit, false, false, false, false);
        // A city counts as a best event from three defenders, an open battle from four. The number
        // is the defenders who took part, as read from the record.
        if (city >= 0 && nd >= 3) recordBestEvent(2, att, city, heroName, r.targetX, r.targetY, heroWord);
        else if (city < 0 && nd > 3) {
            const MapCell* cell = mapCellAt(r.targetX, r.targetY);
            recordBestEvent(1, att, cell ? cell->terrain() : 0, heroName, r.targetX, r.targetY, heroWord);
        }
        // The ticker names the city taken, or the area of a battle in the open.
        const MapCell* where = mapCellAt(r.targetX, r.targetY);
        const int place = city >= 0 ? city : where ? where->area() : 0;
        presenter().addEventMessage(city >= 0 ? 2 : 1, att, place, heroName, r.targetX, r.targetY);
        awardMedalAfterBattle(r);
        if (r.allyGrant != 0) grantAllies(att, r.allyGrant, nd, r.targetX, r.targetY);
        if (attHero && liveArmy(attHero)) checkQuestEvent(5, attHero, r.targetX, r.targetY, 0, 0);
        if (defInOwnSelection) {
            msgDeselectStack(def);
            closeStackScreenIfChanged(def);
        }
    }
    // A failed attack may still have killed armies in the defender's selected stack, so that
    // selection is dropped here too.
    if (!won && defInOwnSelection) {
        msgDeselectStack(def);
        closeStackScreenIfChanged(def);
    }
    // Covers every outcome, including lost attacks and battles in the open, which do not pass
    // through the rebuild in the city branch.
    rebuildMapOwnership();
}
