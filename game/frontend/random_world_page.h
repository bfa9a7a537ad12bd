// The random world page (page 5, screen 56) and its side-set dialog (dialog
// 131). The page shows the settings record every machine holds; only the
// host's controls are live, and each of its changes goes out as the
// record's message (game/frontend/random_world.h), so the page changes on
// every machine when the message comes back.
#pragma once
#include <cstdint>

inline constexpr int kRandomWorldPage = 5;
inline constexpr int kRandomWorldScreen = 56;  // the page's control list
inline constexpr int kSideSetDialog = 131;

// Opens the page at the display's width (backdrop 144 or 145 at 800 and
// 1024) and fills it from the record; non-zero when it did not open.
int openRandomWorldPage();
bool randomWorldPageOnTop();
// Fills and redraws the page when it is on top.
void refreshRandomWorldPage();
// The count sliders' ranges from the record's size (when the page is on
// top).
void resetRandomWorldSliders();
// The generator's progress: the percent and the bar (when on top).
void showRandomWorldProgress(int percent);

// The side-set choice: a random set, then the eight sets; OK sends the
// chosen line as the choice. Non-zero when it did not open.
int openSideSetDialog();
