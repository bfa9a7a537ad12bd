// Music situations and sound cues: every piece of music and every game
// sound starts here, by a situation or cue number that names an entry of the
// media list, and plays only when the player's preferences allow it (the
// music and sound switches, and the three sound groups). Random choices
// (the variant of a situation) are the display's own draws
// (game/map/display_random.h), never the dice or the local generator. What
// plays goes through a media output: the engine's media list, or a test's
// recorder.
#pragma once
#include <cstdint>
#include <vector>

// Where music and sounds go.
struct MediaOutput {
    virtual ~MediaOutput() = default;
    // The entry's media kind (xMEDIA_*), or -1 when there is no such entry.
    virtual int kindOf(int32_t id) = 0;
    virtual bool isPlaying(int32_t id) = 0;
    virtual void play(int32_t id) = 0;
    // A WAV sound at a volume offset (centibels) and a pan.
    virtual void playSound(int32_t id, int32_t volume, int32_t pan) = 0;
    virtual void stop(int32_t id) = 0;
};
// Null puts the engine's media list back.
void setMediaOutput(MediaOutput* output);

// Plays the music of a situation (0..9) unless the entry playing is that
// situation's and force is 0. A negative variant lets the display's
// generator choose where a situation has several pieces. A piece that starts is
// logged ("music: situation S plays media ID").
void playMusic(int situation, int variant, int force);
// Stops the current music when it plays, and forgets it.
void stopMusic();
// The media id of the current music (0 none) and its situation.
int32_t currentMusicId();
int currentMusicSituation();

// Plays cue 0..35 when its sound group is on. Cue 11 takes an army index
// and plays that army's sound; cues 7 and 9 take a variant.
void playSoundCue(int cue, int argument);
// Stops the lasting sound of cue 0, 10 or 11 while it plays; cue 11 also
// forgets the army sound.
void stopSoundCue(int cue);
// The army sound cue 11 or 12 started last (0 none).
int32_t rememberedArmySound();
// The army's sound number for cue 11 (0 plays nothing).
int armySoundNumber(int army);

// Current music and army sound forgotten (tests, game reset).
void resetSoundCues();

// Tests: every cue asked for is noted here when it points somewhere.
extern std::vector<int>* gSoundCueLog;
