// The preferences a game shares: applying this machine's, sending the
// shared part to the other machines, and taking the host's.
#pragma once
#include "game/state/preferences.h"

// On the host of a network game of two players or more: sends the speed,
// preference byte 6 and the combat options (message SetPreferences), so
// that every machine animates and shows battles alike. Elsewhere nothing.
void sendPreferencesToPlayers();

// Sound and music levels for the media layer; while a game runs, the music
// of play when music is on, else silence; the animation pair from the
// speed, unless this machine is a network client (the host's speed rules);
// then the shared part goes to the other machines (sendPreferencesToPlayers).
void applyPreferences(const Preferences& p);

// Handler of SetPreferences: the speed (and the animation pair), byte 6 and
// the combat fields from the host; every other preference of this machine
// stays. Modes are held to 0..3 and the delay to 0..10.
void msgSetPreferences(int speed, const SharedPreferenceBytes& bytes, int modeA, int modeB, int delay);

// Reads the 16 bytes of DATA\PREF.DAT over gPreferences: a file that cannot
// be opened gives the defaults, a short one leaves the bytes it lacks as
// they were. Then applies them.
void loadPreferences();
