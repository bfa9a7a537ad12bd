// FLC animations: decoded by our own reader into a frame buffer whose colours
// are mapped to the nearest of the engine palette (an animation never changes
// the display palette) and drawn straight onto the display, one animation at
// a time, stepped by the media poll.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/file.h"
#include "engine/media/media.h"

#pragma pack(push, 1)
struct xFlcHeader {
    uint32_t size;
    uint16_t magic;      // 0xAF12
    uint16_t frames;
    uint16_t width;
    uint16_t height;
    uint16_t depth;
    uint16_t flags;
    uint32_t speed;      // milliseconds per frame
    uint8_t reserved1[2];
    uint32_t created, creator, updated, updater;
    uint16_t aspectX, aspectY;
    uint8_t reserved2[38];
    uint32_t frame1;     // file offset of frame 1
    uint32_t frame2;     // of frame 2; 0 = frame 1's offset plus its size
    uint8_t reserved3[40];
};
struct xFlcFrameHeader {
    uint32_t size;
    uint16_t type;       // 0xF1FA
    uint16_t chunks;
    uint8_t reserved[8];
};
struct xFlcChunkHeader {
    uint32_t size;       // with this header
    uint16_t type;
};
#pragma pack(pop)
static_assert(sizeof(xFlcHeader) == 128, "FLC header is 128 bytes");
static_assert(sizeof(xFlcFrameHeader) == 16, "FLC frame header is 16 bytes");
static_assert(sizeof(xFlcChunkHeader) == 6, "FLC chunk header is 6 bytes");

enum : uint16_t {
    xFLC_MAGIC = 0xAF12,
    xFLC_FRAME = 0xF1FA,
    xFLC_COLOUR256 = 4,
    xFLC_DELTA = 7,
    xFLC_LINEDELTA = 12,  // the older byte-oriented line delta
    xFLC_BLACK = 13,
    xFLC_BYTERUN = 15,
    xFLC_COPY = 16,
};

// Where the decoder reads the file: n bytes at an offset, or false.
class xcFlcSource {
public:
    virtual ~xcFlcSource() = default;
    virtual uint32_t size() = 0;
    virtual bool readAt(uint32_t offset, void* out, uint32_t n) = 0;
};

class xcFlcFileSource final : public xcFlcSource {
public:
    explicit xcFlcFileSource(xcFile& f) : file_(f) {}
    uint32_t size() override { return file_.xGetSize(); }
    bool readAt(uint32_t offset, void* out, uint32_t n) override;

private:
    xcFile& file_;
};

class xcFlcMemorySource final : public xcFlcSource {
public:
    xcFlcMemorySource(const uint8_t* data, size_t n) : data_(data), n_(n > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(n)) {}
    uint32_t size() override { return n_; }
    bool readAt(uint32_t offset, void* out, uint32_t n) override;

private:
    const uint8_t* data_;
    uint32_t n_;
};

// The decoder: frame 1 at open (its palette chunks build the colour
// translation), then one frame at a time. Malformed input never reads or
// writes out of bounds: a frame or chunk that does not fit ends the frame,
// counts and runs are held to the frame buffer.
class xcFlcDecoder {
public:
    // Sides above this are refused; the display clips what it shows.
    static constexpr int kMaxSide = 4096;
    using NearestFn = std::function<uint8_t(uint8_t r6, uint8_t g6, uint8_t b6)>;

    // Opens and decodes frame 1. False on a missing or short header, a wrong
    // magic, an unreadable frame 1 or no memory.
    bool xOpen(xcFlcSource* source, const NearestFn& nearest);
    // Decodes the next frame; false when it cannot be read (the animation stops).
    bool xNextFrame();
    // Back to frame 1 (decoded again).
    bool xRewind();
    void xClose();

    bool xFinished() const { return started && frameCounter >= lastFrame; }
    int32_t width() const { return header.width; }
    int32_t height() const { return header.height; }
    const uint8_t* pixels() const { return frame.data(); }
    const uint8_t* translation() const { return table; }
    const xFlcHeader& fileHeader() const { return header; }

    int32_t started = 0;
    int32_t frameCounter = 0;
    int32_t lastFrame = 0;

private:
    bool decodeFrameAt(uint32_t offset, bool applyPalette, uint32_t* next);
    void colours(const uint8_t* p, size_t n);
    void delta(const uint8_t* p, size_t n);
    void lineDelta(const uint8_t* p, size_t n);
    void byteRun(const uint8_t* p, size_t n);
    void copy(const uint8_t* p, size_t n);

    xcFlcSource* source_ = nullptr;
    NearestFn nearest_;
    xFlcHeader header{};
    std::vector<uint8_t> frame;
    uint8_t table[256] = {};
    uint32_t frame1 = 0, frame2 = 0, position = 0;
};

class xcFlc : public xcMedia {
public:
    xcFlc() { kind = xMEDIA_FLC; }
    void xPlay() override { xPlayAt(-1, -1); }
    void xPlayAt(int32_t x, int32_t y);
    void xStop() override;
    uint16_t xLoad() override;
    void xUnload() override;
    void xPause() override { xStop(); }
    void xResume() override { xPlayAt(requestX, requestY); }
    void xSetVolume(int32_t) override {}
    // From the media poll: the next frame when its period has passed.
    void xAdvance();
    const xcFlcDecoder& decoder() const { return decoder_; }

    char fullPath[256] = {};
    int32_t screenX = 0, screenY = 0;
    int32_t width = 320, height = 200;
    int32_t period = 50;
    uint32_t lastFrameTime = 0;
    int32_t requestX = -1, requestY = -1;

private:
    void draw();

    xcFile file_;
    xcFlcFileSource source_{file_};
    xcFlcDecoder decoder_;
};
