// DATA\PREF.DAT and VIDEO.INI: defaults without a file, short files, the
// round trip through the file, what applying does, and the video modes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/le.h"
#include "engine/media/media.h"
#include "engine/platform/headless/headless_backend.h"
#include "engine/net/net_session.h"
#include "game/rules/preference_messages.h"
#include "game/state/combat_options.h"
#include "game/state/preferences.h"
#include "game/map/strategic_pictures.h"
#include "game/screens/main_screen.h"
#include "game/rules/dispatch.h"
#include "game/screens/sound_cues.h"
#include "tests/support/test_env.h"

namespace {

// Each test starts from a zeroed block, a zero animation pair and an existing DATA folder, so a
// value found later was put there by the call under test.
class Prefs : public testenv::Headless {
protected:
    void SetUp() override {
        testenv::Headless::SetUp();
        gPreferences = Preferences{};
        gAnimationPair = {0, 0};
        gAnimationPhase = 0;
        std::filesystem::create_directories("DATA");
    }
    // Goes through storeRecord, not a plain memory copy, so the result has the byte order of the
    // file and can be compared with file contents directly.
    static std::string bytesOf(const Preferences& p) {
        std::string s(sizeof p, '\0');
        tavr::storeRecord(s.data(), p);
        return s;
    }
};

// The length is given because the string contains zero bytes. The first byte, BF, is speed 2 in
// the top two bits (2 << 6 = 80) plus all six switches (3F). The shorts at 2 and 4 are the music
// index 6 and the sound index 9, and the last two bytes are zero.
const std::string kDefaults("\xBF\x00\x06\x00\x09\x00\x01\x01\x01\x01\x01\x01\x01\x01\x00\x00", 16);

TEST_F(Prefs, MissingFileGivesTheDefaultsAndAppliesThem) {
    loadPreferences();
    EXPECT_EQ(bytesOf(gPreferences), kDefaults);
    EXPECT_EQ(animationSpeed(gPreferences), 2);
    EXPECT_EQ(gAnimationPair.stepPixels, 12);
    EXPECT_EQ(gAnimationPair.steps, 4);
    EXPECT_EQ(preferredMediaLevels().soundOffset, -1600) << "sound index 9";
    EXPECT_EQ(preferredMediaLevels().musicVolume, 24576) << "music index 6";
    EXPECT_TRUE(preferredMediaLevels().musicOn);
    EXPECT_FALSE(std::filesystem::exists("DATA/PREF.DAT")) << "loading writes nothing";
}

// Whatever the file lacks stays as it was: zero at start, or what an
// earlier load left. An empty file is a file, not a missing one.
TEST_F(Prefs, AShortFileLeavesTheUnreadBytesAsTheyWere) {
    // In the third case the file ends inside the music volume: its low byte becomes 0E while the
    // high byte keeps the 0 of the defaults, so the index reads 14. The first byte there, 3F, also
    // lowers the speed to 0.
    const std::string defaults = kDefaults;
    struct Case {
        const char* name;
        std::string before, file, after;
    } cases[] = {
        {"three bytes over zeros", std::string(16, '\0'), std::string("\x41\x00\x05", 3),
         std::string("\x41\x00\x05", 3) + std::string(13, '\0')},
        {"one byte over the defaults", defaults, "\xC1", "\xC1" + defaults.substr(1)},
        {"half a volume over the defaults", defaults, std::string("\x3F\x00\x0E", 3),
         std::string("\x3F\x00\x0E", 3) + defaults.substr(3)},
        {"an empty file", defaults, "", defaults},
        {"a longer file: sixteen bytes are read", std::string(16, '\0'), std::string(20, '\x02'),
         std::string(16, '\x02')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the earlier contents into the block itself, since the bytes a short file lacks must
        // come from there and not from the defaults.
        tavr::loadRecord(gPreferences, c.before.data(), c.before.size());
        testenv::writeFile("DATA/PREF.DAT", c.file);
        loadPreferences();
        EXPECT_EQ(bytesOf(gPreferences), c.after);
    }
}

// The volumes reach the engine: the offset every sound plays with and the
// CD audio devices' volume, not only the block's own copy.
TEST_F(Prefs, TheFileVolumesReachTheSoundAndTheCd) {
    // The CD volume is the index times 4096: 6 gives 24576 and 15 gives 61440, which still fits 16
    // bits. The sound offset is not linear, as index 9 gives -1600 and index 0 gives -10000.
    struct Case {
        int16_t sound, music;
        int32_t offset;
        uint16_t cd;
    } cases[] = {{0, 0, -10000, 0}, {15, 15, 0, 61440}, {9, 6, -1600, 24576}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sound);
        Preferences p = defaultPreferences();
        p.soundVolume = c.sound;
        p.musicVolume = c.music;
        testenv::writeFile("DATA/PREF.DAT", bytesOf(p));
        // No index yields 12345, so the check below passes only if loading has written the offset.
        xMediaList.soundVolumeOffset = 12345;
        loadPreferences();
        EXPECT_EQ(xMediaList.soundVolumeOffset, c.offset);
        EXPECT_EQ(xMediaList.cdVolume, c.cd);
        EXPECT_EQ(plat::headless()->headlessAudio().cdVolumeLeft(), c.cd);
    }
}

// Every field gets a value that differs from its neighbours or from the default where it can, so
// that a swapped or skipped byte shows. Both volumes are out of range on purpose: the block must
// keep them raw, and only the levels derived from them are held to 0..15.
TEST_F(Prefs, SaveThenLoadGivesTheSameBlock) {
    Preferences p{};
    p.flags = kPrefMusic | kPrefArmySounds | uint8_t(3 << kPrefSpeedShift);
    p.unused1 = 0x5A;
    p.musicVolume = 0x0102;
    p.soundVolume = -3;
    p.computerSpeed = 0;
    p.mainScreen7 = 2;
    p.showOwnCities = 0;
    p.showOtherCities = 1;
    p.showRuins = 0;
    p.tickerAllSides = 1;
    p.tickerUnexplored = 0;
    p.mapView13 = 1;
    p.mainScreen14 = 1;
    p.unused15 = 0xEE;
    // The old file is longer than the block, so the size of 16 below shows that saving truncates
    // it and leaves no tail.
    testenv::writeFile("DATA/PREF.DAT", std::string(40, 'x'));  // replaced whole
    gPreferences = p;
    ASSERT_TRUE(savePreferences());
    std::string file = testenv::readFile("DATA/PREF.DAT");
    ASSERT_EQ(file.size(), 16u);
    // D2 is speed 3 (C0) plus the two switches (12); 5A is the unused byte, kept as it is. Then
    // 0x0102 is stored as 02 01 and -3 as FD FF.
    EXPECT_EQ(file.substr(0, 6), std::string("\xD2\x5A\x02\x01\xFD\xFF", 6)) << "little-endian shorts at 2 and 4";

    // The block is zeroed first, otherwise the comparison would hold even if loading did nothing.
    gPreferences = Preferences{};
    loadPreferences();
    EXPECT_EQ(bytesOf(gPreferences), bytesOf(p));
    EXPECT_EQ(gAnimationPair.stepPixels, 6);
    EXPECT_EQ(gAnimationPair.steps, 8);
    EXPECT_TRUE(preferredMediaLevels().musicOn);
    EXPECT_EQ(preferredMediaLevels().soundOffset, -10000) << "index -3 counts as 0";
    EXPECT_EQ(preferredMediaLevels().musicVolume, 61440) << "index 258 counts as 15";

    // Without its folder the file cannot be written; nothing else happens.
    std::filesystem::remove_all("DATA");
    EXPECT_FALSE(savePreferences());
}

TEST_F(Prefs, ApplyingSetsTheAnimationPairAndTheMediaLevels) {
    // Pixels per step times steps is 48 at each speed, so a faster setting covers the same
    // distance in fewer, longer steps.
    const AnimationPair pairs[4] = {{48, 1}, {24, 2}, {12, 4}, {6, 8}};
    Preferences p = defaultPreferences();
    for (int speed = 0; speed < 4; ++speed) {
        // Clears the two speed bits and keeps the six switches: from BF, speed 3 gives 3F | C0 =
        // FF.
        p.flags = uint8_t((p.flags & 0x3F) | (speed << kPrefSpeedShift));
        // A phase of 3 would lie outside the shorter pairs, such as {48, 1}; a new pair therefore
        // starts at phase 0.
        gAnimationPhase = 3;
        applyPreferences(p);
        EXPECT_EQ(gAnimationPair.stepPixels, pairs[speed].stepPixels) << speed;
        EXPECT_EQ(gAnimationPair.steps, pairs[speed].steps) << speed;
        EXPECT_EQ(gAnimationPair.stepPixels * gAnimationPair.steps, 48);
        EXPECT_EQ(gAnimationPhase, 0);
    }

    // Volume indices: the ends of both tables; an index out of 0..15 (a
    // damaged or foreign file) counts as the nearest end, never beyond.
    struct Volume {
        int16_t index;
        int32_t offset;
        uint16_t music;
    } volumes[] = {{0, -10000, 0}, {15, 0, 61440}, {10, -1250, 40960}, {-1, -10000, 0}, {16, 0, 61440},
                   {0x7FFF, 0, 61440}};
    for (const auto& v : volumes) {
        // One index drives both tables, so each row checks the sound offset and the music volume
        // together.
        p.soundVolume = p.musicVolume = v.index;
        applyPreferences(p);
        EXPECT_EQ(preferredMediaLevels().soundOffset, v.offset) << v.index;
        EXPECT_EQ(preferredMediaLevels().musicVolume, v.music) << v.index;
    }
    p.flags = uint8_t(p.flags & ~kPrefMusic);
    applyPreferences(p);
    EXPECT_FALSE(preferredMediaLevels().musicOn);

    // A network client keeps the host's speed.
    p.flags = uint8_t(p.flags & 0x3F);  // speed 0
    // An own index other than 0 makes this machine a client. Speed 0 would give {48, 1} and phase
    // 0, so the pair {6, 8} and phase 2 must survive the call untouched.
    xNetSession.ownIndex = 1;
    gAnimationPair = {6, 8};
    gAnimationPhase = 2;
    applyPreferences(p);
    EXPECT_EQ(gAnimationPair.stepPixels, 6);
    EXPECT_EQ(gAnimationPhase, 2);
    // The session is global, so the host's index is put back for the tests that follow.
    xNetSession.ownIndex = 0;
}

// The first character alone decides: "01" counts as 0, while a leading blank or line break gives
// the full mode, as do an empty file and an unknown character.
TEST_F(Prefs, VideoIniChoosesTheVideoMode) {
    EXPECT_EQ(readVideoMode(), kVideoFull) << "no file";
    struct Case {
        std::string text;
        int mode;
    } cases[] = {
        {"0\r\n", kVideoNone}, {"1", kVideoLow},   {"2\r\n", kVideoFull},  {"01\r\n", kVideoNone},
        {"x", kVideoFull},     {"", kVideoFull},   {"\r\n0\r\n", kVideoFull}, {" 0", kVideoFull},
    };
    for (const auto& c : cases) {
        testenv::writeFile("VIDEO.INI", c.text);
        EXPECT_EQ(readVideoMode(), c.mode) << '"' << c.text << '"';
    }
}

// The host's shared part: what SetPreferences carries from the host and
// what a client takes of it; a client's copy of the message is dropped.
class SharedPrefs : public Prefs {
protected:
    void SetUp() override {
        Prefs::SetUp();
        // Without the registered handlers dispatchGameMessage would have nothing to call for
        // message 414.
        registerMessageHandlers();
        gCombatOptions = defaultCombatOptions();
    }
    void TearDown() override {
        // Role, player count and receive hook are globals. Left as they were, a later test would
        // run as a client or send its messages into this file's capture function.
        xNetSession.ownIndex = 0;
        xNetSession.playerCount = 1;
        xNetSession.receive = nullptr;
        gCombatOptions = defaultCombatOptions();
        Prefs::TearDown();
    }
    // Delivers a message 414 as if it had come from the given player, 0 being the host. The
    // payload must fit the record's buffer, since the copy is not bounded here.
    static void deliver(int sender, const std::vector<uint8_t>& payload) {
        MsgRecord m{};
        m.id = 414;
        m.sender = int16_t(sender);
        std::memcpy(m.payload, payload.data(), payload.size());
        dispatchGameMessage(m, int(payload.size()));
    }
};

// Byte 0 is the speed, byte 1 the computer speed, and bytes 2 to 7 the combat flags 1 to 6. Three
// little-endian shorts follow: modeA 3, modeB 0 and delay 9. Flag 0 is not carried at all.
const std::vector<uint8_t> kShared{3, 0, 0, 1, 0, 1, 0, 1, 3, 0, 0, 0, 9, 0};

TEST_F(SharedPrefs, AClientTakesOnlyTheSpeedByteSixAndTheCombatFields) {
    gPreferences = defaultPreferences();  // speed 2, music on
    gPreferences.musicVolume = 11;
    xNetSession.ownIndex = 1;
    xNetSession.playerCount = 2;
    deliver(0, kShared);
    EXPECT_EQ(animationSpeed(gPreferences), 3);
    EXPECT_EQ(gAnimationPair.stepPixels, 6);
    EXPECT_EQ(gPreferences.flags & 0x3F, 0x3F) << "the switches stay";
    EXPECT_EQ(gPreferences.musicVolume, 11);
    EXPECT_EQ(gPreferences.computerSpeed, 0);
    const uint8_t flags[7] = {1, 0, 1, 0, 1, 0, 1};
    EXPECT_EQ(std::memcmp(gCombatOptions.flag, flags, 7), 0) << "flag 0 is the client's own";
    EXPECT_EQ(int(gCombatOptions.modeA), 3);
    EXPECT_EQ(int(gCombatOptions.modeB), 0);
    EXPECT_EQ(int(gCombatOptions.delay), 9);

    // From another client: dropped whole.
    const Preferences before = gPreferences;
    std::vector<uint8_t> other = kShared;
    // Speed 0 differs from the 3 just taken, so an accepted message would show in the block.
    other[0] = 0;
    deliver(1, other);
    EXPECT_EQ(bytesOf(gPreferences), bytesOf(before));

    // A host's delay or mode out of range is held to the record's range.
    std::vector<uint8_t> wide = kShared;
    // These bytes make modeA 7FFF, held to 3, and the delay FFFF, which is -1 as a signed short
    // and is held to 0.
    wide[8] = 0xFF;
    wide[9] = 0x7F;
    wide[12] = 0xFF;
    wide[13] = 0xFF;
    deliver(0, wide);
    EXPECT_EQ(int(gCombatOptions.modeA), 3);
    EXPECT_EQ(int(gCombatOptions.delay), 0);
}

std::vector<std::vector<uint8_t>> g_sentShared;
// Copies the fourteen payload bytes of each message 414 and passes over other ids. The log is a
// global because a plain function has no state of its own; a test must clear it first.
int captureShared(MsgRecord* m) {
    if (m->id == 414) g_sentShared.emplace_back(m->payload, m->payload + 14);
    return 1;
}

TEST_F(SharedPrefs, OnlyTheHostOfANetworkGameSendsItsShare) {
    g_sentShared.clear();
    xNetSession.receive = captureShared;
    gPreferences = defaultPreferences();
    gPreferences.computerSpeed = 0;
    gCombatOptions.modeA = 3;
    gCombatOptions.delay = 9;
    gCombatOptions.flag[1] = 0;
    // The same settings go through three roles in turn: one machine, a client, then the host with
    // two players. Only the last may add an entry, so the log must still be empty at each earlier
    // check.
    applyPreferences(gPreferences);
    EXPECT_TRUE(g_sentShared.empty()) << "one machine";
    xNetSession.playerCount = 2;
    xNetSession.ownIndex = 1;
    sendPreferencesToPlayers();
    EXPECT_TRUE(g_sentShared.empty()) << "a client";
    xNetSession.ownIndex = 0;
    applyPreferences(gPreferences);
    ASSERT_EQ(g_sentShared.size(), 1u);
    // Byte 0 is the default speed 2, byte 1 the computer speed set to 0 above, and byte 2 the flag
    // 1 set to 0. The shorts are modeA 3, the default modeB 1 and delay 9.
    EXPECT_EQ(g_sentShared[0], (std::vector<uint8_t>{2, 0, 0, 1, 1, 1, 1, 0, 3, 0, 1, 0, 9, 0}));
}

TEST_F(SharedPrefs, InGameTheMusicFollowsTheMusicSwitch) {
    // Remembers what is playing from the calls it gets, so isPlaying answers as a real device
    // would. That lets the code under test see that its music is still running and leave it alone.
    struct Recorder final : MediaOutput {
        std::vector<int32_t> started, stopped;
        std::map<int32_t, bool> on;
        int kindOf(int32_t) override { return 0; }
        bool isPlaying(int32_t id) override { return on[id]; }
        void play(int32_t id) override { started.push_back(id), on[id] = true; }
        void playSound(int32_t, int32_t, int32_t) override {}
        void stop(int32_t id) override { stopped.push_back(id), on[id] = false; }
    } media;
    setMediaOutput(&media);
    resetSoundCues();
    Preferences& p = gPreferences;
    p = defaultPreferences();
    applyPreferences(p);
    EXPECT_TRUE(media.started.empty()) << "no game runs";
    // Applying follows the switch only once the main screen is open, which is what counts as a
    // running game here.
    openMainScreen(0);
    applyPreferences(p);
    ASSERT_EQ(media.started.size(), 1u);
    EXPECT_EQ(currentMusicSituation(), 1);
    applyPreferences(p);
    EXPECT_EQ(media.started.size(), 1u) << "the music of play goes on";
    p.flags = uint8_t(p.flags & ~kPrefMusic);
    applyPreferences(p);
    // Equal lists mean that the one piece started was also stopped, once, and that no other was
    // touched.
    EXPECT_EQ(media.stopped, media.started);
    EXPECT_EQ(currentMusicId(), 0);
    resetMainScreen();
    // The recorder lives on this function's stack, so the output must be detached before the test
    // returns.
    setMediaOutput(nullptr);
    resetSoundCues();
}

}  // namespace
