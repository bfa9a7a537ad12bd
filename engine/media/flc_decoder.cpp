/*
 * Decodes an FLC animation frame by frame into one 8-bit picture, reading from a file or a block
 * of memory through the same readAt call. xOpen must succeed first: it checks the header, locates
 * the first two frames and decodes frame 1. xNextFrame then applies the frame at position on top
 * of the picture, and xRewind decodes frame 1 again. All three go through decodeFrameAt, which
 * walks a frame's chunks and passes the known types on. Pixels go through table as they are
 * written, so changing table later does not recolour what is already drawn.
 */
#include <cstring>

#include "engine/media/flc.h"
#include "engine/core/le.h"

// xSeek takes a signed offset, so anything above 0x7FFFFFFF is refused before the cast could turn
// it negative. A short read counts as failure.
bool xcFlcFileSource::readAt(uint32_t offset, void* out, uint32_t n) {
    if (offset > 0x7FFFFFFFu) return false;
    return uint32_t(file_.xSeek(int32_t(offset), 0)) == offset && file_.xRead(out, n) == n;
}

bool xcFlcMemorySource::readAt(uint32_t offset, void* out, uint32_t n) {
    // Comparing n with the bytes left avoids offset + n, which could wrap. With 100 bytes held,
    // offset 90 and n 20, 20 > 10 refuses the read.
    if (offset > n_ || n > n_ - offset) return false;
    std::memcpy(out, data_ + offset, n);
    return true;
}

bool xcFlcDecoder::xOpen(xcFlcSource* source, const NearestFn& nearest) {
    xClose();
    if (!source) return false;
    // Just the pointer is kept and xClose does not free it, so the source must outlive its use
    // here.
    source_ = source;
    nearest_ = nearest;
    uint8_t raw[sizeof(xFlcHeader)];
    if (!source_->readAt(0, raw, sizeof raw) || !tavr::loadRecord(header, raw, sizeof raw)) return false;
    if (header.magic != xFLC_MAGIC || header.width == 0 || header.height == 0 || header.width > kMaxSide ||
        header.height > kMaxSide)
        return false;
    // Identity mapping, so a file without a colour chunk keeps its own indexes.
    for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
    try {
        // One byte per pixel, all zero: 320 x 200 takes 64000 bytes. The later frames change this
        // buffer in place.
        frame.assign(size_t(header.width) * size_t(header.height), 0);
    } catch (...) {
        return false;
    }
    // Files of the older form leave frame 1's offset empty: it follows the header.
    frame1 = header.frame1 ? header.frame1 : uint32_t(sizeof(xFlcHeader));
    frame2 = header.frame2;
    // Without a stored offset, frame 2 starts where frame 1 ends: offset 128 and size 5000 give
    // 5128. The size is not checked here, but decoding frame 1 below refuses one that runs past
    // the file.
    if (frame2 == 0) {
        uint8_t fh[sizeof(xFlcFrameHeader)];
        xFlcFrameHeader f{};
        if (!source_->readAt(frame1, fh, sizeof fh) || !tavr::loadRecord(f, fh, sizeof fh)) return false;
        frame2 = frame1 + f.size;
    }
    uint32_t next = 0;
    // The one call that applies the palette: table is built from frame 1 and stays fixed until the
    // next open.
    if (!decodeFrameAt(frame1, true, &next)) return false;
    position = frame2;
    frameCounter = 0;
    lastFrame = header.frames > 0 ? int32_t(header.frames) - 1 : 0;
    started = 1;
    return true;
}

void xcFlcDecoder::xClose() {
    frame.clear();
    frame.shrink_to_fit();
    source_ = nullptr;
    started = 0;
    frameCounter = 0;
}

// position moves on only after a successful decode, so a failed call can be repeated on the same
// frame. lastFrame is not consulted; the caller decides when to rewind.
bool xcFlcDecoder::xNextFrame() {
    if (!source_ || frame.empty()) return false;
    uint32_t next = 0;
    if (!decodeFrameAt(position, false, &next)) return false;
    position = next;
    ++frameCounter;
    return true;
}

bool xcFlcDecoder::xRewind() {
    if (!source_ || frame.empty()) return false;
    uint32_t next = 0;
    if (!decodeFrameAt(frame1, false, &next)) return false;
    // Frame 1 has just been drawn, so the next step continues with frame 2.
    position = frame2;
    frameCounter = 0;
    return true;
}

bool xcFlcDecoder::decodeFrameAt(uint32_t offset, bool applyPalette, uint32_t* next) {
    uint8_t raw[sizeof(xFlcFrameHeader)];
    xFlcFrameHeader fh{};
    uint32_t fileSize = source_->size();
    // The offset is compared first so that fileSize - offset cannot wrap below zero.
    if (offset > fileSize || fileSize - offset < sizeof raw || !source_->readAt(offset, raw, sizeof raw) ||
        !tavr::loadRecord(fh, raw, sizeof raw))
        return false;
    // A frame must hold its header and lie within the file.
    if (fh.size < sizeof raw || fh.size > fileSize - offset) return false;
    *next = offset + fh.size;
    // Other frame kinds (a prefix record) carry nothing to show.
    if (fh.type != xFLC_FRAME) return true;
    std::vector<uint8_t> body(fh.size - sizeof raw);
    if (!body.empty() && !source_->readAt(offset + uint32_t(sizeof raw), body.data(), uint32_t(body.size())))
        return false;
    // at stays within body because a chunk is accepted only if it fits in what is left. A bad
    // chunk stops the walk but not the animation: earlier chunks stay drawn and next is already
    // set.
    size_t at = 0;
    for (uint16_t c = 0; c < fh.chunks; ++c) {
        xFlcChunkHeader ch{};
        if (!tavr::loadRecord(ch, body.data() + at, body.size() - at)) break;
        // A chunk that cannot hold its header or runs past its frame ends the frame.
        if (ch.size < sizeof ch || ch.size > body.size() - at) break;
        const uint8_t* p = body.data() + at + sizeof ch;
        size_t n = ch.size - sizeof ch;
        switch (ch.type) {
            case xFLC_COLOUR256:
                if (applyPalette) colours(p, n);
                break;
            case xFLC_DELTA: delta(p, n); break;
            case xFLC_LINEDELTA: lineDelta(p, n); break;
            // Black is the file's colour 0, so it is mapped through table like other pixels.
            case xFLC_BLACK: std::memset(frame.data(), table[0], frame.size()); break;
            case xFLC_BYTERUN: byteRun(p, n); break;
            case xFLC_COPY: copy(p, n); break;
            default: break;
        }
        at += ch.size;
    }
    return true;
}

void xcFlcDecoder::colours(const uint8_t* p, size_t n) {
    tavr::ByteReader r(p, n);
    uint16_t packets = r.u16();
    int index = 0;
    for (uint16_t k = 0; k < packets && r.ok(); ++k) {
        // Each packet skips entries from where the last one ended. Skip 2 and count 3 set entries
        // 2, 3 and 4, and the next skip counts from 5.
        index += r.u8();
        int count = r.u8();
        if (!r.ok()) return;
        // A byte cannot hold 256, so 0 stands for the full palette.
        if (count == 0) count = 256;
        for (int i = 0; i < count; ++i, ++index) {
            uint8_t rgb[3];
            if (!r.bytes(rgb, 3)) return;
            // The shifts bring 8-bit components down to 6 bits, 255 becoming 63. Entries past 255
            // are read but dropped, which keeps the reader in step.
            if (index < 256) table[index] = nearest_ ? nearest_(rgb[0] >> 2, rgb[1] >> 2, rgb[2] >> 2) : uint8_t(index);
        }
    }
}

void xcFlcDecoder::delta(const uint8_t* p, size_t n) {
    tavr::ByteReader r(p, n);
    const uint32_t w = header.width, h = header.height;
    // Clips every write, so x and y may run past the frame, as the second pixel of a pair does on
    // an odd width.
    auto put = [&](uint32_t x, uint32_t y, uint8_t v) {
        if (x < w && y < h) frame[size_t(y) * w + x] = table[v];
    };
    uint32_t lines = r.u16();
    uint32_t y = 0;
    while (lines > 0 && r.ok()) {
        uint16_t word = r.u16();
        if (!r.ok()) return;
        // 0xFFFD skips 0x10000 - 0xFFFD = 3 lines. The continue leaves lines alone, since it
        // counts just the lines that carry packets.
        if ((word & 0xC000) == 0xC000) {
            // Lines to skip, as a negative number.
            y += uint32_t(0x10000 - word);
            continue;
        }
        if ((word & 0xC000) == 0x8000) {
            // The last pixel of an odd-width line, then the line's packets.
            if (y < h) put(w - 1, y, uint8_t(word & 0xFF));
            word = r.u16();
            if (!r.ok()) return;
        }
        if ((word & 0xC000) == 0x4000) return;  // not a defined opcode
        uint32_t x = 0;
        for (uint16_t k = 0; k < word && r.ok(); ++k) {
            x += r.u8();
            // The count is in pairs of pixels: 3 reads six literal bytes, -3 reads one pair and
            // draws it three times. Either way x moves on by 6.
            int8_t count = int8_t(r.u8());
            if (count > 0) {
                for (int i = 0; i < count && r.ok(); ++i) {
                    uint8_t a = r.u8(), b = r.u8();
                    if (!r.ok()) return;
                    put(x, y, a);
                    put(x + 1, y, b);
                    x += 2;
                }
            } else if (count < 0) {
                uint8_t a = r.u8(), b = r.u8();
                if (!r.ok()) return;
                for (int i = 0; i < -count; ++i) {
                    put(x, y, a);
                    put(x + 1, y, b);
                    x += 2;
                }
            }
        }
        ++y;
        --lines;
    }
}

// The byte-oriented line delta of older files: the first line changed and
// the count of changed lines, then per line a packet count and packets of a
// column skip and a signed count: positive = that many literal bytes,
// negative = the next byte repeated. Pixels beyond the frame are dropped and
// a chunk that ends early ends the frame's changes there.
void xcFlcDecoder::lineDelta(const uint8_t* p, size_t n) {
    tavr::ByteReader r(p, n);
    const uint32_t w = header.width, h = header.height;
    uint32_t y = r.u16();
    uint32_t lines = r.u16();
    // The test on y keeps the line pointer inside the frame; changes below the last line are
    // ignored.
    for (; lines > 0 && r.ok() && y < h; --lines, ++y) {
        uint8_t* line = frame.data() + size_t(y) * w;
        uint32_t packets = r.u8();
        uint32_t x = 0;
        for (uint32_t k = 0; k < packets && r.ok(); ++k) {
            x += r.u8();
            int8_t count = int8_t(r.u8());
            if (!r.ok()) return;
            if (count > 0) {
                for (int i = 0; i < count; ++i, ++x) {
                    uint8_t v = r.u8();
                    if (!r.ok()) return;
                    if (x < w) line[x] = table[v];
                }
            } else if (count < 0) {
                uint8_t v = r.u8();
                if (!r.ok()) return;
                for (int i = 0; i < -count; ++i, ++x)
                    if (x < w) line[x] = table[v];
            }
        }
    }
}

void xcFlcDecoder::byteRun(const uint8_t* p, size_t n) {
    tavr::ByteReader r(p, n);
    const uint32_t w = header.width, h = header.height;
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* line = frame.data() + size_t(y) * w;
        r.u8();  // the packet count of old files; the width decides
        uint32_t x = 0;
        while (x < w) {
            // The signs are the reverse of those in lineDelta: negative means literal bytes,
            // positive a repeated one. A count of 0 draws nothing, and the loop still ends because
            // the reader runs out.
            int8_t count = int8_t(r.u8());
            if (!r.ok()) return;
            if (count < 0) {
                for (int i = 0; i < -count; ++i, ++x) {
                    // Literals past the width are read though not drawn. At x = 318 of 320 a count
                    // of -5 draws two pixels but consumes all five bytes, so the next line starts
                    // at the right place.
                    uint8_t v = r.u8();
                    if (!r.ok()) return;
                    if (x < w) line[x] = table[v];
                }
            } else {
                uint8_t v = table[r.u8()];
                if (!r.ok()) return;
                for (int i = 0; i < count && x < w; ++i, ++x) line[x] = v;
            }
        }
    }
}

void xcFlcDecoder::copy(const uint8_t* p, size_t n) {
    // Short data leaves the rest of the picture as it was, and surplus data is ignored.
    size_t count = n < frame.size() ? n : frame.size();
    for (size_t i = 0; i < count; ++i) frame[i] = table[p[i]];
}
