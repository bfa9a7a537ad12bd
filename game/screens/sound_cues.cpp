#include "game/screens/sound_cues.h"

void playSoundCue(int, int) {}
