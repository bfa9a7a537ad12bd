/*
 * Holds the player's preferences and turns them into working values: sound and music levels, the
 * animation pair and the bytes shared in a network game. Loading fills gPreferences and then
 * applies it, and applying ends by sending the host's shared part to the other machines. Those
 * take it in through msgSetPreferences, which changes speed and combat settings but leaves their
 * own volumes alone.
 */
#include "game/frontend/preferences.h"

#include <algorithm>
#include <cstring>

#include "engine/core/file.h"
#include "engine/core/le.h"
#include "engine/media/media.h"
#include "engine/net/net_session.h"
#include "game/frontend/combat_options.h"
#include "game/map/main_screen.h"
#include "game/rules/machine_context.h"
#include "game/rules/message_senders.h"
#include "game/screens/sound_cues.h"
#include "game/state/record_io.h"

Preferences gPreferences{};
AnimationPair gAnimationPair{12, 4};
int16_t gAnimationPhase = 0;

namespace {

constexpr int kVolumeSteps = 16;
// Offsets added to each sound's own volume; the top step adds 0, so sounds then play unchanged.
constexpr int32_t kSoundOffsets[kVolumeSteps] = {-10000, -8000, -6000, -5000, -4000, -3000, -2600, -2300,
                                                 -2000,  -1600, -1250, -1000, -800,  -500,  -200,  0};
constexpr uint16_t kMusicVolumes[kVolumeSteps] = {0,     8192,  10240, 12288, 16384, 20480, 24576, 28672,
                                                  32768, 36864, 40960, 45056, 49152, 53248, 57344, 61440};
// Indexed by the animation speed 0..3. The two numbers of each pair multiply to 48, so a change to
// one needs the matching change to the other.
constexpr AnimationPair kAnimationPairs[4] = {{48, 1}, {24, 2}, {12, 4}, {6, 8}};

// Starts at the same steps as defaultPreferences, sound 9 (-1600) and music 6 (24576), so the
// levels are usable before anything is loaded.
MediaLevels gMediaLevels{kSoundOffsets[9], kMusicVolumes[6], true};

// The step can come straight from the preferences file, so it is held to 0..15 before it indexes a
// table.
int volumeIndex(int index) { return std::clamp(index, 0, kVolumeSteps - 1); }

}  // namespace

// Zeroes the preferences rather than giving them their defaults; those come from loadPreferences
// when there is no file.
void resetPreferenceGlobals() {
    gPreferences = Preferences{};
    gAnimationPair = AnimationPair{12, 4};
    gAnimationPhase = 0;
    gMediaLevels = MediaLevels{kSoundOffsets[9], kMusicVolumes[6], true};
}

Preferences defaultPreferences() {
    Preferences p{};
    // Speed 2 selects the pair {12, 4}, the same one gAnimationPair starts with.
    p.flags = kPrefSound | kPrefMusic | kPrefDefaultBit | kPrefSoundGroupA | kPrefArmySounds | kPrefSoundGroupB |
              uint8_t(2 << kPrefSpeedShift);
    p.musicVolume = 6;
    p.soundVolume = 9;
    p.computerSpeed = p.mainScreen7 = 1;
    p.showOwnCities = p.showOtherCities = p.showRuins = 1;
    p.tickerAllSides = p.tickerUnexplored = 1;
    p.mapView13 = 1;
    p.mainScreen14 = 0;
    return p;
}

int animationSpeed(const Preferences& p) { return (p.flags >> kPrefSpeedShift) & 3; }

AnimationPair animationPairForSpeed(int speed) { return kAnimationPairs[speed & 3]; }

int32_t soundOffsetForIndex(int index) { return kSoundOffsets[volumeIndex(index)]; }

uint16_t musicVolumeForIndex(int index) { return kMusicVolumes[volumeIndex(index)]; }

const MediaLevels& preferredMediaLevels() { return gMediaLevels; }

void loadPreferences() {
    xcFile f;
    if (!f.xOpen(kPreferencesFile, xFILE_READ, 0)) {
        gPreferences = defaultPreferences();
    } else {
        // The bytes the file holds go over the block; the rest stay.
        uint8_t bytes[sizeof(Preferences)];
        // Filling the buffer with the current values first lets a file shorter than the block
        // leave the remaining fields as they were.
        tavr::storeRecord(bytes, gPreferences);
        uint32_t got = 0;
        // A read may bring fewer bytes than asked for, so it goes on until the block is full or a
        // read brings nothing.
        while (got < sizeof bytes) {
            uint32_t n = f.xRead(bytes + got, uint32_t(sizeof bytes) - got);
            if (n == 0) break;
            got += n;
        }
        tavr::loadRecord(gPreferences, bytes, sizeof bytes);
    }
    applyPreferences(gPreferences);
}

bool savePreferences() {
    rec::RecordWriter w;
    w.record(gPreferences);
    return w.save(kPreferencesFile, 0);
}

// The levels and the animation come from p, but the closing send reads gPreferences, so a caller
// must store its block there first for the other machines to get the same values.
void applyPreferences(const Preferences& p) {
    gMediaLevels.soundOffset = soundOffsetForIndex(p.soundVolume);
    gMediaLevels.musicVolume = musicVolumeForIndex(p.musicVolume);
    gMediaLevels.musicOn = (p.flags & kPrefMusic) != 0;
    // Every sound plays at its own volume plus this offset; the CD volume
    // goes to the CD audio devices at once and to every track started later.
    xMediaList.soundVolumeOffset = gMediaLevels.soundOffset;
    xMediaList.xSetCdVolume(gMediaLevels.musicVolume);

    // Switches the music at once only while the main screen is open; elsewhere only the stored
    // levels change.
    if (mainScreenOpen()) {
        if (p.flags & kPrefMusic) playMusic(1, -1, 0);
        else stopMusic();
    }

    // A network client animates at the host's speed (message 414).
    if (ownPlayer() == 0) {
        gAnimationPair = animationPairForSpeed(animationSpeed(p));
        gAnimationPhase = 0;
    }
    sendPreferencesToPlayers();
}

void sendPreferencesToPlayers() {
    if (ownPlayer() != 0 || playerCount() < 2) return;
    SharedPreferenceBytes bytes{};
    bytes.computerSpeed = gPreferences.computerSpeed;
    // Skips entry 0 of the combat flags, which stays local; msgSetPreferences writes to the same
    // offset.
    std::memcpy(bytes.combatFlag, gCombatOptions.flag + 1, sizeof bytes.combatFlag);
    sendSetPreferences(animationSpeed(gPreferences), &bytes, gCombatOptions.modeA, gCombatOptions.modeB,
                       gCombatOptions.delay);
}

// Stores the host's values without applying or sending anything, so a message causes no reply.
// Speed is cut to two bits and the combat values are clamped, so later table lookups and delays
// stay in range whatever arrives.
void msgSetPreferences(int speed, const SharedPreferenceBytes& bytes, int modeA, int modeB, int delay) {
    speed &= 3;
    // Replaces only the two speed bits, so this machine's sound and music switches survive.
    gPreferences.flags = uint8_t((gPreferences.flags & ~(3u << kPrefSpeedShift)) | unsigned(speed << kPrefSpeedShift));
    gAnimationPair = animationPairForSpeed(speed);
    gPreferences.computerSpeed = bytes.computerSpeed;
    std::memcpy(gCombatOptions.flag + 1, bytes.combatFlag, sizeof bytes.combatFlag);
    gCombatOptions.modeA = int16_t(std::clamp(modeA, 0, 3));
    gCombatOptions.modeB = int16_t(std::clamp(modeB, 0, 3));
    gCombatOptions.delay = int16_t(std::clamp(delay, 0, 10));
}

// Only the first character counts. A missing or empty file, or any character other than 0 or 1,
// gives full video.
int readVideoMode() {
    xcFile f;
    if (!f.xOpen(kVideoIniFile, xFILE_READ, 0)) return kVideoFull;
    char first = 0;
    if (f.xRead(&first, 1) != 1) return kVideoFull;
    if (first == '0') return kVideoNone;
    if (first == '1') return kVideoLow;
    return kVideoFull;
}
