// A small hand-built world for the world-state tests: a map whose terrain
// types are land (0), water (1), water of class 4 (2) and impassable land
// (3), and helpers that put cities, armies, heroes, items and ruins on it.
#pragma once
#include <cstring>

#include "engine/core/dice.h"
#include "engine/core/file.h"
#include "engine/net/net_session.h"
#include "game/frontend/program_hooks.h"
#include "game/rules/dispatch.h"
#include "game/rules/turn_order.h"
#include "game/state/army_table.h"
#include "game/state/move_undo.h"
#include "game/state/ruin_setup.h"
#include "game/rules/stack_selection.h"
#include "game/state/treasury.h"
#include "game/state/world_lookups.h"
#include "tests/game/scenario_test_env.h"

namespace testenv {

// The values are indexes into gTerrainTable.type and are what paint stores in a cell. The movement
// class is a separate number that SetUp puts in the table, so kPeaks is type 3 but class 5.
enum Terrain : int { kLand = 0, kWater = 1, kDeepWater = 2, kPeaks = 3 };

class World : public ScenarioFiles {
protected:
    void SetUp() override {
        ScenarioFiles::SetUp();
        resetBeside();
        gTerrainTable.typeCount = 4;
        gTerrainTable.type[kLand].moveClass = 0;
        gTerrainTable.type[kWater].moveClass = 1;
        gTerrainTable.type[kDeepWater].moveClass = 4;
        gTerrainTable.type[kPeaks].moveClass = 5;
        makeMap(16, 12);
        // The neutral side is set up like the others, and -1 means no city. addCity leaves
        // homeCity and capital alone, so a test that needs them sets them itself.
        for (int s = 0; s < kSidesWithNeutral; ++s) {
            g.Side[s].present = 1;
            g.Side[s].playing = 1;
            g.Side[s].control = 0;
            g.Side[s].homeCity = g.Side[s].capital = -1;
        }
        g.currentSide = 0;
        g.viewingSide = 0;
        // A fixed seed makes the dice fall the same way in each run.
        xSetSeed(1234);
        // One machine: every request is answered and applied inside its send.
        xNetSession.xReset();
        xNetSession.xStartSolo();
        xNetSession.receive = dispatchGameMessage;
        registerMessageHandlers();
    }
    void TearDown() override {
        resetBeside();
        xNetSession.xReset();
        ScenarioFiles::TearDown();
        xSetDataDirResolver(nullptr);  // later tests start without the game's folders
    }
    // These globals lie outside the world record g and outlive the fixture object, so they are
    // cleared both before and after a test; otherwise a selection or undo step could carry over
    // into the next one.
    static void resetBeside() {
        std::memset(gStackSelection, 0, sizeof gStackSelection);
        gTally = SideTallies{};
        clearMoveUndo();
        clearItemSetupMarks();
        gNetworkGame = 0;
        setCurrentTurn(1);
    }

    // A w x h map of land, every square stored, owners none.
    static void makeMap(int w, int h) {
        // The whole cell table is cleared, not just w x h of it, so a small map made after a
        // larger one keeps none of the old squares.
        std::memset(gMapCells, 0, sizeof gMapCells);
        setMap(w, h, 7);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) mapCellAt(x, y)->setOwner(kNoSide);
    }
    // The pointer is used without a null test, so x and y must lie on the map; paint and addCity
    // do test it.
    static MapCell& cell(int x, int y) { return *mapCellAt(x, y); }
    // Both corners are included and squares off the map are skipped: paint(0, 0, 2, 1, kWater)
    // floods 3 x 2 = 6 squares.
    static void paint(int x0, int y0, int x1, int y1, int terrain) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (MapCell* c = mapCellAt(x, y)) c->setTerrain(terrain);
    }

    // (x, y) is the upper left of the city's 2 x 2 squares. They get the city feature but no
    // owner: a test that reads owners from the map calls rebuildMapOwnership first. A level of 0
    // makes a razed city.
    static int addCity(int x, int y, int owner, int level = 1) {
        int i = g.nCity++;
        CityRecord& c = g.City[i];
        c = CityRecord{};
        c.x = int16_t(x);
        c.y = int16_t(y);
        std::snprintf(c.name, sizeof c.name, "City%d", i);
        c.status = uint8_t(level);
        c.owner = uint8_t(owner);
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                if (MapCell* m = mapCellAt(x + dx, y + dy)) m->setFeature(kFeatureCity);
        return i;
    }

    // An army of `side` at (x, y): type 0 unless given, strength 5, hits 2,
    // base moves 12.
    static int addArmy(int side, int x, int y, int type = 0) {
        // The helper writes only the army's record; the square's owner and occupied flag wait for
        // rebuildMapOwnership.
        ArmyRecord* a = allocArmy(side);
        EXPECT_NE(a, nullptr);
        a->x = int16_t(x);
        a->y = int16_t(y);
        a->setType(type);
        a->setStrength(5);
        a->setHits(2);
        a->setBaseMoves(12);
        return armyIndexOf(a);
    }
    // The caller picks the hero's index, and using one again wipes the earlier hero's record. The
    // result is the army's index, not the hero's.
    static int addHero(int side, int x, int y, int heroIndex) {
        int id = addArmy(side, x, y, kHeroArmyType);
        g.Army[id].setHeroIndex(heroIndex);
        HeroRecord& h = g.Hero[heroIndex];
        h = HeroRecord{};
        h.setInPlay(true);
        std::snprintf(h.name, sizeof h.name, "Hero%d", heroIndex);
        return id;
    }
    static int addItem(const char* shortName, int valueClass = 0) {
        int i = g.nItem++;
        ItemRecord& it = g.Item[i];
        it = ItemRecord{};
        std::snprintf(it.shortName, sizeof it.shortName, "%s", shortName);
        it.valueClass = uint8_t(valueClass);
        // Position -1, -1 is off the map: the item lies on no square until a test places it.
        it.x = it.y = -1;
        return i;
    }
    // The holder is a hero index, not the index of the hero's army. State and holder are set
    // together.
    static void giveItem(int item, int heroIndex) {
        g.Item[item].setState(kItemCarried);
        g.Item[item].holder = int16_t(heroIndex);
    }
    // An item worth `value` that hero `heroIndex` carries.
    static int addCarriedItem(const char* shortName, int value, int heroIndex) {
        const int i = addItem(shortName);
        g.Item[i].value = int16_t(value);
        giveItem(i, heroIndex);
        return i;
    }
    static int addRuin(int x, int y, const char* name) {
        int i = g.nRuin++;
        RuinRecord& r = g.Ruin[i];
        r = RuinRecord{};
        r.x = int16_t(x);
        r.y = int16_t(y);
        r.fileIndex = int16_t(i);
        std::snprintf(r.name, sizeof r.name, "%s", name);
        return i;
    }
    // The list needs at least one id, because the first becomes the leader, and no more than the
    // selection's army array can hold.
    static void select(int side, std::initializer_list<int> ids) {
        StackSelection& s = gStackSelection[side];
        s = StackSelection{};
        int n = 0;
        for (int id : ids) s.army[n++] = int16_t(id);
        s.count = int16_t(n);
        s.leader = int16_t(*ids.begin());
    }
};

}  // namespace testenv
