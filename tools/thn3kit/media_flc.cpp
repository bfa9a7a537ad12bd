// Our FLC encoder and the kit's animation.
#include <cmath>
#include <cstring>

#include "engine/media/flc.h"
#include "engine/core/le.h"
#include "tools/thn3kit/media_kit.h"

namespace kitmedia {

namespace {

// Appends one chunk to a frame body. The size field counts the header and the pad byte as well as
// the data, so 5 data bytes are entered as header + 6, and the next chunk starts on an even
// offset.
void chunk(std::vector<uint8_t>& frame, uint16_t type, const std::vector<uint8_t>& data) {
    tavr::ByteWriter w(frame);
    size_t padded = data.size() + (data.size() & 1);
    w.u32(uint32_t(sizeof(xFlcChunkHeader) + padded));
    w.u16(type);
    w.bytes(data.data(), data.size());
    if (data.size() & 1) w.u8(0);
}

// Builds the chunks first because the frame's size field, which includes its own header, comes
// before them. `chunks` and `types` run in parallel, so `types` needs at least as many entries.
// With no chunks the result is a bare header.
std::vector<uint8_t> frameRecord(const std::vector<std::vector<uint8_t>>& chunks, const std::vector<uint16_t>& types) {
    std::vector<uint8_t> body;
    for (size_t i = 0; i < chunks.size(); ++i) chunk(body, types[i], chunks[i]);
    std::vector<uint8_t> out;
    tavr::ByteWriter w(out);
    w.u32(uint32_t(sizeof(xFlcFrameHeader) + body.size()));
    w.u16(xFLC_FRAME);
    w.u16(uint16_t(chunks.size()));
    w.zeros(8);
    w.bytes(body.data(), body.size());
    return out;
}

// The packet's colour count is one byte, so 256 is written as 0. The 768 bytes are 256 entries of
// three, copied at full 0-255 range.
std::vector<uint8_t> colourChunk(const uint8_t rgb[256][3]) {
    std::vector<uint8_t> d;
    tavr::ByteWriter w(d);
    w.u16(1);   // one packet
    w.u8(0);    // skip none
    w.u8(0);    // all 256 colours
    w.bytes(rgb, 768);
    return d;
}

// Each line: runs of three or more equal bytes repeat, the rest is literal.
std::vector<uint8_t> byteRunChunk(const std::vector<uint8_t>& px, int width, int height) {
    // The pixels 5 5 5 5 7 8 become the packets (4, 5) and (-2, 7, 8). A positive count repeats
    // one byte and a negative count introduces literals; the delta chunk uses the opposite signs.
    std::vector<uint8_t> d;
    for (int y = 0; y < height; ++y) {
        const uint8_t* line = px.data() + size_t(y) * size_t(width);
        std::vector<uint8_t> packets;
        int count = 0;
        for (int x = 0; x < width;) {
            int run = 1;
            while (x + run < width && run < 127 && line[x + run] == line[x]) ++run;
            if (run >= 3) {
                packets.push_back(uint8_t(run));
                packets.push_back(line[x]);
                x += run;
            } else {
                int lit = 0;
                // Stops a literal where three equal bytes begin, so the next pass can store them
                // as a run. Two equal bytes stay in the literal, since splitting it would save
                // nothing. Both counts stop at 127 to fit a signed byte.
                while (x + lit < width && lit < 127) {
                    int r = 1;
                    while (x + lit + r < width && r < 3 && line[x + lit + r] == line[x + lit]) ++r;
                    if (r >= 3) break;
                    ++lit;
                }
                packets.push_back(uint8_t(-lit));
                packets.insert(packets.end(), line + x, line + x + lit);
                x += lit;
            }
            ++count;
        }
        // The count byte cannot hold more than 255, so a larger count is written as 0; a decoder
        // finds the end of the line by the picture width instead.
        d.push_back(uint8_t(count > 255 ? 0 : count));
        d.insert(d.end(), packets.begin(), packets.end());
    }
    return d;
}

// Word-oriented line delta from `prev` to `cur`; empty when nothing changed.
std::vector<uint8_t> deltaChunk(const std::vector<uint8_t>& prev, const std::vector<uint8_t>& cur, int width,
                                int height) {
    std::vector<uint8_t> lines;
    tavr::ByteWriter w(lines);
    // `lineCount` counts only lines that carry packets. `skip` gathers unchanged lines until a
    // changed one follows, so unchanged lines at the bottom are never written.
    int lineCount = 0, skip = 0;
    int pairs = width / 2;
    for (int y = 0; y < height; ++y) {
        const uint8_t* a = prev.data() + size_t(y) * size_t(width);
        const uint8_t* b = cur.data() + size_t(y) * size_t(width);
        if (std::memcmp(a, b, size_t(width)) == 0) {
            ++skip;
            continue;
        }
        // The skip is a negative 16-bit word: 3 lines give 0xFFFD. The top two bits must both be
        // set to mark it as a skip, hence the limit of 16383 (0xC001); a longer gap takes several
        // words.
        while (skip > 0) {
            int s = skip > 16383 ? 16383 : skip;
            w.u16(uint16_t(0x10000 - s));
            skip -= s;
        }
        // With an odd width the last column belongs to no pair, so its byte travels in a word of
        // its own whose top bits are 10. It has to stand between the line skips and the packet
        // count.
        if ((width & 1) && a[width - 1] != b[width - 1]) w.u16(uint16_t(0x8000 | b[width - 1]));
        std::vector<uint8_t> packets;
        int packetCount = 0, x = 0;  // x counts pairs; the pixel column is 2x
        while (x < pairs) {
            // Next changed pair.
            int start = x;
            while (start < pairs && a[2 * start] == b[2 * start] && a[2 * start + 1] == b[2 * start + 1]) ++start;
            if (start >= pairs) break;
            int gap = 2 * (start - x);
            // A column skip holds at most 254 pixels: longer gaps are bridged
            // with a pair written as it already stands.
            while (gap > 254) {
                packets.push_back(254);
                packets.push_back(1);
                // The bridge covers 127 skipped pairs and one written pair, 128 in all. A gap
                // above 254 means at least 128 unchanged pairs, so `at` is always before `start`
                // and its pair is the same in both pictures.
                int at = x + 127;
                packets.push_back(b[2 * at]);
                packets.push_back(b[2 * at + 1]);
                ++packetCount;
                x = at + 1;
                gap = 2 * (start - x);
            }
            // Changed pairs up to the next unchanged one.
            int end = start;
            while (end < pairs && (a[2 * end] != b[2 * end] || a[2 * end + 1] != b[2 * end + 1])) ++end;
            x = start;
            packets.push_back(uint8_t(gap));
            bool first = true;
            // Splits the changed stretch into packets, each led by a column skip; the first
            // carries the gap and the rest carry 0. The changed pairs P P P Q become (gap, -3, P)
            // and (0, 1, Q).
            while (x < end) {
                if (!first) packets.push_back(0);
                first = false;
                int run = 1;
                // A repeat count is stored negated, so it may reach 128 (0x80 as a signed byte),
                // while the positive literal count stops at 127.
                while (x + run < end && run < 128 && b[2 * (x + run)] == b[2 * x] && b[2 * (x + run) + 1] == b[2 * x + 1])
                    ++run;
                if (run >= 2) {
                    packets.push_back(uint8_t(-run));
                    packets.push_back(b[2 * x]);
                    packets.push_back(b[2 * x + 1]);
                    x += run;
                } else {
                    int lit = 0;
                    while (x + lit < end && lit < 127) {
                        int at = x + lit;
                        // Ends the literal before two equal pairs, which the next pass stores as a
                        // repeat.
                        if (at + 1 < end && b[2 * at] == b[2 * at + 2] && b[2 * at + 1] == b[2 * at + 3]) break;
                        ++lit;
                    }
                    if (lit == 0) lit = 1;
                    packets.push_back(uint8_t(lit));
                    packets.insert(packets.end(), b + 2 * x, b + 2 * (x + lit));
                    x += lit;
                }
                ++packetCount;
            }
        }
        // A count of 0 is valid here: it occurs when only the odd last column changed.
        w.u16(uint16_t(packetCount));
        w.bytes(packets.data(), packets.size());
        ++lineCount;
        skip = 0;
    }
    if (lineCount == 0) return {};
    std::vector<uint8_t> d;
    tavr::ByteWriter h(d);
    h.u16(uint16_t(lineCount));
    h.bytes(lines.data(), lines.size());
    return d;
}

// Two equal pictures still give a frame record, with no chunks in it, so the picture is held for
// its time and the frame count stays right.
std::vector<uint8_t> deltaFrame(const std::vector<uint8_t>& prev, const std::vector<uint8_t>& cur, int w, int h) {
    std::vector<uint8_t> delta = deltaChunk(prev, cur, w, h);
    if (delta.empty()) return frameRecord({}, {});
    return frameRecord({delta}, {xFLC_DELTA});
}

}  // namespace

// `frames` must hold at least one picture, each of width x height palette indices. The first is
// stored whole and each later one as its difference from the one before, so they decode only in
// order.
std::vector<uint8_t> encodeFlc(int width, int height, uint32_t msPerFrame, const uint8_t rgb[256][3],
                               const std::vector<std::vector<uint8_t>>& frames) {
    std::vector<std::vector<uint8_t>> records;
    records.push_back(frameRecord({colourChunk(rgb), byteRunChunk(frames[0], width, height)},
                                  {xFLC_COLOUR256, xFLC_BYTERUN}));
    for (size_t i = 1; i < frames.size(); ++i) records.push_back(deltaFrame(frames[i - 1], frames[i], width, height));
    // The ring frame: back from the last frame to the first.
    records.push_back(deltaFrame(frames.back(), frames.front(), width, height));

    xFlcHeader h{};
    h.magic = xFLC_MAGIC;
    // The ring frame is not counted: 12 pictures make 13 records, but the header says 12.
    h.frames = uint16_t(frames.size());
    h.width = uint16_t(width);
    h.height = uint16_t(height);
    h.depth = 8;
    h.flags = 3;
    h.speed = msPerFrame;
    h.aspectX = h.aspectY = 1;
    h.frame1 = sizeof(xFlcHeader);
    // Offset of the second record. A player that loops shows the ring frame, which restores the
    // first picture, and then goes on from here without decoding the whole first frame again.
    h.frame2 = uint32_t(sizeof(xFlcHeader) + records[0].size());
    size_t total = sizeof(xFlcHeader);
    for (const auto& r : records) total += r.size();
    h.size = uint32_t(total);
    std::vector<uint8_t> out;
    tavr::ByteWriter w(out);
    w.record(h);
    for (const auto& r : records) w.bytes(r.data(), r.size());
    return out;
}

Animation emblemAnimation() {
    Animation a;
    a.width = 96;
    a.height = 64;
    a.msPerFrame = 100;
    static const uint8_t colours[][3] = {
        {20, 28, 60},    // 0 night blue
        {36, 52, 100},   // 1 halo
        {156, 116, 28},  // 2 dark gold
        {232, 192, 64},  // 3 gold
        {252, 236, 160}, // 4 pale gold
        {196, 40, 36},   // 5 red
        {252, 252, 252}, // 6 white
    };
    for (size_t i = 0; i < sizeof colours / sizeof colours[0]; ++i) std::memcpy(a.rgb[i], colours[i], 3);
    const int frames = 12;
    // The centre lies between pixels, (96 - 1) / 2 and (64 - 1) / 2, so the emblem is symmetric
    // and `atan2` is never asked for the angle of (0, 0).
    const float cx = 47.5f, cy = 31.5f, pi = 3.14159265f;
    for (int f = 0; f < frames; ++f) {
        std::vector<uint8_t> px(size_t(a.width) * size_t(a.height), 0);
        // Twelve frames cover 60 degrees, 5 per frame. The picture after the last would equal the
        // first, so the loop closes without a jump.
        float turn = float(f) * (2 * pi / 6) / float(frames);  // a sixth of a turn per cycle: spokes repeat
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                float dx = float(x) - cx, dy = float(y) - cy;
                float r = std::sqrt(dx * dx + dy * dy);
                float ang = std::atan2(dy, dx) - turn;
                uint8_t c = 0;
                if (r < 30 && r > 26) c = 2;
                else if (r <= 26 && r > 24) c = 3;
                else if (r < 33 && r >= 30) c = 1;
                if (r < 24 && r > 6) {
                    // Adding 20 pi, which is 60 whole spoke steps, keeps the `fmod` argument
                    // positive without shifting the spokes. A pixel within 0.18 radians of either
                    // end of a step is on a spoke.
                    float spoke = std::fmod(ang + 20 * pi, 2 * pi / 6);
                    if (spoke < 0.18f || spoke > 2 * pi / 6 - 0.18f) c = r < 15 ? 4 : 3;
                }
                if (r <= 6) c = 5;
                // Two frames lit and two dark; the period of 4 divides the 12 frames, so the glint
                // also loops evenly.
                if (r <= 2 && f % 4 < 2) c = 6;  // the gem glints
                px[size_t(y) * size_t(a.width) + size_t(x)] = c;
            }
        a.frames.push_back(std::move(px));
    }
    return a;
}

}  // namespace kitmedia
