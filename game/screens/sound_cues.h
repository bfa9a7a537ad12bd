// The game's sound cues: short sounds named by number.
#pragma once

// Plays a sound cue. Does nothing yet.
void playSoundCue(int cue, int variant);
