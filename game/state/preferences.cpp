/*
 * Turns a player's preferences into the values the program works with, through small fixed tables:
 * volume indexes into device levels, the speed bits into an animation pair. The start values
 * appear both in the globals and in resetPreferenceGlobals, and match defaultPreferences; change
 * them together.
 */
#include "game/state/preferences.h"

#include <algorithm>
#include <cstring>

#include "engine/core/file.h"
#include "engine/core/le.h"
#include "game/state/combat_options.h"
#include "game/state/record_io.h"

Preferences gPreferences{};
AnimationPair gAnimationPair{12, 4};
int16_t gAnimationPhase = 0;

namespace {

constexpr int kVolumeSteps = 16;
constexpr int32_t kSoundOffsets[kVolumeSteps] = {-10000, -8000, -6000, -5000, -4000, -3000, -2600, -2300,
                                                 -2000,  -1600, -1250, -1000, -800,  -500,  -200,  0};
constexpr uint16_t kMusicVolumes[kVolumeSteps] = {0,     8192,  10240, 12288, 16384, 20480, 24576, 28672,
                                                  32768, 36864, 40960, 45056, 49152, 53248, 57344, 61440};
// Indexed by speed 0..3. Speed 2, the default, gives {12, 4}, the pair gAnimationPair starts with.
constexpr AnimationPair kAnimationPairs[4] = {{48, 1}, {24, 2}, {12, 4}, {6, 8}};

MediaLevels gMediaLevels{kSoundOffsets[9], kMusicVolumes[6], true};

// Keeps a damaged or odd index inside the tables: -1 becomes 0 and 20 becomes 15.
int volumeIndex(int index) { return std::clamp(index, 0, kVolumeSteps - 1); }

}  // namespace

void resetPreferenceGlobals() {
    gPreferences = Preferences{};
    gAnimationPair = AnimationPair{12, 4};
    gAnimationPhase = 0;
    gMediaLevels = MediaLevels{kSoundOffsets[9], kMusicVolumes[6], true};
}

Preferences defaultPreferences() {
    Preferences p{};
    // The six switches give 0x3F and the speed 2 << 6 gives 0x80, so flags is 0xBF and
    // animationSpeed reads back 2.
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

// The mask wraps instead of clamping: 5 gives the pair of speed 1.
AnimationPair animationPairForSpeed(int speed) { return kAnimationPairs[speed & 3]; }

int32_t soundOffsetForIndex(int index) { return kSoundOffsets[volumeIndex(index)]; }

uint16_t musicVolumeForIndex(int index) { return kMusicVolumes[volumeIndex(index)]; }

const MediaLevels& preferredMediaLevels() { return gMediaLevels; }

const MediaLevels& setPreferredMediaLevels(const Preferences& p) {
    gMediaLevels.soundOffset = soundOffsetForIndex(p.soundVolume);
    gMediaLevels.musicVolume = musicVolumeForIndex(p.musicVolume);
    // The switch is kept apart from the volume, so turning music off does not lose the chosen
    // level.
    gMediaLevels.musicOn = (p.flags & kPrefMusic) != 0;
    return gMediaLevels;
}

bool savePreferences() {
    rec::RecordWriter w;
    w.record(gPreferences);
    return w.save(kPreferencesFile, 0);
}

int readVideoMode() {
    xcFile f;
    if (!f.xOpen(kVideoIniFile, xFILE_READ, 0)) return kVideoFull;
    char first = 0;
    // An empty file counts like a missing one.
    if (f.xRead(&first, 1) != 1) return kVideoFull;
    if (first == '0') return kVideoNone;
    if (first == '1') return kVideoLow;
    return kVideoFull;
}
