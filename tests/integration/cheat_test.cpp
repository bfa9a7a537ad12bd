// Phrases of the message line on a sample scenario: the gate (one machine,
// not an e-mail game, one human side playing), and what each phrase does
// for that side and no other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "engine/net/net_session.h"
#include "game/frontend/option_presets.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/cheat.h"
#include "game/rules/dispatch.h"
#include "game/rules/scenario_loader.h"
#include "game/rules/stack_selection.h"
#include "game/rules/state_digest.h"
#include "game/rules/turn_order.h"
#include "game/state/spell.h"
#include "game/state/stack_selection_record.h"
#include "tests/integration/scenario_load_fixture.h"
#include "tests/support/recording_presenter.h"

namespace {

class CheatPhrases : public loadtest::SampleLoad {
protected:
    void SetUp() override {
        SampleLoad::SetUp();
        shows.install();
    }
    void TearDown() override {
        shows.uninstall();
        SampleLoad::TearDown();
    }

    // TWINFENA with side 0 human and every other side on the computer.
    void start() {
        prepare("TWINFENA");
        resetForNewGame();
        ASSERT_TRUE(applyOptionPreset(1, g.Options));
        g.Options.byte[3] = uint8_t(g.Options.byte[3] & 0x06);
        xNetSession.xStartSolo();
        xNetSession.receive = dispatchGameMessage;
        registerMessageHandlers();
        registerSetupHandlers();
        ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
        for (int s = 0; s < kSides; ++s) {
            g.Side[s].control = s == 0 ? kControlHuman : 2;
            g.Side[s].playing = g.Side[s].present;
        }
        TurnOrder::reset();
    }

    bool type(const char* text) {
        std::strncpy(line, text, sizeof line - 1);
        return handleCheatPhrase(line);
    }

public:
    int firstArmy(int side, bool hero) const {
        for (int a = 1; a < g.nArmy; ++a)
            if (g.Army[a].inUse() && g.Army[a].owner() == side && g.Army[a].isHero() == hero) return a;
        return 0;
    }

    testenv::RecordingPresenter shows;

protected:
    char line[128] = {};
};

TEST_F(CheatPhrases, OnlyAOneMachineGameWithOneHumanSideTakesThem) {
    struct Case {
        const char* what;
        std::function<void()> set;
        bool acts;
    } const cases[] = {
        {"one human side", [] {}, true},
        {"two human sides", [] { g.Side[1].control = kControlHuman; }, false},
        {"an e-mail game", [] { g.Options.byte[3] |= 0x01; }, false},
        {"no human side playing", [] { g.Side[0].playing = 0; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        c.set();
        const int gold = g.Side[0].gold;
        const uint64_t before = computeStateDigest();
        EXPECT_EQ(type("coins in my BIG sack"), c.acts);
        EXPECT_EQ(g.Side[0].gold, c.acts ? gold + 10000 : gold);
        if (!c.acts) {
            EXPECT_EQ(computeStateDigest(), before);
            EXPECT_STREQ(line, "coins in my BIG sack") << "the line goes on as chat";
        } else {
            EXPECT_STREQ(line, "") << "a phrase is not sent on";
        }
    }
    start();
    EXPECT_FALSE(handleCheatPhrase(nullptr));
    EXPECT_FALSE(type(""));
    EXPECT_FALSE(type("Coins in my big sack!")) << "the whole line must match";
}

TEST_F(CheatPhrases, EachPhraseFavoursTheHumanSideAlone) {
    struct Case {
        const char* phrase;
        std::function<void(CheatPhrases&)> before;
        std::function<void(CheatPhrases&)> check;
    } const cases[] = {
        {"Name me Brute",
         [](CheatPhrases& t) {
             const int hero = t.firstArmy(0, true);
             if (!hero) return;
             g.Army[hero].setStrength(3);
             g.Army[hero].setHits(6);
             g.Army[hero].setBaseMoves(12);
             g.Hero[g.Army[hero].heroIndex()].effect[0].operand1 = 0;
             g.bonusLimit = 7;
         },
         [](CheatPhrases& t) {
             const int hero = t.firstArmy(0, true);
             if (!hero) return;
             EXPECT_EQ(g.Army[hero].strength(), 9);
             EXPECT_EQ(g.Army[hero].hits(), 6) << "five hits and more stay";
             EXPECT_EQ(g.Army[hero].baseMoves(), 50);
             EXPECT_GE(g.Army[hero].movesLeft(), 50);
             EXPECT_EQ(g.Hero[g.Army[hero].heroIndex()].effect[0].operand1, 7);
             const int other = t.firstArmy(0, false);
             if (other) {
                 EXPECT_LT(g.Army[other].baseMoves(), 50) << "heroes only";
             }
         }},
        {"By the red sky", [](CheatPhrases&) { g.Options.byte[2] = 0x30; },
         [](CheatPhrases&) { EXPECT_EQ(g.Options.byte[2], 0x10); }},
        {"Lift the dark fog", [](CheatPhrases&) { g.Options.byte[2] = 0x30; },
         [](CheatPhrases&) { EXPECT_EQ(g.Options.byte[2], 0x20); }},
        {"Oapi xk jro yros",
         [](CheatPhrases&) {
             g.Side[0].manaMax = 240;
             g.Side[0].mana = 10;
             g.Side[0].manaBase = 235;
             g.Side[1].mana = 10;
         },
         [](CheatPhrases&) {
             EXPECT_EQ(g.Side[0].manaMax, 250);
             EXPECT_EQ(g.Side[0].mana, 30);
             EXPECT_EQ(g.Side[0].manaBase, 250);
             EXPECT_EQ(g.Side[1].mana, 10);
         }},
        {"Hop frog hop", [](CheatPhrases&) {},
         [](CheatPhrases& t) {
             const int own = t.firstArmy(0, false), other = t.firstArmy(1, false);
             ASSERT_GT(own, 0);
             EXPECT_EQ(g.Army[own].movesLeft(), 99);
             if (other) {
                 EXPECT_NE(g.Army[other].movesLeft(), 99);
             }
         }},
        {"Silver Medal",
         [](CheatPhrases& t) {
             g.Army[t.firstArmy(0, false)].setBonus(3);
         },
         [](CheatPhrases& t) { EXPECT_EQ(g.Army[t.firstArmy(0, false)].bonus(), 4); }},
        {"Tra la la",
         [](CheatPhrases&) {
             for (int c = 0; c < g.nCity; ++c) g.City[c].countdown = 4;
         },
         [](CheatPhrases&) {
             for (int c = 0; c < g.nCity; ++c) EXPECT_EQ(g.City[c].countdown, g.City[c].owner == 0 ? 1 : 4) << c;
             for (int t = 0; t < kArmyTypesPerSide; ++t)
                 if (g.ArmyType[t].shortName[0]) {
                     EXPECT_EQ(g.ArmyType[t].buildTime, 1) << t;
                 }
         }},
        {"Gold gold gold",
         [](CheatPhrases& t) { g.Army[t.firstArmy(0, false)].setUpkeep(5); },
         [](CheatPhrases& t) {
             EXPECT_EQ(g.Army[t.firstArmy(0, false)].upkeep(), 0);
             for (int k = 0; k < kArmyTypesPerSide; ++k) EXPECT_EQ(g.ArmyType[k].price, 0);
             EXPECT_NE(g.ArmyType[kArmyTypesPerSide].price + g.ArmyType[kArmyTypesPerSide + 1].price, 0)
                 << "another side's types keep their prices";
         }},
        {"hum the melody", [](CheatPhrases&) {},
         [](CheatPhrases& t) {
             EXPECT_NE(std::find(t.shows.calls.begin(), t.shows.calls.end(), "playMusic"), t.shows.calls.end());
         }},
        {"Fire moth rise", [](CheatPhrases&) {},
         [](CheatPhrases&) {
             for (int i = 0; i < g.nSite; ++i) EXPECT_NE(g.Site[i].state, 0) << i;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phrase);
        start();
        c.before(*this);
        ASSERT_TRUE(type(c.phrase));
        c.check(*this);
    }
}

TEST_F(CheatPhrases, StudyRunesTeachesTheSelectedLeaderTheSpellNamedInItsFile) {
    start();
    SpellRecord spell{};
    ASSERT_EQ(readSpellFile("Ember", &spell), 1);
    int hero = firstArmy(0, true);
    if (!hero) GTEST_SKIP() << "no hero of side 0 in the sample";
    selectStack(0, hero, false, false, false, false);
    ASSERT_EQ(gStackSelection[0].leader, hero);
    const HeroRecord before = g.Hero[g.Army[hero].heroIndex()];

    // Lower case, the name from the 13th character on, by its record's name.
    const std::string typed = std::string("study runes ") + spell.name;
    std::string lower = typed;
    for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    ASSERT_TRUE(type(lower.c_str()));
    const HeroRecord& after = g.Hero[g.Army[hero].heroIndex()];
    bool learned = false;
    for (const EffectRecord& e : after.effect)
        learned = learned || (e.opcode == kEffectSpell && std::strcmp(e.name, "Ember") == 0);
    EXPECT_TRUE(learned);
    (void)before;

    // A name that is no spell's, or a path, teaches nothing (and is used up).
    for (const char* bad : {"Study Runes nothing-such", "Study Runes ../SPELL/Ember", "Study Runes"}) {
        SCOPED_TRACE(bad);
        const HeroRecord kept = g.Hero[g.Army[hero].heroIndex()];
        EXPECT_TRUE(type(bad));
        EXPECT_EQ(std::memcmp(&kept, &g.Hero[g.Army[hero].heroIndex()], sizeof kept), 0);
    }
}

}  // namespace
