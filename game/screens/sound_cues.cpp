#include "game/screens/sound_cues.h"

std::vector<int>* gSoundCueLog = nullptr;

void playSoundCue(int cue, int) {
    if (gSoundCueLog) gSoundCueLog->push_back(cue);
}
