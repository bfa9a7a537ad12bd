// The rows of the hero report (own heroes, every hero the side can see, by
// level then experience) and of the army-type report (groups by value).
#include <gtest/gtest.h>

#include <vector>

#include "game/screens/hero_reports.h"
#include "game/state/world_lookups.h"
#include "tests/game/world_fixture.h"

namespace {

// Builds heroes and army types with chosen values, asks for the report rows and compares them in
// order, without drawing a screen. hero() gives each new hero the next free record, so one hero's
// level and experience do not overwrite another's, and returns the army index, which is what
// armies() reads back from the rows. The army-type test fills its own row buffer.
class HeroReportRows : public testenv::World {
protected:
    int hero(int side, int x, int y, int level, int experience) {
        const int a = addHero(side, x, y, nextHero++);
        HeroRecord& h = g.Hero[g.Army[a].heroIndex()];
        h.setLevel(level);
        h.experience = int16_t(experience);
        return a;
    }
    std::vector<int> armies(int side, bool all) {
        HeroReportRow rows[kAllHeroRows];
        const int n = listHeroReportRows(side, all, rows);
        std::vector<int> out;
        for (int i = 0; i < n; ++i) out.push_back(rows[i].army);
        return out;
    }
    int nextHero = 0;
};

TEST_F(HeroReportRows, OwnHeroesAreSixAtMostInArmyOrderBeforeTheSort) {
    std::vector<int> own;
    for (int i = 0; i < 8; ++i) own.push_back(hero(0, i, 0, 0, 10));
    hero(1, 0, 5, 3, 0);
    // Eight equal heroes leave the sort nothing to move, so the first six remain in army order.
    // The other side's level 3 hero would lead if it were let in.
    EXPECT_EQ(armies(0, false), std::vector<int>(own.begin(), own.begin() + 6));
}

TEST_F(HeroReportRows, LevelThenExperienceHighestFirstAndTiesKeepArmyOrder) {
    const int a = hero(0, 1, 1, 2, 50), b = hero(0, 2, 1, 4, 10), c = hero(0, 3, 1, 2, 90), d = hero(0, 4, 1, 2, 50);
    EXPECT_EQ(armies(0, false), (std::vector<int>{b, c, a, d}));
}

TEST_F(HeroReportRows, EveryHeroModeHidesWhatTheSideCannotSee) {
    // The two hidden heroes have the highest levels, so either would head the list if it slipped
    // through. Square (6, 6) is explored but fogged, while x = 9 lies beyond the eight explored
    // columns.
    const int own = hero(0, 1, 1, 0, 0), seen = hero(1, 5, 5, 1, 0), fogged = hero(1, 6, 6, 2, 0),
              unexplored = hero(2, 9, 9, 3, 0);
    g.Options.byte[2] = kOptionHiddenMap | kOptionFog;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 8; ++x) cell(x, y).setExploredBy(0, true);
    cell(6, 6).setFogged(true);
    EXPECT_EQ(armies(0, true), (std::vector<int>{seen, own}));
    (void)fogged, (void)unexplored;
}

TEST_F(HeroReportRows, ArmyTypeGroupsLeaveOutWhatTheSideHasNot) {
    auto type = [](int t, int strength) {
        ArmyTypeRecord& r = g.ArmyType[t];
        std::snprintf(r.shortName, sizeof r.shortName, "T%d", t);
        r.strength = uint8_t(strength);
    };
    type(0, 2), type(1, 5), type(3, 5), type(12, 4), type(9, 3), type(15, 9);
    g.nArmyType[0] = 3;
    g.nGroup3Type[0] = 1;
    g.nGroup4Type[0] = 0;  // no allies
    g.Side[0].goldFlag = 0;  // takes no mercenaries
    int16_t rows[kArmyTypeRowsMax];
    int n = listArmyTypeRows(0, rows);
    EXPECT_EQ(std::vector<int16_t>(rows, rows + n), (std::vector<int16_t>{-1, 1, 3, 0, -4, 15}));
    // Negative rows are group headings, and a group that is left out loses its heading too. With
    // both settings on, -2 and -3 appear among the unchanged rows.
    g.Side[0].goldFlag = 1;
    g.nGroup4Type[0] = 1;
    n = listArmyTypeRows(0, rows);
    EXPECT_EQ(std::vector<int16_t>(rows, rows + n), (std::vector<int16_t>{-1, 1, 3, 0, -2, 12, -3, 9, -4, 15}));
}

}  // namespace
