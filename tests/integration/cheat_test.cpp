// Phrases of the message line on a sample scenario: the gate (one machine,
// not an e-mail game, one human side playing), and what each phrase does
// for that side and no other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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

// Every phrase as a player would type it (the spell phrase with a spell).
const char* const kEveryPhrase[] = {
    "Coins in my big sack", "Name me Brute",        "So sleepy",        "By the red sky",   "Lift the dark fog",
    "None shall pass today", "Oapi xk jro yros",    "Hop frog hop",     "Wyvern dash",      "Tjanv ev czr nltce",
    "Silver Medal",          "Archery Contest",     "Tra la la",        "Gold gold gold",   "Vewf ry hkl ybgc",
    "Khok srt f hdt",        "Slow going for snail", "Hum the melody",  "Study Runes Ember", "Fire moth rise",
};

// Counts by owner alone, so the result changes as soon as a phrase hands cities over. The loop
// starts at city 0, unlike the army loops, which start at 1.
int citiesOf(int side) {
    int n = 0;
    for (int c = 0; c < g.nCity; ++c) n += g.City[c].owner == side;
    return n;
}

// Army 0 is left out, since index 0 stands for "no army" in this fixture. The owner of a record is
// looked at only once inUse() holds, so a disbanded army of another side does not count as one
// still standing.
int armiesNotOf(int side) {
    int n = 0;
    for (int a = 1; a < g.nArmy; ++a) n += g.Army[a].inUse() && g.Army[a].owner() != side;
    return n;
}

// Runs phrases against a loaded sample scenario. A test calls start() for a fresh game, sets the
// few values it cares about, sends a phrase through type(), then reads the global state, line, or
// the calls recorded in shows. SetUp loads no game, so a test must call start() first.
class CheatPhrases : public loadtest::SampleLoad {
protected:
    void SetUp() override {
        SampleLoad::SetUp();
        shows.install();
    }
    // Undoes SetUp in reverse order: the presenter is taken out before the base fixture goes down.
    void TearDown() override {
        shows.uninstall();
        SampleLoad::TearDown();
    }

    // TWINFENA with side 0 human and every other side on the computer.
    void start() {
        // Can be called many times in one test. The loops below call it for each case so that no
        // phrase sees what an earlier one left in the game state.
        prepare("TWINFENA");
        resetForNewGame();
        ASSERT_TRUE(applyOptionPreset(1, g.Options));
        // Keeps bits 1 and 2 of the preset's byte and clears the others. Bit 0 must be clear,
        // because it is the one the e-mail case sets to shut the gate.
        g.Options.byte[3] = uint8_t(g.Options.byte[3] & 0x06);
        xNetSession.xStartSolo();
        xNetSession.receive = dispatchGameMessage;
        registerMessageHandlers();
        registerSetupHandlers();
        // ASSERT macros need a function that returns void, which is why start() hands nothing
        // back.
        ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
        for (int s = 0; s < kSides; ++s) {
            // Side 0 is the single human side the gate asks for. Control and playing are written
            // after the load, so these values are the ones the phrases see, and a side absent from
            // the scenario is not set playing.
            g.Side[s].control = s == 0 ? kControlHuman : 2;
            g.Side[s].playing = g.Side[s].present;
        }
        TurnOrder::reset();
    }

    // Copies the text into a writable buffer, because handleCheatPhrase may change the line it is
    // given, and the tests look at line afterwards. At most 127 characters are copied. The last
    // byte keeps its initial zero, and strncpy fills the rest with zeros, so nothing of a longer
    // earlier phrase remains.
    bool type(const char* text) {
        std::strncpy(line, text, sizeof line - 1);
        return handleCheatPhrase(line);
    }

public:
    // Returns the lowest index that fits, so the before and check steps of a case find the same
    // army as long as the phrase leaves it in place. 0 means none. The method is public because
    // the case lambdas go through a CheatPhrases&, and a derived test class may not use protected
    // members through a reference to its base.
    int firstArmy(int side, bool hero) const {
        for (int a = 1; a < g.nArmy; ++a)
            if (g.Army[a].inUse() && g.Army[a].owner() == side && g.Army[a].isHero() == hero) return a;
        return 0;
    }

    // Opens the base fixture's protected list of loaded pictures to the case lambdas. It returns a
    // reference so that a case can also clear the list before its phrase.
    std::vector<std::pair<int, std::string>>& pictureLoads() { return pictures_->loads; }

    // Collects the names of presenter calls. It is the only witness for phrases that act on the
    // look or the music, which leave no value in the game state for a case to read. start() does
    // not empty it.
    testenv::RecordingPresenter shows;

protected:
    // The line as handleCheatPhrase left it: still the typed text when the phrase is refused,
    // emptied when it is taken.
    char line[128] = {};
};

// Each case changes one condition of the open gate that start() sets up, so a refusal can be put
// down to that condition. The first case changes nothing and shows that the phrase does act
// otherwise.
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
        // Gold and digest are read after set(), so the case's own change is not mistaken for an
        // effect of the phrase.
        const int gold = g.Side[0].gold;
        const uint64_t before = computeStateDigest();
        // The capitals differ from the table's spelling on purpose: the comparison must ignore
        // case.
        EXPECT_EQ(type("coins in my BIG sack"), c.acts);
        // No upper limit is applied here, so the sample's gold has to be at most 22000. The test
        // on one machine expects the sum to stop at 32000, and 22000 + 10000 just reaches it.
        EXPECT_EQ(g.Side[0].gold, c.acts ? gold + 10000 : gold);
        if (!c.acts) {
            EXPECT_EQ(computeStateDigest(), before);
            EXPECT_STREQ(line, "coins in my BIG sack") << "the line goes on as chat";
        } else {
            EXPECT_STREQ(line, "") << "a phrase is not sent on";
        }
    }
    // Outside the gate no phrase of the table changes anything.
    for (const char* phrase : kEveryPhrase) {
        SCOPED_TRACE(phrase);
        start();
        g.Side[1].control = kControlHuman;
        const uint64_t before = computeStateDigest();
        EXPECT_FALSE(type(phrase));
        EXPECT_EQ(computeStateDigest(), before);
        // The digest cannot show this effect, since the phrase that fades the colours leaves the
        // digest as it was. The recorded calls are therefore searched as well.
        EXPECT_EQ(std::find(shows.calls.begin(), shows.calls.end(), "fadePictureColours"), shows.calls.end());
    }
    // A fresh start makes side 1 a computer again. With the gate open, the refusals below come
    // from the text itself: a null pointer, an empty line, and a phrase with one character too
    // many.
    start();
    EXPECT_FALSE(handleCheatPhrase(nullptr));
    EXPECT_FALSE(type(""));
    EXPECT_FALSE(type("Coins in my big sack!")) << "the whole line must match";
}

// Each case has a before step that sets known values and a check step that compares them. Values
// of another side, or of a kind the phrase must pass over, are often set as well, so a phrase that
// reaches too far fails too.
TEST_F(CheatPhrases, EachPhraseFavoursTheHumanSideAlone) {
    struct Case {
        const char* phrase;
        std::function<void(CheatPhrases&)> before;
        std::function<void(CheatPhrases&)> check;
    } const cases[] = {
        {"Name me Brute",
         [](CheatPhrases& t) {
             // The sample need not hold a hero of side 0. Without one, both steps return early and
             // the case shows only that the phrase is taken.
             const int hero = t.firstArmy(0, true);
             if (!hero) return;
             g.Army[hero].setStrength(3);
             g.Army[hero].setHits(6);
             g.Army[hero].setBaseMoves(12);
             g.Hero[g.Army[hero].heroIndex()].effect[0].operand1 = 0;
             // The hero's first effect starts at 0 and must end at this limit, so the 7 in the
             // check comes from here and not from the sample.
             g.bonusLimit = 7;
         },
         [](CheatPhrases& t) {
             const int hero = t.firstArmy(0, true);
             if (!hero) return;
             // From the values set before, strength goes from 3 to 9 and base moves from 12 to 50,
             // while 6 hits stay 6.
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
        {"None shall pass today",
         [](CheatPhrases& t) {
             const int hero = t.firstArmy(0, true);
             if (hero) g.Hero[g.Army[hero].heroIndex()].experience = 10;
         },
         [](CheatPhrases& t) {
             const int hero = t.firstArmy(0, true);
             if (!hero) return;
             // The 10 points set before plus 1000: experience is added to, not replaced.
             EXPECT_EQ(g.Hero[g.Army[hero].heroIndex()].experience, 1010);
         }},
        {"Oapi xk jro yros",
         [](CheatPhrases&) {
             // manaMax starts 10 below 250 and manaBase 15 below it, and both must end at exactly
             // 250. mana starts far from the limit and shows the whole gain, from 10 to 30. Side 1
             // gets the same 10 and must keep it.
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
             // Every city started at 4. Those of side 0 must drop to 1, so they finish next, and
             // the others must still show 4.
             for (int c = 0; c < g.nCity; ++c) EXPECT_EQ(g.City[c].countdown, g.City[c].owner == 0 ? 1 : 4) << c;
             // Side 0's types fill the first kArmyTypesPerSide slots of the table. A slot with no
             // short name holds no type, so its build time is not looked at.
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
             // These are the first two type slots of side 1. Adding them lets one be free of
             // charge in the sample, as long as the other has a price.
             EXPECT_NE(g.ArmyType[kArmyTypesPerSide].price + g.ArmyType[kArmyTypesPerSide + 1].price, 0)
                 << "another side's types keep their prices";
         }},
        {"So sleepy",
         [](CheatPhrases&) {
             // Without a foreign army and a foreign city there would be nothing to take, and the
             // checks below would prove nothing.
             ASSERT_GT(armiesNotOf(0), 0);
             ASSERT_LT(citiesOf(0), g.nCity);
             for (int c = 0; c < g.nCity; ++c)
                 if (g.City[c].owner != 0) {
                     // The countdown marks who held the city, since afterwards side 0 owns them
                     // all: 3 for a city of another side, 2 for its own. The two option bytes get
                     // the opposite of what the check expects, so the phrase has to write both.
                     g.City[c].countdown = 3;
                     g.City[c].extra218[1] = 1;
                     g.City[c].extra218[3] = 0;
                 } else {
                     g.City[c].countdown = 2;  // the side's own: left as they are
                 }
             // A city of side 0 sends its armies to one of another side.
             for (int c = 0; c < g.nCity; ++c)
                 if (g.City[c].owner == 0)
                     for (int k = 0; k < g.nCity; ++k)
                         if (g.City[k].owner != 0) {
                             // One such route is enough, so the lambda returns at the first pair.
                             // After the phrase the target belongs to side 0 as well, and the
                             // route must be gone.
                             g.City[c].destination = uint8_t(k);
                             g.City[c].extra218[0] = 1;
                             return;
                         }
         },
         [](CheatPhrases& t) {
             EXPECT_EQ(citiesOf(0), g.nCity);
             EXPECT_EQ(armiesNotOf(0), 0) << "every other side's army leaves";
             EXPECT_GT(t.firstArmy(0, false), 0) << "the side's own stay";
             for (int c = 0; c < g.nCity; ++c) {
                 SCOPED_TRACE(c);
                 EXPECT_EQ(g.City[c].destination, 255) << "nothing is sent to a taken city";
             }
             for (int c = 0; c < g.nCity; ++c) {
                 // Only cities of other sides were given 3, so one that still shows it changed
                 // hands without its production being stopped.
                 if (g.City[c].countdown != 3) continue;  // a city of side 0 before
                 ADD_FAILURE() << "city " << c << " keeps its production";
             }
             int taken = 0;
             for (int c = 0; c < g.nCity; ++c) {
                 if (g.City[c].countdown != 0) continue;  // the side's own were marked 2
                 ++taken;
                 EXPECT_EQ(g.City[c].extra218[1], 0) << "taken city " << c << " keeps its option byte";
                 EXPECT_EQ(g.City[c].extra218[3], 1) << "taken city " << c << " is not marked as the player's";
             }
             // Makes sure the loop above met at least one taken city. If no countdown had reached
             // 0, its two checks would have been skipped without a sign.
             EXPECT_GT(taken, 0);
         }},
        {"Wyvern dash", [](CheatPhrases&) {},
         [](CheatPhrases& t) {
             // The wyrm (slot 15) is the strongest of the types from 8 on.
             const ArmyTypeRecord& wyrm = g.ArmyType[15];
             // Ties the number 15 used below to the sample's table. If the types were reordered,
             // this would stop the case before the comparisons misled anyone.
             ASSERT_STREQ(wyrm.shortName, "wyrm");
             int changed = 0;
             for (int a = 1; a < g.nArmy; ++a) {
                 const ArmyRecord& r = g.Army[a];
                 // Heroes are passed over because the phrase must leave them heroes, which is
                 // checked after the loop.
                 if (!r.inUse() || r.owner() != 0 || r.isHero()) continue;
                 EXPECT_EQ(r.type(), 15) << a;
                 EXPECT_EQ(r.strength(), wyrm.strength) << a;
                 EXPECT_EQ(r.baseMoves(), wyrm.moves) << a;
                 ++changed;
             }
             EXPECT_GT(changed, 0);
             const int hero = t.firstArmy(0, true);
             if (hero) {
                 EXPECT_TRUE(g.Army[hero].isHero());
             }
             const int other = t.firstArmy(1, false);
             if (other) {
                 EXPECT_NE(g.Army[other].type(), 15);
             }
         }},
        {"Tjanv ev czr nltce",
         [](CheatPhrases&) {
             for (int c = 0; c < g.nCity; ++c) g.City[c].status = 1;
         },
         [](CheatPhrases&) {
             for (int c = 0; c < g.nCity; ++c) EXPECT_EQ(g.City[c].status, g.City[c].owner == 0 ? 3 : 1) << c;
         }},
        {"Archery Contest",
         [](CheatPhrases&) {
             // Four types that differ in one respect each: 9 must become 90; 12 must become 100
             // and not 120; the third has another opcode; and the last equals the first but
             // belongs to side 1.
             g.ArmyType[0].ability = EffectRecord{30, 9, 0, {}};
             g.ArmyType[1].ability = EffectRecord{30, 12, 0, {}};
             g.ArmyType[2].ability = EffectRecord{29, 9, 0, {}};
             g.ArmyType[kArmyTypesPerSide].ability = EffectRecord{30, 9, 0, {}};
         },
         [](CheatPhrases&) {
             EXPECT_EQ(g.ArmyType[0].ability.operand1, 90);
             EXPECT_EQ(g.ArmyType[1].ability.operand1, 100) << "above 98 is full";
             EXPECT_EQ(g.ArmyType[2].ability.operand1, 9) << "another opcode stays";
             EXPECT_EQ(g.ArmyType[kArmyTypesPerSide].ability.operand1, 9) << "another side's type stays";
         }},
        {"Vewf ry hkl ybgc",
         [](CheatPhrases&) {
             ASSERT_GE(g.nCity, 3);
             g.Side[0].manaValue = 3;
             // Three starting points: a city with no source, one with its own kind and amount, and
             // one with a kind but no amount. They must end as 3 and 2, 2 and 5, and 1 and 2. The
             // owners are not set here, so the case relies on the phrase reaching cities 0 and 2
             // of the sample.
             g.City[0].incomeValue = 0, g.City[0].extra169 = 0;
             g.City[1].incomeValue = 2, g.City[1].extra169 = 5;
             g.City[2].incomeValue = 1, g.City[2].extra169 = 0;
         },
         [](CheatPhrases&) {
             EXPECT_EQ(g.City[0].incomeValue, 3) << "a new source draws on the side's kind";
             EXPECT_EQ(g.City[0].extra169, 2);
             EXPECT_EQ(g.City[1].incomeValue, 2) << "a source stays as it was";
             EXPECT_EQ(g.City[1].extra169, 5);
             EXPECT_EQ(g.City[2].incomeValue, 1);
             EXPECT_EQ(g.City[2].extra169, 2);
         }},
        {"Khok srt f hdt", [](CheatPhrases& t) { t.pictureLoads().clear(); },
         [](CheatPhrases& t) {
             for (int k = 0; k < kArmyTypesPerSide; ++k)
                 if (g.ArmyType[k].shortName[0]) {
                     EXPECT_STREQ(g.ArmyType[k].name, "Hatchlings") << k;
                 }
             EXPECT_STRNE(g.ArmyType[kArmyTypesPerSide].name, "Hatchlings") << "another side's types stay";
             const int own = t.firstArmy(0, false);
             ASSERT_GT(own, 0);
             EXPECT_EQ(g.Army[own].strength(), 8);
             EXPECT_EQ(g.Army[own].baseMoves(), 30);
             EXPECT_EQ(g.Army[own].movesLeft(), 30);
             EXPECT_EQ(g.Army[own].hits(), 3);
             EXPECT_EQ(g.Army[own].view(), 5);
             // The list of loads was emptied just before the phrase, so pictures loaded by start()
             // do not count towards drawn.
             int named = 0, drawn = 0;
             for (int k = 0; k < kArmyTypesPerSide; ++k) named += g.ArmyType[k].shortName[0] != 0;
             for (const auto& load : t.pictureLoads()) drawn += load.second == "drake";
             // At least one load a cell: a slow run may redraw a cell and load
             // its picture once more.
             EXPECT_GE(drawn, named) << "each slot's strip cell takes the egg's picture";
         }},
        {"Slow going for snail", [](CheatPhrases&) {},
         [](CheatPhrases& t) {
             EXPECT_NE(std::find(t.shows.calls.begin(), t.shows.calls.end(), "fadePictureColours"), t.shows.calls.end());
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
    // A phrase that is not taken ends the whole table, since its check would then compare values
    // that nothing had changed. An ASSERT inside a before or check step leaves only that lambda.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phrase);
        start();
        c.before(*this);
        ASSERT_TRUE(type(c.phrase));
        c.check(*this);
    }
}

TEST_F(CheatPhrases, TheEggNeedsItsFileAndTheSnailChangesNothingButTheLook) {
    start();
    const uint64_t before = computeStateDigest();
    EXPECT_TRUE(type("slow going for snail"));
    EXPECT_EQ(computeStateDigest(), before);

    // Without DATA\EGG.DAT the phrase is used up and nothing changes.
    std::filesystem::remove("DATA/EGG.DAT");
    // The phrase still counts as taken, so the line does not go on as chat. The digest from the
    // start of the test can be used again because the snail phrase did not alter it.
    EXPECT_TRUE(type("Khok srt f hdt"));
    EXPECT_EQ(computeStateDigest(), before);
}

TEST_F(CheatPhrases, StudyRunesTeachesTheSelectedLeaderTheSpellNamedInItsFile) {
    start();
    SpellRecord spell{};
    // The spell is read from its file first, because the name typed below is the one inside the
    // record, which need not equal the file's name.
    ASSERT_EQ(readSpellFile("Ember", &spell), 1);
    int hero = firstArmy(0, true);
    if (!hero) GTEST_SKIP() << "no hero of side 0 in the sample";
    // The phrase teaches the leader of the selected stack, so the hero has to be selected, and the
    // next line makes sure that he is the leader and not another army of the stack.
    selectStack(0, hero, false, false, false, false);
    ASSERT_EQ(gStackSelection[0].leader, hero);
    const HeroRecord before = g.Hero[g.Army[hero].heroIndex()];

    // Lower case, the name from the 13th character on, by its record's name.
    const std::string typed = std::string("study runes ") + spell.name;
    std::string lower = typed;
    // The cast matters: tolower is undefined for a negative value, which a plain char above 127
    // can have.
    for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    ASSERT_TRUE(type(lower.c_str()));
    const HeroRecord& after = g.Hero[g.Army[hero].heroIndex()];
    bool learned = false;
    // The new effect may land in any slot, so all are searched. It carries the file's name, Ember,
    // although the player typed the record's name.
    for (const EffectRecord& e : after.effect)
        learned = learned || (e.opcode == kEffectSpell && std::strcmp(e.name, "Ember") == 0);
    EXPECT_TRUE(learned);
    (void)before;

    // A name that is no spell's, or a path, teaches nothing (and is used up).
    for (const char* bad : {"Study Runes nothing-such", "Study Runes ../SPELL/Ember", "Study Runes"}) {
        SCOPED_TRACE(bad);
        // Copied afresh for each bad name and compared byte by byte, so a change anywhere in the
        // hero's record is noticed, not just a new spell.
        const HeroRecord kept = g.Hero[g.Army[hero].heroIndex()];
        EXPECT_TRUE(type(bad));
        EXPECT_EQ(std::memcmp(&kept, &g.Hero[g.Army[hero].heroIndex()], sizeof kept), 0);
    }
}

}  // namespace
