// Music situations and sound cues against a recorded media list: which id
// plays at which volume and pan, how the preference switches gate them, the
// repeat rule of music, the army sound of cue 11, and that the shared dice
// are never drawn.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/dice.h"
#include "engine/core/media_record.h"
#include "game/frontend/game_reset.h"
#include "game/state/preferences.h"
#include "game/screens/sound_cues.h"
#include "game/state/game_record.h"
#include "game/rules/stack_selection.h"

namespace {

// One recorded playSound call. The defaulted comparison lets a test check id, volume and pan in a
// single EXPECT_EQ.
struct Played {
    int32_t id, volume, pan;
    bool operator==(const Played&) const = default;
};

// Stands in for the media output: it makes no sound and logs what it is asked to do. Nothing ends
// by itself here, so an id counts as playing until stop is called or a test clears its flag.
class RecordingOutput final : public MediaOutput {
public:
    std::map<int32_t, int> kinds;
    std::map<int32_t, bool> playing;
    std::vector<int32_t> started, stopped;
    std::vector<Played> sounds;

    int kindOf(int32_t id) override {
        auto it = kinds.find(id);
        // An id without an entry answers -1. ARepeatWithoutForceStartsNothingNew erases an entry
        // to get this answer.
        return it == kinds.end() ? -1 : it->second;
    }
    bool isPlaying(int32_t id) override { return playing[id]; }
    void play(int32_t id) override {
        started.push_back(id);
        playing[id] = true;
    }
    void playSound(int32_t id, int32_t volume, int32_t pan) override {
        // Sounds are logged apart from music, so a test can compare the whole of started without
        // sounds mixed in. Both kinds set the playing flag, which stopping a cue depends on.
        sounds.push_back({id, volume, pan});
        playing[id] = true;
    }
    void stop(int32_t id) override {
        stopped.push_back(id);
        playing[id] = false;
    }
};

// Leaves out kPrefMusic, so the tests that use it run with the music switch off.
constexpr uint8_t kAllSounds = kPrefSound | kPrefSoundGroupA | kPrefSoundGroupB | kPrefArmySounds;

class SoundCues : public ::testing::Test {
protected:
    void SetUp() override {
        resetGameGlobals();
        resetSoundCues();
        for (int id : {1, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 51}) out.kinds[id] = xMEDIA_MIDI;
        for (int id = 2; id <= 5; ++id) out.kinds[id] = xMEDIA_DIGI;
        // Fills the gaps up to 55 with digital sounds. The check below keeps 51, which the MIDI
        // list above has already claimed.
        for (int id = 23; id <= 55; ++id)
            if (!out.kinds.count(id)) out.kinds[id] = xMEDIA_DIGI;
        setMediaOutput(&out);
        xSetDiceState(DiceState{12345, false});
    }
    void TearDown() override {
        // The output is a member of this fixture, so it is detached before the fixture is
        // destroyed and the global pointer would dangle.
        setMediaOutput(nullptr);
        resetSoundCues();
        // Runs after each test of the fixture: a cue or music choice that moved the shared seed
        // away from SetUp's 12345 fails here.
        EXPECT_EQ(xGetDiceState().seed, 12345u) << "the shared dice were drawn";
    }
    RecordingOutput out;
};

TEST_F(SoundCues, EachCuePlaysItsSoundAtItsVolumeAndPanWhenItsGroupIsOn) {
    // The cue 9 rows fit 30 plus the argument held to 0..9: -4 gives 30, 4 gives 34 and 40 gives
    // 39.
    struct Case {
        int cue, argument;
        uint8_t bit;
        Played sound;
    } cases[] = {
        {0, 0, kPrefSoundGroupA, {23, -800, 0}},    {1, 0, kPrefSoundGroupA, {3, 0, 4000}},
        {2, 0, kPrefSoundGroupA, {2, 0, -4000}},    {4, 0, kPrefSoundGroupA, {5, 0, 4000}},
        {5, 0, kPrefSoundGroupB, {26, 0, 0}},       {7, 0, kPrefSoundGroupB, {28, 0, 0}},
        {7, 3, kPrefSoundGroupB, {50, 0, 0}},       {9, -4, kPrefSoundGroupB, {30, 0, 0}},
        {9, 4, kPrefSoundGroupB, {34, 0, 0}},       {9, 40, kPrefSoundGroupB, {39, 0, 0}},
        {12, 0, kPrefArmySounds, {39, 0, 0}},       {13, 0, kPrefSoundGroupB, {24, 0, 0}},
        {17, 0, kPrefSoundGroupA, {46, 0, -4000}},  {20, 0, kPrefSoundGroupB, {49, -800, 0}},
        {23, 0, kPrefSoundGroupA, {48, 0, 4000}},   {29, 0, kPrefSoundGroupA, {52, 0, -4000}},
        {32, 0, kPrefSoundGroupA, {5, 0, 4000}},    {35, 0, kPrefSoundGroupA, {55, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cue " + std::to_string(c.cue) + " argument " + std::to_string(c.argument));
        // Just the group's own bit is set, not kPrefSound, so the group bit alone must be enough
        // to let the cue through.
        gPreferences.flags = c.bit;
        out.sounds.clear();
        playSoundCue(c.cue, c.argument);
        // Must stop the test on failure, because the next check reads element 0.
        ASSERT_EQ(out.sounds.size(), 1u);
        EXPECT_EQ(out.sounds[0], c.sound);
        // The opposite setting: each other switch in kAllSounds is on, so silence can come only
        // from the missing group bit.
        gPreferences.flags = uint8_t(kAllSounds & ~c.bit);
        out.sounds.clear();
        playSoundCue(c.cue, c.argument);
        EXPECT_TRUE(out.sounds.empty()) << "played with its group off";
    }
    // With every group on, silence must come from the range check. 35 is the highest cue tried
    // above, so 36 tests the upper edge.
    gPreferences.flags = kAllSounds;
    out.sounds.clear();
    for (int cue : {-1, 36, 1000}) playSoundCue(cue, 0);
    EXPECT_TRUE(out.sounds.empty()) << "a cue outside the table";
}

TEST_F(SoundCues, MusicSituationsFollowTheSwitches) {
    // Variants past the end still start a piece, as {1, 99} gives 16. Situation 3 changes from 18
    // to 21 when sound is on without music, while 6 and 9 start with no switch set.
    struct Case {
        int situation, variant;
        uint8_t flags;
        int32_t id;  // 0: nothing starts
    } cases[] = {
        {0, 0, kPrefMusic, 1},   {0, 0, kPrefSound, 0},   {1, 3, kPrefMusic, 11},  {1, 99, kPrefMusic, 16},
        {1, 0, 0, 0},            {2, 2, kPrefMusic, 12},  {2, 9, kPrefMusic, 16},  {3, 0, kPrefMusic, 18},
        {3, 0, kPrefSound, 21},  {3, 0, 0, 0},            {4, 0, kPrefSound, 22},  {4, 0, 0, 0},
        {5, -3, kPrefMusic, 14}, {5, 1, kPrefMusic, 6},   {5, 7, kPrefMusic, 18},  {5, 1, kPrefSound, 0},
        {6, 1, 0, 21},           {6, 0, 0, 20},           {7, 0, kPrefSound, 20},  {7, 0, 0, 0},
        {8, 0, kPrefSound, 19},  {8, 0, kPrefMusic, 0},   {9, 0, 0, 51},           {10, 0, kPrefMusic, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("situation " + std::to_string(c.situation) + " variant " + std::to_string(c.variant));
        // Without this reset and the cleared playing map, the repeat rule could silence a row
        // whose situation matches the row before it.
        resetSoundCues();
        out.started.clear();
        out.playing.clear();
        gPreferences.flags = c.flags;
        playMusic(c.situation, c.variant, 0);
        if (c.id == 0) {
            EXPECT_TRUE(out.started.empty());
            EXPECT_EQ(currentMusicId(), 0);
        } else {
            EXPECT_EQ(out.started, std::vector<int32_t>{c.id});
            EXPECT_EQ(currentMusicId(), c.id);
        }
    }
}

TEST_F(SoundCues, RandomVariantsComeFromTheLocalGeneratorWithinTheirTables) {
    gPreferences.flags = kPrefMusic;
    // Variant 3 of situation 1 gives 11 in the switch test, which is index 3 here, and the
    // oversized variant 99 gives the last entry, 16.
    const std::vector<int32_t> tableA{7, 8, 9, 11, 13, 14, 15, 17, 16};
    for (int i = 0; i < 40; ++i) {
        // Variant -1 asks for a random choice. Force is 1 so that each round chooses again instead
        // of keeping the piece that is playing.
        playMusic(1, -1, 1);
        EXPECT_NE(std::find(tableA.begin(), tableA.end(), currentMusicId()), tableA.end());
        playMusic(6, -1, 1);
        EXPECT_TRUE(currentMusicId() == 20 || currentMusicId() == 21);
    }
}

TEST_F(SoundCues, ARepeatWithoutForceStartsNothingNew) {
    gPreferences.flags = kPrefMusic;
    playMusic(2, 1, 0);
    // Asks for another variant, but the situation is the same and 10 still plays, so the request
    // is dropped.
    playMusic(2, 3, 0);
    EXPECT_EQ(out.started, std::vector<int32_t>{10}) << "the same situation while it plays";
    playMusic(2, 3, 1);
    EXPECT_EQ(out.started, (std::vector<int32_t>{10, 16})) << "force restarts it";
    EXPECT_EQ(out.stopped, std::vector<int32_t>{10}) << "the old piece is stopped";
    out.playing[16] = false;  // the piece ended
    // Starts without force, because the output no longer reports 16 as playing.
    playMusic(2, 0, 0);
    EXPECT_EQ(out.started.back(), 6);
    stopMusic();
    EXPECT_EQ(currentMusicId(), 0);
    EXPECT_FALSE(out.playing[6]);
    out.kinds.erase(1);
    playMusic(0, 0, 0);
    EXPECT_EQ(currentMusicId(), 0) << "a missing entry plays nothing";
}

TEST_F(SoundCues, ArmySoundsAreRememberedAndOnlySoundEntriesPlay) {
    gPreferences.flags = kAllSounds;
    g.nArmy = 4;
    ArmyRecord& a = g.Army[1];
    // Just army 1 is marked in use, so the later cue for army 3 finds nobody.
    a.use = ArmyRecord::InUse::put(a.use, 1);
    a.setFlag(3, true);  // moves as type 15: sound 5
    playSoundCue(11, 1);
    ASSERT_EQ(out.sounds.size(), 1u);
    EXPECT_EQ(out.sounds[0].id, 39);
    EXPECT_EQ(rememberedArmySound(), 39);

    out.kinds[39] = xMEDIA_MIDI;  // a type file's byte may name music
    playSoundCue(11, 1);
    // The list was not cleared, so a count of 1 means the second cue added nothing.
    EXPECT_EQ(out.sounds.size(), 1u) << "cue 11 on a music id";
    EXPECT_EQ(rememberedArmySound(), 0) << "cue 11 clears the remembered sound first";

    out.kinds[39] = xMEDIA_DIGI;
    playSoundCue(11, 1);
    stopSoundCue(11);
    EXPECT_EQ(out.stopped, std::vector<int32_t>{39});
    EXPECT_EQ(rememberedArmySound(), 0);
    playSoundCue(11, 3);  // no army there
    // Two sounds in total: the first cue and the one after 39 became digital again. The music id
    // and the absent army added none.
    EXPECT_EQ(out.sounds.size(), 2u);

    out.stopped.clear();
    playSoundCue(0, 0);
    stopSoundCue(0);
    stopSoundCue(0);  // no longer playing
    EXPECT_EQ(out.stopped, std::vector<int32_t>{23});
}

TEST_F(SoundCues, AHerosSoundFollowsItsStack) {
    gPreferences.flags = kAllSounds;
    g.nArmy = 4;
    ArmyRecord& hero = g.Army[2];
    hero.use = ArmyRecord::InUse::put(hero.use, 1);
    hero.kind = ArmyRecord::Type::put(hero.kind, unsigned(kHeroArmyType));
    hero.kind = ArmyRecord::Owner::put(hero.kind, 1u);
    // Hero sets lie in one array, a block of kHeroSetsPerSide for each side, so side 1 starts at
    // that offset. The value 2 differs from the stack results 5 and 9, which shows where the
    // answer came from.
    g.HeroSet[1 * kHeroSetsPerSide + g.Hero[hero.heroIndex()].heroSet()].soundEvent[0] = 2;
    ArmyRecord& mover = g.Army[3];
    mover.use = ArmyRecord::InUse::put(mover.use, 1);
    mover.setFlag(3, true);

    EXPECT_EQ(armySoundNumber(2), 2) << "not selected: its hero set's sound";
    gStackSelection[1] = StackSelection{};
    gStackSelection[1].hero = 2;
    gStackSelection[1].army[0] = 2;
    // Army 3 carries flag 3, and through it the stack's sound becomes 5 although the question is
    // about hero 2.
    gStackSelection[1].army[1] = 3;
    gStackSelection[1].moveMode = 1;
    EXPECT_EQ(armySoundNumber(2), 5) << "its stack moves as type 15";
    gStackSelection[1].moveMode = 2;
    EXPECT_EQ(armySoundNumber(2), 9) << "its stack flies";
    // The selection is a global, so it is emptied again for the tests that follow.
    gStackSelection[1] = StackSelection{};
}

}  // namespace
