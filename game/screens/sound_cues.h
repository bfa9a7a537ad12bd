// The game's sound cues: short sounds named by number.
#pragma once
#include <vector>

// Plays a sound cue. Does nothing yet but note the cue in `gSoundCueLog`
// when it points somewhere.
void playSoundCue(int cue, int variant);
extern std::vector<int>* gSoundCueLog;
