// The battle display's reading of a fought battle, on hand-made records: the
// steps it shows for each kind of event code (the rewrites of a run of
// single hits before a multiple strike, of a fall after lightning or acid
// at 1), what each does to the values shown under the units, and that the
// rules' own codes are never written. Then the bonus summary's labels.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "game/rules/battle.h"
#include "game/screens/battle_playback.h"

namespace {

struct Fixture {
    BattleRecord record{};
    BattleResult result{};
};

// One attacker and `defenders` defenders with the hits and strength given;
// the codes from a space-separated list.
Fixture makeBattle(int aHits, int aStrength, int dHits, int dStrength, const std::string& codes, int defenders = 1) {
    Fixture f;
    f.record.attackerSide = 0;
    f.record.defenderSide = 1;
    f.record.attackerCount = 1;
    f.record.defenderCount = int8_t(defenders);
    f.record.unit[0].shownHits = int8_t(aHits);
    f.record.unit[0].shownStrength = int8_t(aStrength);
    for (int i = 0; i < defenders; ++i) {
        f.record.unit[kBattleAttackers + i].shownHits = int8_t(dHits);
        f.record.unit[kBattleAttackers + i].shownStrength = int8_t(dStrength);
    }
    std::istringstream in(codes);
    int code, n = 0;
    while (in >> code) f.result.events[n++] = uint8_t(code);
    f.result.outcome = 1;
    return f;
}

// "code/animation" for every step played, then the values left.
std::string playAll(const Fixture& f, BattlePlayback& p) {
    p.start(f.record, f.result);
    std::string out;
    for (int guard = 0; guard < 2000 && !p.finished(); ++guard) {
        const PlaybackStep s = p.next();
        if (s.what == PlaybackWhat::None) break;
        if (!out.empty()) out += ' ';
        out += std::to_string(s.code);
        if (s.animation >= 0) out += "/" + std::to_string(s.animation);
        if (s.cue >= 0) out += "!" + std::to_string(s.cue);
    }
    return out;
}

TEST(BattlePlayback, EachKindOfCodeShowsItsStepAndValues) {
    struct Case {
        const char* what;
        int aHits, aStrength, dHits, dStrength;
        const char* codes;
        const char* steps;
        int aHitsLeft, aStrengthLeft, dHitsLeft, dStrengthLeft;
    };
    const Case cases[] = {
        {"single hits, then a fall", 2, 5, 2, 5, "2 3 0 0 5 6", "2 3 0/0!1 5/1!4 6", 2, 5, 0, 5},
        {"a hit at 1 hit waits for the fall", 2, 5, 1, 5, "2 3 0 5 6", "2 3 5/1!4 6", 2, 5, 0, 5},
        {"hits before a killing multiple strike", 2, 5, 2, 5, "0 0 14 5 6", "14/6!32 6", 2, 5, 0, 5},
        {"the attacker's side of it", 2, 5, 2, 5, "1 1 17 4 7", "17/6!31 7", 0, 5, 2, 5},
        {"hits before a strike of 2", 2, 5, 4, 5, "0 0 22 6", "22/0!1 6", 2, 5, 2, 5},
        {"hits before a defending strike of 3", 4, 5, 2, 5, "1 1 1 26 7", "26/0!2 7", 1, 5, 2, 5},
        {"lightning halves 4 hits", 2, 5, 4, 5, "12 6", "19/10!1 6", 2, 5, 2, 5},
        {"lightning at 1 hit kills", 2, 5, 1, 5, "12 5 6", "12/5!22 6", 2, 5, 0, 5},
        {"defending lightning at 1 hit kills", 1, 5, 2, 5, "15 4 7", "15/5!27 7", 0, 5, 2, 5},
        {"defending lightning halves", 3, 5, 2, 5, "15 7", "18/10!28 7", 1, 5, 2, 5},
        {"acid halves the strength", 2, 5, 2, 6, "13 6", "13/12!21 6", 2, 5, 2, 3},
        {"acid at strength 1 kills", 2, 5, 2, 1, "13 5 6", "28/8!21 6", 2, 5, 0, 1},
        {"defending acid at strength 1 kills", 2, 1, 2, 5, "16 4 7", "29/8!26 7", 0, 1, 2, 5},
        {"named falls", 2, 5, 2, 5, "8 6", "8/2!17 6", 2, 5, 0, 5},
        {"codes above 29 are passed over", 2, 5, 2, 5, "31 200 6", "6", 2, 5, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Fixture f = makeBattle(c.aHits, c.aStrength, c.dHits, c.dStrength, c.codes);
        BattlePlayback p;
        EXPECT_EQ(playAll(f, p), c.steps);
        EXPECT_TRUE(p.finished());
        EXPECT_EQ(p.hits(0, 0), c.aHitsLeft);
        EXPECT_EQ(p.strength(0, 0), c.aStrengthLeft);
        EXPECT_EQ(p.hits(1, 0), c.dHitsLeft);
        EXPECT_EQ(p.strength(1, 0), c.dStrengthLeft);
    }
}

TEST(BattlePlayback, RewritesStayInTheDisplaysCopy) {
    Fixture f = makeBattle(2, 5, 2, 5, "0 0 14 5 13 28 6");
    f.record.unit[kBattleAttackers].shownStrength = 1;
    const Fixture before = f;
    BattlePlayback p;
    playAll(f, p);
    EXPECT_EQ(std::memcmp(&f.record, &before.record, sizeof f.record), 0);
    EXPECT_EQ(std::memcmp(&f.result, &before.result, sizeof f.result), 0);
    EXPECT_EQ(p.script()[3], 14) << "the fall after the strike is shown as the strike";
}

TEST(BattlePlayback, AScriptWithoutAnOutcomeEndsWithTheResults) {
    for (int outcome : {0, 1}) {
        Fixture f = makeBattle(2, 5, 2, 5, "");
        std::memset(f.result.events, 2, sizeof f.result.events);  // nothing but the attacker coming up
        f.result.outcome = int16_t(outcome);
        BattlePlayback p;
        p.start(f.record, f.result);
        PlaybackStep last;
        int steps = 0;
        while (!p.finished() && steps < 5000) {
            last = p.next();
            ++steps;
        }
        EXPECT_EQ(last.what, PlaybackWhat::Result);
        EXPECT_EQ(last.won, outcome == 1);
        EXPECT_EQ(steps, kBattleEvents) << "bounded by the written codes";
    }
}

TEST(BattlePlayback, ThirtyTwoDefendersFallOneAfterAnother) {
    std::string codes = "2";
    for (int i = 0; i < 32; ++i) codes += " 3 5";
    codes += " 6";
    const Fixture f = makeBattle(2, 5, 1, 5, codes, 32);
    BattlePlayback p;
    p.start(f.record, f.result);
    std::vector<int> fallen;
    while (!p.finished()) {
        const PlaybackStep s = p.next();
        if (s.what == PlaybackWhat::Death) fallen.push_back(s.unit);
        if (s.what == PlaybackWhat::None) break;
    }
    ASSERT_EQ(fallen.size(), 32u);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(fallen[size_t(i)], i);
    EXPECT_EQ(p.current(1), 32);
    EXPECT_EQ(p.current(0), 0);
}

TEST(BattleBonusLabels, PenaltiesAgainstOwnBonusAndTheLimit) {
    struct Case {
        int penalty, own, limit;
        bool chaos;
        const char* main;
        const char* paired;
    };
    const Case cases[] = {
        {5, 1, -3, false, "-4", "(-5)"},  // over the limit, the own bonus does not bring it down
        {5, 3, -3, false, "-5", ""},      // over the limit, brought within it
        {3, 0, -3, false, "-3", ""},      // at the limit
        {2, 0, -3, false, "-", ""},       // below it
        {2, 0, -3, true, "-2", ""},       // the attackers' chaos label shows it
        {0, 0, -3, true, "-", ""},
        {1, 0, 0, false, "-0", "(-1)"},  // a limit of 0: the penalty takes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.penalty) + " " + std::to_string(c.own) + " " + std::to_string(c.limit));
        const PenaltyLabels l = penaltyLabels(c.penalty, c.own, c.limit, c.chaos);
        EXPECT_EQ(l.main, c.main);
        EXPECT_EQ(l.paired, c.paired);
    }
    EXPECT_EQ(bonusLabel(3, false), "+3");
    EXPECT_EQ(bonusLabel(0, false), "-");
    EXPECT_EQ(bonusLabel(-2, false), "-");
    EXPECT_EQ(bonusLabel(0, true), "");
    EXPECT_EQ(bonusLabel(-2, true), "-2");
    EXPECT_EQ(bonusLabel(4, true), "+4");
}

}  // namespace
