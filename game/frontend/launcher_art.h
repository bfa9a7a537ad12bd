// The launcher window's own pictures and sound, files of the game folder
// the kit makes: the four backgrounds (PICTS\LNCH<number>.BMP, 600 x 400,
// 256 colours, by the launcher's picture numbers 156, 157, 159 and 160) and
// CONNECT.WAV, played while the window is open.
#pragma once
#include <cstdint>
#include <vector>

inline constexpr int kLauncherPictureW = 600, kLauncherPictureH = 400;

struct LauncherPicture {
    std::vector<uint8_t> pixels;  // 600 x 400, rows top to bottom
    uint8_t rgb[256][3] = {};     // its colour table
};

// The background picture `number`; false (and `out` untouched) when its
// file is missing, not an 8-bit BMP with a colour table, or not 600 x 400.
bool loadLauncherPicture(int number, LauncherPicture& out);

// Puts `picture` into the window's pixels and palette: the palette's first
// `keep` entries (the window's own colours) stay, every other entry takes
// the picture's colour, and a pixel of a kept entry is drawn in the nearest
// of the picture's colours.
void showLauncherPicture(const LauncherPicture& picture, int keep, std::vector<uint8_t>& pixels,
                         uint8_t palette[256][3]);

// CONNECT.WAV from the start of the sound on; nothing when the file or
// the machine's sound is missing. Stopping releases it.
void startConnectSound();
void stopConnectSound();
bool connectSoundPlaying();
