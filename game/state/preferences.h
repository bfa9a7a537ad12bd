// A player's own taste, kept outside the game record in DATA\PREF.DAT: sound
// and music switches and volumes, the animation speed, and display and
// message switches that the map, the main screen and the reports read. Read
// when the game opens, applied at once and after every scenario or saved
// game loads; VIDEO.INI says whether and how videos play.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct Preferences {
    uint8_t flags;            // kPref* bits; bits 6-7 the animation speed 0..3
    uint8_t unused1;
    int16_t musicVolume;      // index 0..15 into the CD-audio volume table
    int16_t soundVolume;      // index 0..15 into the sound offset table
    uint8_t computerSpeed;    // computer turns animate faster; sent to the other machines
    uint8_t mainScreen7;      // read by the main game screen
    uint8_t showOwnCities;    // on the strategic map
    uint8_t showOtherCities;
    uint8_t showRuins;
    uint8_t tickerAllSides;   // the event ticker lists other sides' events
    uint8_t tickerUnexplored; // ... and events on unexplored squares
    uint8_t mapView13;        // read by the map view
    uint8_t mainScreen14;     // read by the main game screen
    uint8_t unused15;
};
#pragma pack(pop)
static_assert(sizeof(Preferences) == 16, "DATA\\PREF.DAT holds the block as it lies in memory");

enum : uint8_t {
    kPrefSound = 0x01,        // sound effects: the general cues and music situations 3, 4, 7, 8
    kPrefMusic = 0x02,
    kPrefDefaultBit = 0x04,   // set by default, read by nobody
    kPrefSoundGroupA = 0x08,
    kPrefArmySounds = 0x10,
    kPrefSoundGroupB = 0x20,
    kPrefSpeedShift = 6,
};

inline constexpr const char* kPreferencesFile = "DATA\\PREF.DAT";
inline constexpr const char* kVideoIniFile = "VIDEO.INI";

// Zero until loaded.
extern Preferences gPreferences;

// How a moving stack crosses one 48-pixel square: steps of stepPixels, steps
// times (their product is always 48). Read by the stack-move animation, the
// map view and the computer turn driver.
struct AnimationPair {
    int16_t stepPixels;
    int16_t steps;
};
extern AnimationPair gAnimationPair;
extern int16_t gAnimationPhase;

// What the preferences ask of the media layer: the digital-sound master
// offset in hundredths of a decibel and the left and right volume of the
// CD-audio devices, and whether music plays.
struct MediaLevels {
    int32_t soundOffset;
    uint16_t musicVolume;
    bool musicOn;
};
const MediaLevels& preferredMediaLevels();
// Takes the levels of the preferences as this machine's (applyPreferences).
const MediaLevels& setPreferredMediaLevels(const Preferences& p);
// The preferences, animation pair and phase and media levels as at start.
void resetPreferenceGlobals();

// The block as it is without a file.
Preferences defaultPreferences();
int animationSpeed(const Preferences& p);
AnimationPair animationPairForSpeed(int speed);
// Table lookups of a volume index; an index out of 0..15 counts as the
// nearest end.
int32_t soundOffsetForIndex(int index);
uint16_t musicVolumeForIndex(int index);

// Writes gPreferences to DATA\PREF.DAT whole (created or replaced). False
// when it could not be written; callers go on regardless.
bool savePreferences();

// The bytes of SetPreferences after the speed: preference byte 6 and combat
// flags 1..6.
#pragma pack(push, 1)
struct SharedPreferenceBytes {
    uint8_t computerSpeed;
    uint8_t combatFlag[6];
};
#pragma pack(pop)
static_assert(sizeof(SharedPreferenceBytes) == 7);

// VIDEO.INI: the first character of its first line, '0' no videos, '1'
// low-resolution videos ("lo_" + name), anything else or no file full ones.
enum VideoMode : int { kVideoNone = 0, kVideoLow = 1, kVideoFull = 2 };
int readVideoMode();
