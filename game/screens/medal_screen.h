// The medal notice (popup 93): an army of the current side won a medal in
// its last battle. The army type's picture (bitmap 46 by the type's
// picture name, drawn framed at image 2 as frame 63), a line of praise
// (label 3, a random variant of text 237), the army type's name (label 4,
// text 238 with "an" before a vowel) and a closing line (label 5); OK (6)
// closes it and the status panel is drawn afresh (the army's pips).
#pragma once

inline constexpr int kMedalLayout = 93;
inline constexpr int kMedalOkButton = 6;

// Opens the notice for the army and forgets its side's waiting notice;
// false when the army is not a non-hero army of a side 0-7 in use.
bool openMedalScreen(int army);
