// The intro and campaign videos, played straight onto the display in a
// message loop of their own.
//
// Contract: `playVideo` answers true when the video was shown. It shows
// nothing and answers false when media are off, more than one player is in
// the game, VIDEO.INI says no videos, or the file is missing, has a header
// we do not understand or cannot be decoded; callers carry on either way.
// VIDEO.INI's low setting plays "lo_" + name instead. Playback ends at the
// last frame (or loops, flag 64), on a pending quit, and on the events the
// flags name; the screenshot key works while it plays.
#pragma once
#include <cstdint>
#include <string>

// Playback flags.
enum VideoFlags : int {
    kVideoEscapeStops = 1,     // the Escape key
    kVideoClickStops = 2,      // a press of either button
    kVideoWholeDisplay = 4,    // the area is the display, filled with colour 0 first
    kVideoKeepPalette = 16,    // the engine's colours saved before, put back after
    kVideoRedrawAfter = 32,    // the screen drawn again over the area after
    kVideoLoop = 64,           // from the first frame again after the last
    kVideoClearAfter = 128,    // the area filled with colour 0 after
};
// The intro's flags: Escape or a click stops it, over the whole display,
// colours kept, cleared after.
inline constexpr int kIntroVideoFlags = 151;
inline constexpr const char* kIntroVideoName = "GRINTRO.SMK";

// Plays `name` (with its extension) from the data folder of `folderKind`;
// x or y of -1 (any value with bit 15 set) centres it that way.
bool playVideo(const std::string& name, int32_t folderKind, int flags, int32_t x, int32_t y);

// What the last playVideo did (tests and the log).
struct VideoPlayback {
    std::string file;           // the file name played, "" when none
    int framesShown = 0;
    bool stoppedByInput = false;
};
const VideoPlayback& lastVideoPlayback();
