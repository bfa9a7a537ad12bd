// Quest generation at each level: targets by distance, relation, strength
// and kind, the try limit, exclusions and the 256-target cap. The local
// generator is seeded, so each case is one fixed game.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "game/state/map_file.h"
#include "tests/game/quest_fixture.h"

namespace {

using testenv::QuestWorld;

// Puts chosen targets on an otherwise bare map and asks generateQuest for one kind at one level,
// with the other kinds excluded, so a refusal means that this kind found nothing to aim at. The
// first two tests are tables of cases fed to runCases, which strips the world, lets the case build
// its own and compares the record with the target it expects. The hero stands at (2, 2) and many
// targets lie on row 2, so their distance is x - 2. The remaining tests cover the cap on collected
// targets and the refusals that come before any search.
class QuestGeneration : public QuestWorld {};

// What place returns follows the kind: a city, ruin, site or item index, a hero's army for kind
// 11, an army type for kind 12, and 0 for kinds 3 and 5. The amount is compared when amountHi is
// not 0.
struct Case {
    const char* what;
    int level;
    int kind;
    std::function<int()> place;  // the world; the expected target, or -1 for no quest
    int amountLo = 0, amountHi = 0;
};

// The cases share one world, so whatever a case can change has to be put back here. The values in
// gGameRules are left alone, which lets a caller set a difficulty for a whole table.
void runCases(const std::vector<Case>& cases, int hero) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A world without targets but the hero.
        g.nCity = g.nRuin = g.nSite = g.nItem = 0;
        // Armies are freed one by one and not by resetting the count, because the hero's own slot
        // must stay valid.
        for (int a = 1; a < g.nArmy; ++a)
            if (a != hero) g.Army[a].setInUse(false);
        // Cases add bits to this byte for razing or ruin knowledge, and write relations and
        // proposals with side 2 and the neutrals; left in place, they would open targets to the
        // cases that follow.
        g.Options.byte[7] = 0x40;
        for (int k = 0; k < kSides; ++k) g.Diplomacy[k] = DiplomacyRecord{};
        QuestWorld::setRelation(0, 1, 2);
        // Ownership is rebuilt after place, since that is where the cities are added.
        const int want = c.place();
        rebuildMapOwnership();
        QuestRecord q{};
        const bool made = QuestWorld::generateOnly(hero, c.level, c.kind, &q);
        EXPECT_EQ(made, want >= 0);
        // A refused quest leaves nothing in the record to compare.
        if (!made || want < 0) continue;
        EXPECT_EQ(q.kind, c.kind);
        EXPECT_EQ(q.target, want);
        EXPECT_EQ(q.active, 1);
        EXPECT_EQ(q.heroArmy, hero);
        EXPECT_EQ(q.level, c.level);
        EXPECT_EQ(q.count, 0);
        if (c.amountHi) {
            EXPECT_GE(q.amount, c.amountLo);
            EXPECT_LE(q.amount, c.amountHi);
        }
    }
}

TEST_F(QuestGeneration, LevelZero) {
    // The bit 0x01 in knownBy is side 0's, the side of the hero.
    auto ruin = [](int x, bool searched, bool known) {
        int r = addRuin(x, 2, "R");
        g.Ruin[r].searched = searched;
        g.Ruin[r].knownBy = known ? 0x01 : 0;
        return r;
    };
    // At difficulty 0 a ruin has to lie 2 to 14 away, so x = 12 gives 10 and fits, x = 17 gives 15
    // and x = 3 gives 1, both outside. The city added at (1, 1) also covers (2, 2), which puts the
    // hero inside it. In the kind 7 cases one defender is accepted and two are too many.
    std::vector<Case> cases = {
        {"own city at 20", 0, 1, [] { return addCity(22, 2, 0); }},
        {"own city at 40: too far", 0, 1, [] { addCity(42, 2, 0); return -1; }},
        {"the city the hero stands in is not a target", 0, 1, [] { addCity(1, 1, 0); return -1; }},
        {"gold 201..600", 0, 3, [] { return 0; }, 201, 600},
        {"a known ruin at 10", 0, 4, [&] { return ruin(12, false, true); }},
        {"a searched ruin", 0, 4, [&] { ruin(12, true, true); return -1; }},
        {"a ruin at 15: too far", 0, 4, [&] { ruin(17, false, true); return -1; }},
        {"a ruin the side does not know, with ruin knowledge",
         0, 4, [&] { g.Options.byte[7] |= 0x10; ruin(12, false, false); return -1; }},
        {"a ruin at 1: too near", 0, 4, [&] { ruin(3, false, true); return -1; }},
        {"an enemy city at war", 0, 2, [] { return addCity(12, 2, 1); }},
        {"a city of a side at peace", 0, 2, [] { addCity(12, 2, 2); return -1; }},
        {"a city of a side proposed war", 0, 2, [] { g.Diplomacy[0].proposal[2] = 2; return addCity(12, 2, 2); }},
        {"a neutral city while at war with the neutrals",
         0, 2, [] { g.Diplomacy[0].state[8] = 2; int c = addCity(12, 2, kNeutralSide); return c; }},
        {"an enemy army of type 3: its type", 0, 12, [] { addArmy(1, 10, 10, 3); return 3; }},
        {"an enemy army of type 9 is no target", 0, 12, [] { addArmy(1, 10, 10, 9); return -1; }},
        {"a neutral army never", 0, 12, [] { g.Diplomacy[0].state[8] = 2; addArmy(kNeutralSide, 10, 10, 3);
                                             return -1; }},
        {"a site at 10", 0, 6, [] { int s = g.nSite++; g.Site[s] = SiteRecord{}; g.Site[s].x = 12; g.Site[s].y = 2;
                                    return s; }},
        {"a standing enemy city held by one army", 0, 7, [] { int c = addCity(10, 2, 1); addArmy(1, 10, 2); return c; }},
        {"held by two: too strong", 0, 7, [] { addCity(10, 2, 1); addArmy(1, 10, 2); addArmy(1, 11, 3); return -1; }},
        {"a razed city does not stand", 0, 7, [] { int c = addCity(10, 2, 1); g.City[c].status = 0; return -1; }},
        {"kind 8 without razing", 0, 8, [] { addCity(10, 2, 1); return -1; }},
        {"kind 8 with razing", 0, 8, [] { g.Options.byte[7] |= 0x02; return addCity(10, 2, 1); }},
    };
    runCases(cases, hero);
    // Distances grow with QuestDifficulty: D = 2 asks 8..20 of a ruin.
    gGameRules.QuestDifficulty = 2;
    // Difficulty 2 moves both ends of the ruin's range up by 6, from 2..14 to 8..20. A ruin 6
    // away, which would fit at difficulty 0, is now too near, and one at exactly 20 is still
    // taken.
    std::vector<Case> scaled = {
        {"D 2: a ruin at 10", 0, 4, [&] { return ruin(12, false, true); }},
        {"D 2: a ruin at 6 is too near", 0, 4, [&] { ruin(8, false, true); return -1; }},
        {"D 2: a ruin at 20", 0, 4, [&] { return ruin(22, false, true); }},
        {"D 2: a held city of strength 3", 0, 7, [] { int c = addCity(10, 2, 1);
                                                      // The three armies stand on (10, 2), (11, 2) and
                                                      // (10, 3), all inside the city, so each adds to its
                                                      // strength.
                                                      for (int i = 0; i < 3; ++i) addArmy(1, 10 + i % 2, 2 + i / 2);
                                                      return c; }},
    };
    runCases(scaled, hero);
}

TEST_F(QuestGeneration, LevelsOneAndTwo) {
    // The meaning of holder depends on the state: a ruin's index for kItemInRuin, but for
    // kItemCarried the hero's number, the 7 given to addHero, and not the index of the army it
    // returns.
    auto item = [](int state, int holder, int valueClass) {
        int i = addItem("Orb", valueClass);
        g.Item[i].setState(unsigned(state));
        g.Item[i].holder = int16_t(holder);
        return i;
    };
    // Kind 5 needs enough enemy armies on the map to supply its amount. At level 1 that is 11 to
    // 20, so a row of 10 gives no quest and a row of 20 does; at level 2 it is 21 to 40, met by a
    // row of 40. Levels 3 and 4 repeat cases of levels 0 and 1.
    std::vector<Case> cases = {
        {"a strong-enough enemy city at 10 (strength at most 2)",
         1, 7, [] { int c = addCity(12, 2, 1); addArmy(1, 12, 2); addArmy(1, 13, 2); return c; }},
        {"gold 601..1200", 1, 3, [] { return 0; }, 601, 1200},
        {"kind 5 with too few armies on the map", 1, 5, [] { armyRow(1, 10, 10, 10); return -1; }},
        {"kind 5 with enough", 1, 5, [] { armyRow(1, 10, 10, 20); return 0; }, 11, 20},
        {"kind 5 against a side at peace", 1, 5, [] { armyRow(2, 10, 10, 20); return -1; }},
        {"an item in a ruin at 10", 1, 9, [&] { int r = addRuin(12, 2, "R"); return item(kItemInRuin, r, 2); }},
        {"a valuable item in a ruin", 1, 9, [&] { int r = addRuin(12, 2, "R"); item(kItemInRuin, r, 3); return -1; }},
        {"an unsearched site at 20, razing on",
         1, 10, [] { g.Options.byte[7] |= 0x04; int s = g.nSite++; g.Site[s] = SiteRecord{}; g.Site[s].x = 22;
                     g.Site[s].y = 2; return s; }},
        {"an enemy hero at 10", 1, 11, [] { return addHero(1, 12, 2, 7); }},
        {"level 2: a far strong city", 2, 7, [] { int c = addCity(30, 2, 1); addArmy(1, 30, 2); addArmy(1, 31, 2);
                                                 return c; }},
        {"level 2: a near city is too near", 2, 7, [] { addCity(12, 2, 1); addArmy(1, 12, 2); addArmy(1, 13, 2);
                                                       return -1; }},
        {"level 2: an item an enemy hero carries far away",
         2, 9, [&] { addHero(1, 20, 2, 7); return item(kItemCarried, 7, 0); }},
        {"level 2: kind 12 finds no army type", 2, 12, [] { armyRow(1, 20, 10, 8, 9); return -1; }},
        {"level 2: an enemy hero of level 3 at 20",
         2, 11, [] { int a = addHero(1, 22, 2, 7); g.Hero[7].first = uint8_t((g.Hero[7].first & 0xF0) | 3);
                     return a; }},
        {"level 2: an enemy hero of level 2", 2, 11, [] { addHero(1, 22, 2, 7); return -1; }},
        {"level 2: kind 5 of 21..40 armies", 2, 5, [] { armyRow(1, 10, 20, 40); return 0; }, 21, 40},
        {"level 3: an own city as at level 0", 3, 1, [] { return addCity(22, 2, 0); }},
        {"level 4: a city as at level 1", 4, 7, [] { return addCity(12, 2, 1); }},
        {"level 5: any far enemy hero", 5, 11, [] { return addHero(1, 22, 2, 7); }},
    };
    runCases(cases, hero);
}

TEST_F(QuestGeneration, TheArmySearchCollectsAtMost256Targets) {
    // 256 armies of type 1 first, then armies of type 2, all in reach: only
    // type 1 is ever drawn.
    for (int i = 0; i < 256; ++i) addArmy(1, 3 + i % 8, 3 + (i / 8) % 8, 1);
    for (int i = 0; i < 40; ++i) addArmy(1, 11 + i % 4, 3 + i / 4, 2);
    std::set<int> types;
    // One draw would prove little. Without the cap 40 of 296 targets would be of type 2, roughly
    // one in seven, so 40 seeds make it very unlikely that none turns up by chance.
    for (int seed = 1; seed <= 40; ++seed) {
        setLocalSeed(uint16_t(seed * 977));
        QuestRecord q{};
        ASSERT_TRUE(generateOnly(hero, 0, 12, &q));
        types.insert(q.target);
    }
    EXPECT_EQ(types, std::set<int>{1});
}

TEST_F(QuestGeneration, RefusesWhatMayNotHaveAQuest) {
    // An enemy city 10 away gives the hero something to aim at, so the refusals below come from
    // the rule under test and not from an empty map.
    addCity(12, 2, 1);
    QuestRecord q{};
    EXPECT_TRUE(generateQuest(hero, 0, nullptr, nullptr, 0)) << "a null record only tests";
    const int16_t everything[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_FALSE(generateQuest(hero, 0, &q, everything, 12)) << "every kind excluded: 100 failed tries";
    EXPECT_EQ(q.active, 0) << "nothing written";
    int soldier = addArmy(0, 3, 3);
    EXPECT_FALSE(generateQuest(soldier, 0, &q, nullptr, 0)) << "not a hero";
    g.currentSide = 1;
    EXPECT_FALSE(generateQuest(hero, 0, &q, nullptr, 0)) << "not the current side's";
    // The side is put back before the next check, or that one would be refused for the wrong
    // reason.
    g.currentSide = 0;
    gGameRules.EasyQuests = 0;
    // Level 3 falls under the easy rule, while level 1 on the next line does not and still gets
    // its quest.
    EXPECT_FALSE(generateQuest(hero, 3, &q, nullptr, 0)) << "the easy rule is off";
    EXPECT_TRUE(generateQuest(hero, 1, &q, nullptr, 0));
    // The calls above filled the local record and not the side's, so the active quest has to be
    // set by hand.
    g.Quest[0].active = 1;
    EXPECT_FALSE(generateQuest(hero, 1, &q, nullptr, 0)) << "the side has a quest";
    EXPECT_FALSE(generateQuest(hero, 6, &q, nullptr, 0));
}

}  // namespace
