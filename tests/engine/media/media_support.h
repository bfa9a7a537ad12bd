// Helpers for the media tests: WAV files of a given size, a media list from
// records, and a fixture with the headless audio at hand.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/media/digi.h"
#include "engine/core/le.h"
#include "engine/media/media.h"
#include "engine/core/media_record.h"
#include "engine/tavr.h"
#include "tests/engine/gfx/gfx_support.h"

namespace mediatest {

// A RIFF WAVE file of 8-bit mono PCM: `data` bytes, then `trailing` bytes
// after the form (so a file can have any size).
inline std::string wav8(const std::vector<uint8_t>& data, int rate = 22050, size_t trailing = 0) {
    std::vector<uint8_t> out;
    tavr::ByteWriter w(out);
    w.bytes("RIFF", 4);
    w.u32(uint32_t(36 + data.size() + (data.size() & 1)));
    w.bytes("WAVE", 4);
    w.bytes("fmt ", 4);
    w.u32(16);
    w.u16(1);
    w.u16(1);
    w.u32(uint32_t(rate));
    w.u32(uint32_t(rate));
    w.u16(1);
    w.u16(8);
    w.bytes("data", 4);
    w.u32(uint32_t(data.size()));
    w.bytes(data.data(), data.size());
    if (data.size() & 1) w.u8(0);
    w.zeros(trailing);
    return std::string(out.begin(), out.end());
}

// An 8-bit WAV file of exactly `fileSize` bytes (at least 44) whose samples
// are a loud square wave, so silence in the mix shows.
inline std::string wav8OfSize(size_t fileSize, int rate = 22050) {
    size_t data = (fileSize - 44) & ~size_t(1);
    std::vector<uint8_t> samples(data);
    for (size_t i = 0; i < data; ++i) samples[i] = (i / 8) % 2 ? 0xE0 : 0x20;
    return wav8(samples, rate, fileSize - 44 - data);
}

inline xMediaRecord mediaRecord(int32_t id, const char* name, int32_t kind, int32_t preload = 0, int32_t loop = 0) {
    xMediaRecord r{};
    r.id = id;
    tavr::copyField(r.fileName, sizeof r.fileName, name);
    r.kind = kind;
    r.preload = preload;
    r.loop = loop;
    return r;
}

class MediaTest : public gfxtest::GfxTest {
protected:
    plat::HeadlessAudio& audio() { return plat::headless()->headlessAudio(); }

    // Opens a resource file whose media chunk holds record 0 and these.
    uint16_t loadList(const std::vector<xMediaRecord>& records) {
        gfxtest::Chunk media{xRES_MEDIA, 0, sizeof(xMediaRecord), {}};
        media.add(xMediaRecord{});
        for (const auto& r : records) media.add(r);
        openRes({media});
        return xMediaList.xLoad();
    }
    xcDigi* digi(int32_t id) { return dynamic_cast<xcDigi*>(xMediaList.xFind(id)); }
    // Polls as the idle step does, for `ms` of virtual time in 10 ms steps.
    void pollFor(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 10) {
            clock().advance(10);
            xMediaList.xPoll();
        }
    }
    bool called(const std::string& call) {
        const auto& c = audio().calls();
        return std::find(c.begin(), c.end(), call) != c.end();
    }
};

}  // namespace mediatest
