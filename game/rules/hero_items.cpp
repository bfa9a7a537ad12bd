/*
 * Moves items between the map and heroes and judges players' requests to do so. An item's state
 * says whether its holder or its square counts, so the handlers change state and position
 * together. Both handlers clear the move undo, then bring the side's selection and the hero
 * display up to date. The square pick-up runs the pick-up handler for each item it finds, while
 * the request checks only read the game record.
 */
#include "game/rules/hero_items.h"

#include <algorithm>

#include "game/rules/stack_selection.h"
#include "game/state/army_table.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/item_lookups.h"
#include "game/state/map_file.h"
#include "game/state/move_undo.h"
#include "game/state/quests.h"
#include "game/state/side_queries.h"
#include "game/state/stack_selection_record.h"
#include "game/state/terrain_data.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kOpcodeLeads = 16;   // the item leads the hero's stack
constexpr unsigned kLedFlag = 14;  // army flag: led by a hero
constexpr int kWaterClass = 1;
constexpr int kQuestEventItemTaken = 1;

int itemTop() { return std::clamp<int>(g.nItem, 0, kItems); }
int armyTop() { return std::clamp<int>(g.nArmy, 0, kArmySlots); }

// The tests run in this order so that g.Army is read only for an army in use; the last one keeps
// the hero index inside g.Hero.
bool heroArmy(int army) { return armyInUse(army) && g.Army[army].isHero() && g.Army[army].heroIndex() < kHeroes; }
bool validItem(int item) { return item >= 0 && item < itemTop(); }

// Looks at the item's first two effects only.
bool leads(const ItemRecord& it) { return it.effect[0].opcode == kOpcodeLeads || it.effect[1].opcode == kOpcodeLeads; }

// Water an item sinks in: a square of the water class that is neither a
// bridge (a road feature) nor a site.
bool sinksAt(int x, int y) {
    const MapCell* c = mapCellAt(x, y);
    // The terrain number indexes the terrain table, so one outside it counts as no water.
    if (!c || c->terrain() >= kTerrainTypes) return false;
    return gTerrainTable.type[c->terrain()].moveClass == kWaterClass && c->feature() != kFeatureRoad && !c->siteMark();
}

// The side's selection follows the hero's new items.
void reselect(int side) {
    const StackSelection& s = gStackSelection[side];
    if (!armyInUse(s.leader)) return;
    const ArmyRecord& l = g.Army[s.leader];
    // The leader's own destination is passed back in, so the selection is worked out anew without
    // changing where the stack is headed.
    updateStackSelection(side, l.destX, l.destY);
}

}  // namespace

void msgPickUpItem(int army, int item) {
    if (!heroArmy(army) || !validItem(item)) return;
    clearMoveUndo();
    const ArmyRecord& hero = g.Army[army];
    const int side = hero.owner();
    ItemRecord& it = g.Item[item];
    // The holder is the hero record's number, not the army's; comparing it with an army index
    // would find the wrong hero.
    it.holder = int16_t(hero.heroIndex());
    it.setState(kItemCarried);
    // With -1 in both coordinates the item matches no map square.
    it.x = it.y = -1;

    if (leads(it)) {
        // Marks armies by square alone, whatever their owner or group. Slot 0 is left out, as a
        // leader of 0 means no selection.
        for (int a = 1; a < armyTop(); ++a) {
            ArmyRecord& r = g.Army[a];
            if (r.inUse() && r.x == hero.x && r.y == hero.y) r.setFlag(kLedFlag, true);
        }
        if (side == g.currentSide && gStackSelection[side].leader == army) presenter().redrawStatusPanel(true);
    }
    if (side < kSides && gStackSelection[side].leader != 0 && g.Side[side].control == kControlHuman) reselect(side);
    checkQuestEvent(kQuestEventItemTaken, army, hero.x, hero.y, item, 0);
    presenter().refreshHeroList(army);
}

void msgDropItem(int army, int item, int x, int y) {
    if (!heroArmy(army) || !validItem(item) || !mapCellAt(x, y)) return;
    clearMoveUndo();
    const ArmyRecord& hero = g.Army[army];
    const int side = hero.owner();
    ItemRecord& it = g.Item[item];
    // The holder field keeps its old value, so readers must test for kItemCarried before trusting
    // it, as dropRequestAcceptable does.
    it.setState(kItemOnMap);
    it.x = int16_t(x);
    it.y = int16_t(y);
    if (side < kSides) {
        // Only a selection standing on the hero's square can lose something by the drop, so others
        // are left alone.
        int leader = gStackSelection[side].leader;
        if (armyInUse(leader) && g.Army[leader].x == hero.x && g.Army[leader].y == hero.y) reselect(side);
    }
    if (sinksAt(x, y)) {
        // Taken off the map before the artifact drifts; driftArtifactAshore therefore gets the
        // drop square from x and y, not from the item.
        it.setState(kItemNowhere);
        it.x = it.y = -1;
        // The lookup counts sides from 1: 4 means side 3, and 0 becomes -1, an item of no side.
        int colour = getItemColourSide(item) - 1;
        if (colour >= 0 && sideInPlay(colour)) driftArtifactAshore(item, x, y);
        else presenter().playSoundCue(kDrownedItemCue, 0);
    }
    presenter().refreshHeroList(army);
}

void pickUpItemsAtSquare(int army, int x, int y) {
    if (!heroArmy(army)) return;
    const int side = g.Army[army].owner();
    for (int i = 0; i < itemTop(); ++i) {
        const ItemRecord& it = g.Item[i];
        // Taking an item changes its state, so this test does not match it again.
        if (it.state() != kItemOnMap || it.x != x || it.y != y) continue;
        msgPickUpItem(army, i);
        if (side == g.viewingSide) presenter().showItemPickedUp(army, i);
    }
}

bool itemWithinHerosReach(int army, int item) {
    if (!heroArmy(army) || !validItem(item)) return false;
    const ItemRecord& it = g.Item[item];
    if (it.state() != kItemOnMap) return false;
    const ArmyRecord& hero = g.Army[army];
    if (it.x == hero.x && it.y == hero.y) return true;
    const int city = findCityAt(hero.x, hero.y);
    // Outside a city, or in one no longer standing, only the hero's own square counts.
    if (city < 0 || g.City[city].status == 0) return false;
    const CityRecord& c = g.City[city];
    return it.x >= c.x && it.x <= c.x + 1 && it.y >= c.y && it.y <= c.y + 1;
}

bool pickUpRequestAcceptable(int army, int item, int player) {
    if (!heroArmy(army) || !sidePlayedBy(g.Army[army].owner(), player)) return false;
    return itemWithinHerosReach(army, item);
}

bool dropRequestAcceptable(int army, int item, int x, int y, int player) {
    if (!heroArmy(army) || !validItem(item) || !sidePlayedBy(g.Army[army].owner(), player)) return false;
    const ArmyRecord& hero = g.Army[army];
    const ItemRecord& it = g.Item[item];
    // All three must hold: the item is carried, by this very hero, and is dropped where he stands.
    // A hero at (5, 6) cannot drop at (5, 7).
    return it.state() == kItemCarried && it.holder == hero.heroIndex() && x == hero.x && y == hero.y;
}
