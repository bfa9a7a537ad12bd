// The progress screen shown while a scenario or a saved game loads (popup
// 47, control list 50, so screen number 50): a caption, a line telling the
// current step, the percent as a number and a bar of 300 pixels. It is not
// modal: the load keeps running and calls in, and each update runs one idle
// step so that media and network are served meanwhile.
//
// Updates and the close act only while screen 50 is on top: a box lying
// over it (a broken file reported, say) leaves it alone. A close asked for
// while it is covered is kept, and the screen closes itself once it is on
// top again, so that it never lingers after its load.
//
// Without the resource file (tests of the loader alone) no popup opens; the
// record below still follows what the screen would show.
#pragma once
#include <cstdint>
#include <string>

inline constexpr int kProgressLayout = 47;
inline constexpr int kProgressScreen = 50;
// Bitmap 109: the bar in two strips of 300 x 80, empty above, full below,
// both drawn colour-keyed.
inline constexpr int kProgressBarBitmap = 109;
inline constexpr int kProgressBarWidth = 300;
inline constexpr int kProgressBarHeight = 80;

struct ProgressState {
    bool open = false;
    std::string caption;
    std::string text;
    int percent = 0;  // kept in 16 bits: above 100 is shown as it is
};

// Opens the progress screen with a caption, at 0 percent.
void openProgressScreen(const char* caption);
// What the loaders call: openProgressScreen, or the program's own progress
// box when it has set one (the editor's).
void beginProgress(const char* caption);
using ProgressOpenerFn = void (*)(const char* caption);
// Null gives the game's progress screen back.
void setProgressOpener(ProgressOpenerFn opener);
// A non-null text replaces the step line; a percent of 0 or more replaces
// the percent (-1 keeps it); one idle step.
void setProgress(const char* text, int percent);
// Adds to the percent (a negative result shows an empty bar); one idle step.
void addProgress(int delta);
// Closes the progress screen when it is on top (see above when covered).
void closeProgressScreen();

// How many of the bar's 300 pixels show full at a percent.
int progressBarFilled(int percent);
// The bar at a percent, from bitmap 109, at local (x, y) of the top screen.
void drawProgressBar(int percent, int32_t x, int32_t y);

const ProgressState& progressState();
void resetProgress();
