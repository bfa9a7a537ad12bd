/*
 * Turns the game's music situations and numbered sound cues into entries of the media list and
 * plays or stops them, as the player's preferences allow. Music goes through musicIdFor and cues
 * through kCues; both end at gOutput, which is the engine's media unless setMediaOutput puts
 * another in its place. The last music, its situation and the last army sound are remembered
 * between calls, so that music already running can be left alone and a later stop finds the right
 * entry.
 */
#include "game/screens/sound_cues.h"

#include <algorithm>

#include "engine/core/debug_log.h"
#include "engine/core/media_record.h"
#include "engine/media/digi.h"
#include "engine/media/media.h"
#include "game/map/display_random.h"
#include "game/state/preferences.h"
#include "game/state/machine_context.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/rules/stack_selection.h"

namespace {

// Looks the entry up by its id on every call and keeps no pointer. An id that is not found has
// kind -1, is not playing, and ignores play and stop.
class EngineMediaOutput final : public MediaOutput {
public:
    int kindOf(int32_t id) override {
        xcMedia* m = xMediaList.xFind(id);
        return m ? m->kind : -1;
    }
    bool isPlaying(int32_t id) override {
        xcMedia* m = xMediaList.xFind(id);
        return m && m->playing;
    }
    void play(int32_t id) override {
        if (xcMedia* m = xMediaList.xFind(id)) m->xPlay();
    }
    void playSound(int32_t id, int32_t volume, int32_t pan) override {
        if (auto* s = dynamic_cast<xcDigi*>(xMediaList.xFind(id))) s->xPlayAt(volume, pan);
    }
    void stop(int32_t id) override {
        if (xcMedia* m = xMediaList.xFind(id)) m->xStop();
    }
};

EngineMediaOutput gEngineOutput;
MediaOutput* gOutput = &gEngineOutput;

// The music last started, or 0. It is not cleared when a piece ends by itself, which is why
// isPlaying is asked wherever it matters.
int32_t gMusicId = 0;
int gMusicSituation = 0;
// The last sound started by cue 11 or 12, or 0; stopSoundCue(11) stops this one.
int32_t gArmySound = 0;

constexpr int32_t kTableA[9] = {7, 8, 9, 11, 13, 14, 15, 17, 16};
constexpr int32_t kTableB[4] = {6, 10, 12, 16};

enum : uint8_t { kGroupA = kPrefSoundGroupA, kGroupB = kPrefSoundGroupB, kArmy = kPrefArmySounds };

// One row for each cue, found by the cue's number. The bit is the preference that must be on for
// the cue to sound.
struct Cue {
    uint8_t bit;
    int16_t id;
    int16_t volume;
    int16_t pan;
};

// Cues 7, 9 and 11 replace their id from the argument.
constexpr Cue kCues[36] = {
    {kGroupA, 23, -800, 0},  {kGroupA, 3, 0, 4000},   {kGroupA, 2, 0, -4000},  {kGroupA, 4, 0, -4000},
    {kGroupA, 5, 0, 4000},   {kGroupB, 26, 0, 0},     {kGroupB, 27, 0, 0},     {kGroupB, 28, 0, 0},
    {kGroupB, 29, 0, 0},     {kGroupB, 30, 0, 0},     {kGroupB, 34, 0, 0},     {kArmy, 34, 0, 0},
    {kArmy, 39, 0, 0},       {kGroupB, 24, 0, 0},     {kGroupB, 45, 0, 0},     {kGroupA, 46, 0, 4000},
    {kGroupA, 47, 0, 4000},  {kGroupA, 46, 0, -4000}, {kGroupA, 47, 0, -4000}, {kGroupB, 48, 0, 0},
    {kGroupB, 49, -800, 0},  {kGroupA, 48, 0, 4000},  {kGroupA, 48, 0, 4000},  {kGroupA, 48, 0, 4000},
    {kGroupA, 52, 0, 4000},  {kGroupA, 3, 0, 4000},   {kGroupA, 48, 0, -4000}, {kGroupA, 48, 0, -4000},
    {kGroupA, 48, 0, -4000}, {kGroupA, 52, 0, -4000}, {kGroupA, 2, 0, -4000},  {kGroupA, 4, 0, -4000},
    {kGroupA, 5, 0, 4000},   {kGroupA, 53, 0, 0},     {kGroupA, 54, 0, 0},     {kGroupA, 55, 0, 0},
};

bool musicOn() { return (gPreferences.flags & kPrefMusic) != 0; }
bool soundOn() { return (gPreferences.flags & kPrefSound) != 0; }

// A negative variant draws an entry at random from the display's generator. A variant past the end
// takes the last entry: 12 in a table of 9 becomes index 8.
int32_t pick(const int32_t* table, int size, int variant) {
    int i = variant < 0 ? displayRoll(1, size, -1) : std::min(variant, size - 1);
    return table[std::clamp(i, 0, size - 1)];
}

// Gives the media id for a situation, or 0 for nothing to play. Some situations fall back on the
// sound preference: situation 3 gives 18 with music on, 21 with only sound on, and 0 with neither.
int32_t musicIdFor(int situation, int variant) {
    switch (situation) {
        case 0: return musicOn() ? 1 : 0;
        case 1: return musicOn() ? pick(kTableA, 9, variant) : 0;
        case 2: return musicOn() ? pick(kTableB, 4, variant) : 0;
        case 3: return musicOn() ? 18 : soundOn() ? 21 : 0;
        case 4: return musicOn() || soundOn() ? 22 : 0;
        case 5: return !musicOn() ? 0 : variant <= 0 ? 14 : variant == 1 ? 6 : 18;
        case 6: return variant > 0 ? 21 : variant == 0 ? 20 : (displayRoll(1, 2, -1) ? 21 : 20);
        case 7: return musicOn() || soundOn() ? 20 : 0;
        case 8: return soundOn() ? 19 : 0;
        case 9: return 51;
        default: return 0;
    }
}

// Plays a sound entry only: an id that names music or a video does nothing.
bool playSoundEntry(int32_t id, int32_t volume, int32_t pan) {
    if (gOutput->kindOf(id) != xMEDIA_DIGI) return false;
    gOutput->playSound(id, volume, pan);
    return true;
}

// Does the side's selected stack hold this army?
const StackSelection* selectionHolding(int army, int side) {
    if (side < 0 || side >= 8) return nullptr;
    const StackSelection& s = gStackSelection[side];
    if (s.leader == army || s.hero == army) return &s;
    for (int16_t a : s.army)
        if (a == army) return &s;
    return nullptr;
}

}  // namespace

void setMediaOutput(MediaOutput* output) { gOutput = output ? output : &gEngineOutput; }

void playMusic(int situation, int variant, int force) {
    // The same situation asked for again lets its piece play on, whatever the variant, unless
    // force is set.
    if (gMusicId != 0 && situation == gMusicSituation && !force && gOutput->isPlaying(gMusicId)) return;
    gMusicSituation = situation;
    int32_t id = musicIdFor(situation, variant);
    if (id == 0 || gOutput->kindOf(id) < 0) return;
    // The old piece is stopped only once a playable new one is known, so a situation without one
    // leaves the old piece running.
    if (gMusicId != 0 && gMusicId != id && gOutput->isPlaying(gMusicId)) gOutput->stop(gMusicId);
    gOutput->play(id);
    gMusicId = id;
    xLog(0, "music: situation %d plays media %d\n", situation, int(id));
}

void stopMusic() {
    if (gMusicId != 0 && gOutput->isPlaying(gMusicId)) gOutput->stop(gMusicId);
    gMusicId = 0;
}

int32_t currentMusicId() { return gMusicId; }
int currentMusicSituation() { return gMusicSituation; }

// The order of the tests decides. Flag 3 on the army itself wins; a hero in its side's selected
// stack then takes 9 for move mode 2, or 5 if a member has flag 3; otherwise the hero set or army
// type gives the number. 0 means no sound.
int armySoundNumber(int army) {
    if (!armyInUse(army)) return 0;
    const ArmyRecord& a = g.Army[army];
    if (a.flag(3)) return 5;
    if (a.isHero()) {
        int hero = a.heroIndex();
        if (a.owner() >= kSides || hero < 0 || hero >= kHeroes) return 0;
        int set = a.owner() * kHeroSetsPerSide + g.Hero[hero].heroSet();
        if (const StackSelection* s = selectionHolding(army, a.owner())) {
            if (s->moveMode == 2) return 9;
            for (int16_t m : s->army)
                if (armyInUse(m) && g.Army[m].flag(3)) return 5;
        }
        return g.HeroSet[set].soundEvent[0];
    }
    const ArmyTypeRecord* t = armyTypeOf(a);
    return t ? t->soundEvent[0] : 0;
}

// When set, it receives every cue asked for, even one out of range or switched off, because the
// push comes before those tests.
std::vector<int>* gSoundCueLog = nullptr;

void playSoundCue(int cue, int argument) {
    if (gSoundCueLog) gSoundCueLog->push_back(cue);
    if (cue < 0 || cue >= int(std::size(kCues))) return;
    const Cue& c = kCues[cue];
    // Forgotten before the preference is tested, so a cue 11 that plays nothing leaves no older
    // sound to be stopped in its name.
    if (cue == 11) gArmySound = 0;
    if (!(gPreferences.flags & c.bit)) return;
    int32_t id = c.id;
    if (cue == 7) id = argument != 0 ? 50 : 28;
    // Argument 3 gives id 33; the clamp keeps the id within 30 to 39.
    if (cue == 9) id = 30 + std::clamp(argument, 0, 9);
    if (cue == 11) {
        int number = armySoundNumber(argument);
        if (number == 0) return;
        // Army sound 5 gives id 39, the same entry that cue 12 plays.
        id = 34 + number;
    }
    if (playSoundEntry(id, c.volume, c.pan) && (cue == 11 || cue == 12)) gArmySound = id;
}

// Only cues 0, 10 and 11 can be stopped; for any other the id stays 0 and nothing happens.
void stopSoundCue(int cue) {
    int32_t id = 0;
    uint8_t bit = 0;
    if (cue == 0) id = 23, bit = kGroupA;
    if (cue == 10) id = 34, bit = kGroupB;
    if (cue == 11) id = gArmySound, bit = kArmy;
    if (id == 0 || !(gPreferences.flags & bit)) return;
    if (gOutput->isPlaying(id)) gOutput->stop(id);
    if (cue == 11) gArmySound = 0;
}

int32_t rememberedArmySound() { return gArmySound; }

// Only forgets what was playing. Nothing is stopped, so call stopMusic first if the music should
// end.
void resetSoundCues() {
    gMusicId = 0;
    gMusicSituation = 0;
    gArmySound = 0;
}
