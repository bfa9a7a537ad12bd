// Helpers for the graphics tests: a fixture with an open display and a
// pinned font, a small resource-file writer, and picture file makers.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/gfx/anim_cursor.h"
#include "engine/gfx/bmap.h"
#include "engine/core/debug_log.h"
#include "engine/gfx/font_list.h"
#include "engine/core/font_record.h"
#include "engine/core/bitmap_record.h"
#include "engine/core/frame_record.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/image_frame.h"
#include "engine/core/le.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/picture.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/remap.h"
#include "engine/platform/fonts.h"
#include "engine/core/res_file.h"
#include "engine/gfx/screen_coords.h"
#include "tests/support/test_env.h"

namespace gfxtest {

// Sets up a headless display for drawing tests and builds in memory the resource, bitmap, picture
// and palette files those tests feed to the engine. The makers return whole file contents as
// strings, which are written to disk before the engine opens them by name. Pictures travel as
// palette indices, top row first and without padding. The fixture opens the global display, then
// ties the palette and the bitmap list to it, so that a test can add pictures, draw, and read
// indices back from the screen.
inline const char* kPinnedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One chunk of a resource file: a header and its records.
struct Chunk {
    int32_t type = 0, subId = 0, recordSize = 0;
    std::vector<std::vector<uint8_t>> records;
    template <class T>
    void add(const T& r) {
        std::vector<uint8_t> b(sizeof(T));
        tavr::storeRecord(b.data(), r);
        records.push_back(b);
    }
};

// Each chunk is five 32-bit values (type, sub-id, record count, record size, total bytes) followed
// by its records. With no chunks the file is the 8-byte magic alone.
inline std::string resFile(const std::vector<Chunk>& chunks) {
    std::vector<uint8_t> out(kResMagic, kResMagic + 8);
    tavr::ByteWriter w(out);
    for (const auto& c : chunks) {
        w.i32(c.type);
        w.i32(c.subId);
        w.i32(int32_t(c.records.size()));
        w.i32(c.recordSize);
        w.i32(int32_t(c.records.size()) * c.recordSize);
        for (const auto& r : c.records) {
            std::vector<uint8_t> padded = r;
            // Brings the record to exactly the size the header states: a shorter one is filled
            // with zeros and a longer one is cut, which lets a test declare a record size that
            // does not fit the type.
            padded.resize(size_t(c.recordSize), 0);
            w.bytes(padded.data(), padded.size());
        }
    }
    return std::string(out.begin(), out.end());
}

inline xFontRecord fontRecord(int32_t id, const char* face, int32_t height) {
    xFontRecord r{};
    r.id = id;
    tavr::copyField(r.face, sizeof r.face, face);
    r.height = height;
    return r;
}

inline xBitmapRecord bmapRecord(int32_t id, const char* name, int32_t keyed = 0, int32_t preload = 0, int32_t w = 0,
                              int32_t h = 0, int32_t group = 0) {
    xBitmapRecord r{};
    r.id = id;
    tavr::copyField(r.fileName, sizeof r.fileName, name);
    r.keyed = keyed;
    r.preload = preload;
    r.width = w;
    r.height = h;
    r.group = group;
    return r;
}

inline xFrameRecord frameRecord(int32_t id, int32_t bitmapId, int32_t x, int32_t y, int32_t w, int32_t h,
                                int32_t keyed = 0, int32_t callback = 0) {
    // The record holds keyed and callback before the rectangle, while the parameters put them last
    // so that they can default to 0.
    return xFrameRecord{id, bitmapId, keyed, callback, x, y, w, h};
}

// A picture whose pixel (x, y) is f(x, y).
template <class F>
std::vector<uint8_t> pixelsOf(int w, int h, F f) {
    // Pixel (x, y) sits at y * w + x, so in a picture 8 wide (3, 2) is byte 19. Results of f are
    // cut to 8 bits.
    std::vector<uint8_t> p(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[size_t(y) * size_t(w) + size_t(x)] = uint8_t(f(x, y));
    return p;
}

inline std::string bmpFile(const std::vector<uint8_t>& px, int w, int h) {
    // The colour table stays black, as the tests compare indices and not colours.
    uint8_t rgb[256][3] = {};
    auto bytes = xEncodeBmp8(px.data(), w, h, w, rgb);
    return std::string(bytes.begin(), bytes.end());
}

// An 8-bit PCX, each line run-length coded on its own, padded to `lineLength`.
inline std::string pcxFile(const std::vector<uint8_t>& px, int w, int h, int lineLength = -1) {
    // By default a line is rounded up to an even length: 5 pixels take 6 bytes.
    if (lineLength < 0) lineLength = w + (w & 1);
    std::vector<uint8_t> out(128, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    // The header stores the last column and row, not the size, hence the - 1.
    tavr::putU16(&out[8], uint16_t(w - 1));
    tavr::putU16(&out[10], uint16_t(h - 1));
    out[65] = 1;
    tavr::putU16(&out[66], uint16_t(lineLength));
    for (int y = 0; y < h; ++y) {
        std::vector<uint8_t> line(px.begin() + y * w, px.begin() + (y + 1) * w);
        line.resize(size_t(lineLength), 0);
        for (size_t i = 0; i < line.size();) {
            size_t run = 1;
            while (i + run < line.size() && line[i + run] == line[i] && run < 63) ++run;
            // A byte with both top bits set marks a run, so a single pixel of 192 or more must be
            // written as a run of one: 200 becomes 193, 200. The low six bits hold the count,
            // which limits a run to 63.
            if (run > 1 || line[i] >= 192) {
                out.push_back(uint8_t(192 | run));
                out.push_back(line[i]);
            } else {
                out.push_back(line[i]);
            }
            i += run;
        }
    }
    return std::string(out.begin(), out.end());
}

// A palette file: 6-bit colours spread over the cube, a shadow table that
// halves each colour's index distance to 10 and a dim table that adds 1.
inline std::string paletteFile() {
    // 768 bytes of colours, then 256 of shadow table and 256 of dim table.
    std::string out(1280, '\0');
    for (int i = 0; i < 256; ++i) {
        out[size_t(3 * i)] = char((i * 7) % 64);
        out[size_t(3 * i + 1)] = char((i * 13) % 64);
        out[size_t(3 * i + 2)] = char((i * 29) % 64);
        out[size_t(768 + i)] = char(10 + (i > 10 ? (i - 10) / 2 : 0));
        // Entry 255 maps to itself, since adding 1 would wrap to 0 in a byte.
        out[size_t(1024 + i)] = char(i == 255 ? 255 : i + 1);
    }
    return out;
}

// Headless engine with graphics: display open at the given size, palette
// attached, fonts pinned to one file.
class GfxTest : public testenv::Headless {
protected:
    void SetUp() override {
        testenv::Headless::SetUp();
        plat::setFontFileOverride(kPinnedFont);
        // A failure here ends SetUp, so nothing is attached to a display that did not open.
        ASSERT_TRUE(xDisplay.xOpen(screenWidth(), screenHeight()));
        xPalette.xAttach(&xDisplay);
        xBmapList.display = &xDisplay;
    }
    // SetUp asks for the size once the object is fully built, so a subclass can override it.
    virtual int screenWidth() const { return 64; }
    virtual int screenHeight() const { return 48; }

    // Rows are pitch bytes apart, which need not equal the width. The coordinates are not checked.
    uint8_t screenAt(int x, int y) const { return xDisplay.xPixels()[size_t(y) * size_t(xDisplay.pitch) + size_t(x)]; }
    std::vector<uint8_t> screenCopy() const {
        const uint8_t* p = xDisplay.xPixels();
        return std::vector<uint8_t>(p, p + size_t(xDisplay.pitch) * size_t(xDisplay.height));
    }
    // Adds a bitmap made from pixels (written as NAME.BMP) to the list.
    xcBmap* addPicture(int32_t id, const char* name, const std::vector<uint8_t>& px, int w, int h, int keyed = 0) {
        // The file is written before the bitmap is added, so it is there whenever the list reads
        // it. The bitmap gets the name without its extension.
        testenv::writeFile(std::string(name) + ".BMP", bmpFile(px, w, h));
        xcBmap b;
        b.xSet(id, name, 0, keyed, 0, 0, 0);
        return xBmapList.xAddBmap(b);
    }
    xcBmap* addBlank(int32_t id, int w, int h) {
        xcBmap b;
        b.xSet(id, "None", 0, 0, w, h, 0);
        return xBmapList.xAddBmap(b);
    }
    void openRes(const std::vector<Chunk>& chunks) {
        testenv::writeFile("TEST.RES", resFile(chunks));
        xResFile.xSetName("TEST.RES");
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_EQ(xResFile.xOpen(), 0);
    }
};

}  // namespace gfxtest
