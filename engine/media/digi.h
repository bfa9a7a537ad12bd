// Digital sounds: WAV files played through the platform's sound buffers, at
// most four at a time. A WAV of at most 32,700 bytes is held whole in a
// static buffer; a larger one streams through a buffer of three parts that
// the media poll refills as the play position leaves each part.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/file.h"
#include "engine/media/media.h"
#include "engine/media/wav.h"

class xcDigi : public xcMedia {
public:
    static constexpr uint32_t kWholeLimit = 32700;    // bytes of file held whole
    static constexpr uint32_t kPartBytes = 50000;
    static constexpr int kParts = 3;

    xcDigi() { kind = xMEDIA_DIGI; }
    ~xcDigi() override;

    void xPlay() override;
    void xStop() override;
    uint16_t xLoad() override;
    void xUnload() override;
    void xPause() override { xStop(); }
    void xResume() override { xPlay(); }
    void xSetVolume(int32_t volume) override;

    // Starts at volume + the list's sound volume offset; the pan is negated
    // when stereo swap is set.
    void xPlayAt(int32_t volume, int32_t pan);
    void xStart(int32_t volume, int32_t pan);
    // The poll's service of a playing sound.
    void xService();

    xcFile file;
    int32_t buffer = -1;          // the platform's sound buffer
    xWavInfo format;
    int32_t streamed = 0;
    std::vector<uint8_t> data;    // the whole sound of a static buffer
    int16_t slot = -1;
    // Streaming.
    int16_t part = 0;
    int32_t endOfData = 0;
    int32_t partEnd[kParts] = {};  // the part holds the end of the data
    uint32_t endAt = 0;            // where in the buffer the data ends
    uint32_t dataPos = 0;         // next byte of the data chunk to stream

private:
    // Loading for the preload at list load: a large sound stays unloaded.
    friend class xcMediaList;
    uint16_t load(bool preloading);
    // Fills one part from the data (or silence after its end).
    void fillPart(int p);
};
