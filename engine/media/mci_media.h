// The player-device media: MIDI music, CD audio tracks and AVI videos. Each
// kind has its watch in the media list: one piece, one track and one video
// at a time; the poll notices their ends. Every operation does nothing while
// media are switched off.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/media/media.h"

namespace plat {
class VideoDecoder;
}

class xcMidi : public xcMedia {
public:
    xcMidi() { kind = xMEDIA_MIDI; }
    void xPlay() override;
    void xStop() override;
    uint16_t xLoad() override;
    void xUnload() override;
    void xPause() override;
    void xResume() override;
    void xSetVolume(int32_t) override {}

    char fullPath[256] = {};
};

class xcCdAudio : public xcMedia {
public:
    xcCdAudio() { kind = xMEDIA_CD; }
    void xPlay() override;
    void xStop() override;
    uint16_t xLoad() override;
    void xUnload() override;
    void xPause() override { xStop(); }
    void xResume() override { xPlay(); }
    void xSetVolume(int32_t) override {}

    int16_t track = 2;
};

// A video shown on the display at its place (centred by default) while it
// plays, in colours of its own; the engine palette comes back when it stops.
// Digital sounds are off while a video plays.
class xcAvi : public xcMedia {
public:
    xcAvi();
    ~xcAvi() override;
    void xPlay() override { xPlayAt(-1, -1); }
    void xPlayAt(int32_t x, int32_t y);
    void xStop() override;
    uint16_t xLoad() override;
    void xUnload() override;
    void xPause() override { xStop(); }
    void xResume() override { xPlayAt(x, y); }
    void xSetVolume(int32_t) override {}

    // From the poll: shows the picture due now; notices the end.
    void xService();
    // True when the video has shown its last picture.
    bool xEnded() const { return ended; }
    // Pictures shown since play.
    uint32_t xFramesShown() const { return framesShown; }

    char fullPath[256] = {};
    int32_t x = -1, y = -1;            // requested place; -1 centres
    int32_t width = 320, height = 200;
    int32_t screenX = 0, screenY = 0;  // where it is drawn

private:
    void show(const std::vector<uint8_t>& rgb);

    std::unique_ptr<plat::VideoDecoder> decoder;
    std::vector<uint8_t> pending;      // the next picture, not yet due
    uint32_t pendingMs = 0;
    bool havePending = false;
    bool ended = false;
    uint32_t startMs = 0;
    uint32_t framesShown = 0;
    uint32_t lastShownMs = 0;   // time of the last picture shown
    uint32_t gapMs = 100;       // and how long each picture stands
    bool haveShown = false;
};

// The video colours: a 6 x 6 x 6 cube in palette entries 12..227, shown
// while a video plays; pictures are dithered onto it.
inline constexpr int kVideoCubeFirst = 12;
void xShowVideoColours();
// The cube entry for a pixel at (x, y), ordered-dithered.
uint8_t xVideoColour(uint8_t r, uint8_t g, uint8_t b, int32_t x, int32_t y);
