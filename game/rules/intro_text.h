// The scenario's introduction: INTRO.TXT of the scenario folder, shown to
// a human side at the start of its first turn (and from the game menu).
#pragma once

inline constexpr const char* kIntroTextFile = "INTRO.TXT";

// Whether INTRO.TXT can be opened in the scenario's folder.
bool hasIntroText();
