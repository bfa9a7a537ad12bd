/*
 * Carries a hero's ruin search from the player's order to its effects on the game. searchRuin
 * notes the ruin in g_pendingRuin, and requestRuinSearch sends only who searches where.
 * answerRuinSearch rolls the outcome from the answering machine's own tables, and
 * msgSearchRuinResult applies the decided record through heroLost or heroWon. The pending ruin
 * tells the machine that asked from the others: the search dialog opens where it matches the
 * result. ruinSearchRefusal must pass before answerRuinSearch, since the roll indexes the tables
 * with the request's numbers.
 */
#include "game/rules/ruin_search.h"

#include <algorithm>
#include <cstring>

#include "engine/core/debug_log.h"
#include "engine/core/text_table.h"
#include "game/rules/battle.h"
#include "game/rules/effects.h"
#include "game/rules/hero_items.h"
#include "game/rules/message_senders.h"
#include "game/rules/sage.h"
#include "game/rules/stack_selection.h"
#include "game/rules/treasury_messages.h"
#include "game/state/army_creation.h"
#include "game/state/army_table.h"
#include "game/state/best_events.h"
#include "game/state/data_dir.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/hero.h"
#include "game/state/hero_points.h"
#include "game/state/item.h"
#include "game/state/machine_context.h"
#include "game/state/map_cell.h"
#include "game/state/map_file.h"
#include "game/state/quests.h"
#include "game/state/record_io.h"
#include "game/state/side_queries.h"
#include "game/state/stack_selection_record.h"
#include "game/state/turn_order_record.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kEmptySelectionText = 249;
constexpr int kQuestEventRuinSearched = 7;
constexpr int kLostHeroPlane = 1;
constexpr int kFirstAllyType = 8;
constexpr int kLastAllyType = 11;
constexpr int kLastEffectOpcode = 60;
// Event kinds of the searches' best events and event messages.
constexpr int kEventRuinMana = 5;
constexpr int kEventRuinGold = 6;
constexpr int kEventRuinSage = 7;
constexpr int kEventRuinAllies = 8;
constexpr int kEventRuinItem = 9;

// The ruin searchRuin asked about on this machine, -1 for none. requestRuinSearch called by itself
// leaves it alone, so such a search gets its result without a dialog.
int g_pendingRuin = -1;

// The ruins in use, cut to the table's room, so that an index below it can be used on g.Ruin.
int searchRuinTop() { return std::clamp<int>(g.nRuin, 0, kRuins); }
bool searchableRuinIndex(int ruin) { return ruin >= 0 && ruin < searchRuinTop(); }

bool searchingHero(int army) {
    return armyInUse(army) && g.Army[army].isHero() && g.Army[army].heroIndex() < kHeroes;
}

int rollSearchDice(const RuleDice& d) { return localRoll(d.count, d.sides, d.base); }

// Armies of the hero's side on the ruin's square, the hero among them.
int armiesOnSquare(int side, int x, int y) {
    int n = 0;
    for (int a = 1; a < std::clamp<int>(g.nArmy, 0, kArmySlots); ++a)
        if (armyInUse(a) && g.Army[a].owner() == side && g.Army[a].x == x && g.Army[a].y == y) ++n;
    return n;
}

// The event list's row names the hero who searched.
void reportSearchEvent(int kind, int side, int second, const RuinRecord& ruin, int amount, int army) {
    recordBestEvent(kind, side, second, "", ruin.x, ruin.y, amount);
    // The name stays empty when the army's hero index lies outside the hero table.
    const int hero = g.Army[army].heroIndex();
    const std::string name = hero >= 0 && hero < kHeroes ? rec::nameOf(g.Hero[hero].name) : std::string();
    presenter().addEventMessage(kind, side, second, name.c_str(), ruin.x, ruin.y);
}

void heroLost(const RuinSearchRecord& r, int side) {
    deleteArmy(r.army, false);
    addSideTally(side, kLostHeroPlane, side);
    rebuildMapOwnership();
    if (g.Side[side].control != -1 || side == g.viewingSide) presenter().invalidateMainMap();
}

void heroWon(const RuinSearchRecord& r, int side) {
    RuinRecord& ruin = g.Ruin[r.ruin];
    // Marked in the table and on the map square before any reward is given. The table's mark is
    // what makes msgSearchRuinResult turn down a second result for the same ruin.
    ruin.searched = 1;
    if (MapCell* c = mapCellAt(ruin.x, ruin.y)) c->data = MapCell::RuinSearched::put(c->data, true);
    addHeroPoints(r.army, gGameRules.XPForSearching);
    checkQuestEvent(kQuestEventRuinSearched, r.army, ruin.x, ruin.y, r.ruin, 0);
    if (!armyInUse(r.army)) return;  // a finished quest may have taken the hero away
    switch (r.kind) {
        case kRuinGold:
            msgAddGold(side, r.amount);
            reportSearchEvent(kEventRuinGold, side, r.amount, ruin, r.amount, r.army);
            break;
        case kRuinMana:
            msgAddMana(side, r.amount, true);
            reportSearchEvent(kEventRuinMana, side, r.amount, ruin, r.amount, r.army);
            break;
        case kRuinItem:
            reportSearchEvent(kEventRuinItem, side, r.itemOrType, ruin, r.itemOrType, r.army);
            msgPickUpItem(r.army, r.itemOrType);
            break;
        case kRuinAllies:
            createArmy(side, ruin.x, ruin.y, r.itemOrType, r.amount, false, true);
            // If the side has a stack selected, the selection is made again from the searching
            // hero once the allies have been created on the ruin's square.
            if (gStackSelection[side].leader) selectStack(side, r.army, false, false, false, false);
            reportSearchEvent(kEventRuinAllies, side, r.amount, ruin, r.amount, r.army);
            break;
        case kRuinReward:
            // An effect the army cannot be given is dropped; the ruin still counts as searched and
            // the hero keeps the points.
            if (canGiveEffect(r.army, r.effect, 0)) applyEffectToArmy(r.army, r.effect);
            break;
        case kRuinSage:
            reportSearchEvent(kEventRuinSage, side, 0, ruin, 0, r.army);
            // Every machine keeps the visit; the side's choice is checked
            // against it. A human side chooses on the machine that searched
            // (the sage follows the search dialog there), a computer side on
            // the host.
            recordSageVisit(side, r.army, r.ruin, r.amount);
            if (g.Side[side].control == kControlHuman) {
                if (g_pendingRuin == r.ruin) presenter().openSageScreen(r.army, r.ruin);
            } else if (ownPlayer() == 0) {
                takeComputerSageReward(r.army, r.ruin, r.amount);
            }
            break;
        default: break;
    }
}

}  // namespace

int pendingRuinSearch() { return g_pendingRuin; }
void clearPendingRuinSearch() { g_pendingRuin = -1; }

// Decides a search without changing the game: the outcome goes into `out` alone. The indices must
// have been checked already, as both tables are read with them directly.
void rollRuinSearch(int ruin, int army, RuinSearchRecord& out) {
    // Cleared first because each outcome fills only its own fields, and the whole record is later
    // copied out as bytes.
    std::memset(&out, 0, sizeof out);
    const GameRules& rules = gGameRules;
    const RuinRecord& r = g.Ruin[ruin];
    int chance = currentTurn() < rules.EarlyBaseSuccessTurn ? rules.EarlyBaseSuccessChance : rules.BaseSuccessChance;
    out.ruin = int16_t(ruin);
    out.army = int16_t(army);
    out.hero = int16_t(g.Army[army].heroIndex());
    if (r.guardian < 0 || r.guardian >= kRuinKinds) {
        // The roll runs from 1 to 100 and loses only above the chance, so a ruin without a valid
        // guardian is always won.
        chance = 100;
    } else {
        ArmyStrengthInfo info{};
        fillArmyStrengthInfo(army, true, info);
        int side = g.Army[army].owner();
        // Each point of advantage is worth 5 percent. With a base chance of 50, strength 6, the
        // hero and one companion on the square and a guardian of strength 5, the chance is 50 + (6
        // + 2 - 5) * 5 = 65: a roll of 65 still wins and 66 loses.
        chance += (info.strength + armiesOnSquare(side, r.x, r.y) - g.guardian[r.guardian].strength) * 5;
    }
    if (chance < localRoll(1, 100, 0)) {
        out.lost = 1;
        // A lost search leaves the kind, amount and reward at zero.
        return;
    }
    // Hidden ruins roll their gold, mana and allies on the A-grade dice.
    const bool aGrade = r.hidden != 0;
    out.kind = r.content;
    switch (r.content) {
        case kRuinGold: out.amount = int16_t(rollSearchDice(aGrade ? rules.RuinGoldAGrade : rules.RuinGoldNormal)); break;
        case kRuinMana:
            out.itemOrType = r.itemOrAllies;
            out.amount = int16_t(rollSearchDice(aGrade ? rules.RuinManaAGrade : rules.RuinManaNormal));
            break;
        case kRuinItem: out.itemOrType = r.itemOrAllies; break;
        case kRuinAllies: {
            int side = g.Army[army].owner();
            int types = std::clamp<int>(g.nGroup4Type[side], 0, 4);
            // A side without ally types finds nothing. Leaving here also protects the clamp below,
            // whose upper bound would be 7, under its lower bound of 8.
            if (types == 0) {
                out.kind = kRuinNothing;
                break;
            }
            // Limits the ruin's stored type to those the side has: with 2 types the range is 8 to
            // 9, so a stored 11 becomes 9.
            out.itemOrType = int16_t(std::clamp<int>(r.itemOrAllies, kFirstAllyType, 7 + types));
            out.amount = int16_t(rollSearchDice(aGrade ? rules.RuinAlliesAGrade : rules.RuinAlliesNormal));
            break;
        }
        case kRuinReward:
            std::memcpy(out.rewardName, r.rewardName, sizeof r.rewardName);  // the 10th byte stays NUL
            std::memcpy(&out.effect, r.rewardValue, sizeof out.effect);
            break;
        case kRuinSage: out.amount = int16_t(rollSearchDice(rules.RuinSageGemValue)); break;
        // Content of an unknown kind becomes an empty find; the ruin is still won and marked as
        // searched.
        default: out.kind = kRuinNothing; break;
    }
    // Dice with a negative base could end below zero, and ruinSearchFits turns down a negative
    // amount.
    out.amount = std::max<int16_t>(out.amount, 0);
}

// Null when the player may make this search, else the reason. The order matters: the ruin and army
// indices are proved before their records are read.
const char* ruinSearchRefusal(const RuinSearchRecord& r, int player) {
    if (!searchableRuinIndex(r.ruin)) return "a ruin outside the table";
    const RuinRecord& ruin = g.Ruin[r.ruin];
    if (ruin.searched) return "a ruin already searched";
    if (!searchingHero(r.army)) return "an army that is not a hero";
    const ArmyRecord& a = g.Army[r.army];
    int side = a.owner();
    if (!sidePlayedBy(side, player)) return "a hero of a side another player plays";
    if (a.x != ruin.x || a.y != ruin.y) return "a hero away from the ruin";
    if (a.heroIndex() != r.hero) return "a hero record that is not the army's";
    // knownBy holds a bit for each side: side 3 needs the bit of value 8.
    if (ruin.hidden && !(ruin.knownBy & (1u << side))) return "a hidden ruin the side does not know";
    return nullptr;
}

void answerRuinSearch(const uint8_t* request, uint8_t* answer) {
    RuinSearchRecord asked;
    std::memcpy(&asked, request, sizeof asked);
    RuinSearchRecord decided;
    // Only the ruin and the army are taken from the request; the hero, the outcome and the reward
    // are all worked out afresh.
    rollRuinSearch(asked.ruin, asked.army, decided);
    std::memcpy(answer, &decided, sizeof decided);
}

// Checks a record by itself, against fixed table sizes and not the state of the game.
// msgSearchRuinResult makes the checks that depend on the current tables.
bool ruinSearchFits(const RuinSearchRecord& r) {
    if (r.ruin < 0 || r.ruin >= kRuins || r.army < 0 || r.army >= kArmySlots || r.hero < 0 || r.hero >= kHeroes)
        return false;
    if (r.lost > 1 || r.kind < 0 || r.kind > kRuinSage || r.amount < 0) return false;
    if (r.kind == kRuinItem && (r.itemOrType < 0 || r.itemOrType >= kItems)) return false;
    if (r.kind == kRuinAllies && (r.itemOrType < kFirstAllyType || r.itemOrType > kLastAllyType)) return false;
    if (r.kind == kRuinReward) {
        // The terminating NUL is looked for first, so that the name is known to end within its
        // field before it is read as a string.
        if (!std::memchr(r.rewardName, 0, sizeof r.rewardName) || !isPlainName(r.rewardName)) return false;
        if (r.effect.opcode < 0 || r.effect.opcode > kLastEffectOpcode) return false;
    }
    return true;
}

void msgSearchRuinResult(const RuinSearchRecord& r) {
    // The host decided on a state every machine shares; a record that no
    // longer fits it changes nothing.
    if (!searchableRuinIndex(r.ruin) || g.Ruin[r.ruin].searched || !searchingHero(r.army) || g.Army[r.army].heroIndex() != r.hero) {
        xLog(0, "game: a ruin search result for ruin %d and army %d refused\n", r.ruin, r.army);
        // A refused result also ends the wait, or pendingRuinSearch would go on reporting a search
        // that is over.
        if (g_pendingRuin == r.ruin) g_pendingRuin = -1;
        return;
    }
    // The table may hold fewer items than it has room for, so an index below kItems can still name
    // no item of this game.
    if (r.kind == kRuinItem && r.itemOrType >= std::clamp<int>(g.nItem, 0, kItems)) {
        xLog(0, "game: a ruin search result with item %d refused\n", r.itemOrType);
        if (g_pendingRuin == r.ruin) g_pendingRuin = -1;
        return;
    }
    // Read before the outcome is applied, because heroLost deletes the army.
    int side = g.Army[r.army].owner();
    const bool mine = g_pendingRuin == r.ruin;
    if (mine) presenter().openRuinSearchScreen(r);
    if (r.lost) heroLost(r, side);
    else heroWon(r, side);
    // Cleared last, because heroWon compares it with the ruin to decide whether the sage screen
    // opens on this machine.
    if (mine) g_pendingRuin = -1;
}

// Sends a request for the current side's selected hero, who must stand on the unsearched ruin.
// False means that nothing was sent.
bool requestRuinSearch(int ruin) {
    int side = g.currentSide;
    if (side < 0 || side >= kSides || !searchableRuinIndex(ruin)) return false;
    const StackSelection& sel = gStackSelection[side];
    if (!searchingHero(sel.hero)) return false;
    const ArmyRecord& hero = g.Army[sel.hero];
    const RuinRecord& r = g.Ruin[ruin];
    if (r.searched || hero.x != r.x || hero.y != r.y) return false;
    RuinSearchRecord asked{};  // the host decides everything else
    asked.ruin = int16_t(ruin);
    asked.army = sel.hero;
    asked.hero = int16_t(hero.heroIndex());
    sendRequestSearchRuin(&asked);
    return true;
}

void searchRuin() {
    int side = g.currentSide;
    if (side < 0 || side >= kSides) return;
    const StackSelection& sel = gStackSelection[side];
    if (!armyInUse(sel.leader)) {
        // Durations in tenths of a second.
        presenter().addStatusMessage(xTextTable.xGetText(kEmptySelectionText, 0), 25);
        presenter().addStatusMessage(xTextTable.xGetText(kEmptySelectionText, 1), 30);
        return;
    }
    if (!searchingHero(sel.hero)) return;
    // The selection's leader gives the square to look on, while the hero of the selection is the
    // one who searches; requestRuinSearch checks that the hero stands there too.
    const ArmyRecord& leader = g.Army[sel.leader];
    int ruin = findRuinAt(leader.x, leader.y);
    // No ruin on the square, or one already searched, ends the order without a message.
    if (!searchableRuinIndex(ruin) || g.Ruin[ruin].searched) return;
    // Set before the request goes out, so that a result handled during the send already finds it;
    // taken back if nothing was sent.
    g_pendingRuin = ruin;
    if (!requestRuinSearch(ruin)) g_pendingRuin = -1;
}
