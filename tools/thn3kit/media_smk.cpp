// Our video writer for the intro and campaign videos: every frame a key
// frame of 4 x 4 blocks, each one solid (one colour) or raw (16 indices),
// coded under small balanced code trees, the palette stored where it
// changes, and an uncompressed 8-bit mono sound track.
#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "engine/core/le.h"
#include "game/screens/video_header.h"
#include "tools/thn3kit/media_kit.h"

namespace kitmedia {

namespace {

// Bits are taken from each byte's lowest bit up.
class BitWriter {
public:
    void bit(uint32_t b) {
        if (count_ % 8 == 0) bytes_.push_back(0);
        if (b) bytes_.back() = uint8_t(bytes_.back() | (1u << (count_ % 8)));
        ++count_;
    }
    void bits(uint32_t value, int n) {
        for (int i = 0; i < n; ++i) bit((value >> i) & 1);
    }
    void path(const std::vector<uint8_t>& p) {
        for (uint8_t b : p) bit(b);
    }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    size_t count_ = 0;
};

using Paths = std::map<uint32_t, std::vector<uint8_t>>;

// A balanced tree over sorted symbols: a node is bit 1 and its two halves,
// a leaf bit 0 and what `leaf` writes. Each symbol's path (0 the first
// half) goes into `paths`; the result is the number of nodes and leaves.
template <class Leaf>
size_t writeShape(BitWriter& w, const std::vector<uint32_t>& symbols, size_t lo, size_t hi, std::vector<uint8_t>& at,
                  Paths& paths, Leaf leaf) {
    if (hi - lo == 1) {
        w.bit(0);
        leaf(symbols[lo]);
        paths[symbols[lo]] = at;
        return 1;
    }
    w.bit(1);
    size_t mid = lo + (hi - lo) / 2;
    at.push_back(0);
    size_t n = writeShape(w, symbols, lo, mid, at, paths, leaf);
    at.back() = 1;
    n += writeShape(w, symbols, mid, hi, at, paths, leaf);
    at.pop_back();
    return n + 1;
}

// A byte tree (at least two leaves, so every symbol has a code) and its
// closing bit.
Paths writeByteTree(BitWriter& w, std::set<uint32_t> used) {
    if (used.size() == 1) used.insert(*used.begin() ^ 1u);
    std::vector<uint32_t> symbols(used.begin(), used.end());
    Paths paths;
    std::vector<uint8_t> at;
    w.bit(1);
    writeShape(w, symbols, 0, symbols.size(), at, paths, [&](uint32_t s) { w.bits(s, 8); });
    w.bit(0);
    return paths;
}

// A 16-bit value tree: present, its low- and high-byte trees, three cache
// values no leaf uses, the tree, a closing bit. Returns the room its
// unpacked form takes; `paths` gets each value's code.
uint32_t writeValueTree(BitWriter& w, const std::set<uint32_t>& values, Paths& paths) {
    if (values.empty()) {
        w.bit(0);
        return 0;
    }
    std::set<uint32_t> shaped = values;
    if (shaped.size() == 1) shaped.insert(*shaped.begin() == 0 ? 1u : 0u);
    std::set<uint32_t> lows, highs;
    for (uint32_t v : shaped) {
        lows.insert(v & 0xFF);
        highs.insert(v >> 8);
    }
    w.bit(1);
    Paths low = writeByteTree(w, lows);
    Paths high = writeByteTree(w, highs);
    int written = 0;
    for (uint32_t c = 0xFFFF; written < 3; --c)
        if (!shaped.count(c)) {
            w.bits(c, 16);
            ++written;
        }
    std::vector<uint32_t> symbols(shaped.begin(), shaped.end());
    std::vector<uint8_t> at;
    size_t nodes = writeShape(w, symbols, 0, symbols.size(), at, paths, [&](uint32_t v) {
        w.path(low.at(v & 0xFF));
        w.path(high.at(v >> 8));
    });
    w.bit(0);
    return uint32_t((nodes + 8) * 4);
}

enum BlockKind : uint32_t { kRawBlock = 1, kSolidBlock = 3 };
constexpr int kLongestRun = 59;

// A frame's blocks as runs: the type value of each run and, for raw
// blocks, the pixel pairs in the order they are read.
struct FrameCode {
    std::vector<uint32_t> types;
    std::vector<std::vector<uint32_t>> pairs;  // per run, every block's 32 values
};

FrameCode codeFrame(int width, int height, const std::vector<uint8_t>& px) {
    FrameCode code;
    const int across = width / 4, down = height / 4;
    uint32_t runKind = 0;
    int run = 0;
    std::vector<uint32_t> runPairs;
    auto flush = [&] {
        if (run == 0) return;
        code.types.push_back((runKind & 0xFF03u) | (uint32_t(run - 1) << 2));
        code.pairs.push_back(runPairs);
        runPairs.clear();
        run = 0;
    };
    for (int b = 0; b < across * down; ++b) {
        const uint8_t* at = px.data() + size_t(b / across) * 4 * size_t(width) + size_t(b % across) * 4;
        bool solid = true;
        for (int y = 0; y < 4 && solid; ++y)
            for (int x = 0; x < 4; ++x)
                if (at[size_t(y) * size_t(width) + size_t(x)] != at[0]) solid = false;
        uint32_t kind = solid ? (kSolidBlock | uint32_t(at[0]) << 8) : kRawBlock;
        if (run > 0 && (kind != runKind || run == kLongestRun)) flush();
        runKind = kind;
        ++run;
        if (!solid)
            for (int y = 0; y < 4; ++y) {
                const uint8_t* row = at + size_t(y) * size_t(width);
                runPairs.push_back(row[2] | uint32_t(row[3]) << 8);
                runPairs.push_back(row[0] | uint32_t(row[1]) << 8);
            }
    }
    flush();
    return code;
}

// A palette change: its length in 4-byte units, then 256 new entries of
// three 6-bit levels, padded to a multiple of 4.
std::vector<uint8_t> paletteChunk(const std::array<uint8_t, 768>& rgb6) {
    std::vector<uint8_t> c(1);
    for (uint8_t v : rgb6) c.push_back(uint8_t(v & 0x3F));
    while (c.size() % 4) c.push_back(0);
    c[0] = uint8_t(c.size() / 4);
    return c;
}

}  // namespace

std::vector<uint8_t> encodeSmk(const SmkMovie& movie) {
    const size_t count = movie.frames.size();
    if (movie.width <= 0 || movie.height <= 0 || movie.width % 4 || movie.height % 4 || count == 0 ||
        movie.palettes.empty())
        return {};
    const size_t area = size_t(movie.width) * size_t(movie.height);
    for (const auto& f : movie.frames)
        if (f.size() != area) return {};

    std::vector<FrameCode> codes;
    std::set<uint32_t> typeValues, pairValues;
    for (const auto& f : movie.frames) {
        codes.push_back(codeFrame(movie.width, movie.height, f));
        for (size_t r = 0; r < codes.back().types.size(); ++r) {
            typeValues.insert(codes.back().types[r]);
            pairValues.insert(codes.back().pairs[r].begin(), codes.back().pairs[r].end());
        }
    }

    VideoFileHeader h{};
    std::copy_n("SMK2", 4, h.signature);
    h.width = uint32_t(movie.width);
    h.height = uint32_t(movie.height);
    h.frames = uint32_t(count);
    h.frameRate = int32_t(movie.msPerFrame);
    BitWriter trees;
    Paths typePaths, pairPaths, unused;
    h.treeRoom[0] = writeValueTree(trees, {}, unused);   // mono blocks' two trees: not used
    h.treeRoom[1] = writeValueTree(trees, {}, unused);
    h.treeRoom[2] = writeValueTree(trees, pairValues, pairPaths);
    h.treeRoom[3] = writeValueTree(trees, typeValues, typePaths);
    trees.bytes().resize((trees.bytes().size() + 3) / 4 * 4 + 4, 0);
    h.treesSize = uint32_t(trees.bytes().size());

    // The sound spread evenly over the frames.
    const bool sound = movie.soundRate > 0 && !movie.sound.empty();
    if (sound) h.soundRate[0] = kVideoSoundPresent | uint32_t(movie.soundRate & 0xFFFFFF);

    std::vector<std::vector<uint8_t>> bodies;
    std::vector<uint8_t> kinds;
    for (size_t i = 0; i < count; ++i) {
        std::vector<uint8_t> body;
        tavr::ByteWriter w(body);
        uint8_t kind = 0;
        const auto& pal = movie.palettes[std::min(i, movie.palettes.size() - 1)];
        if (i == 0 || (i < movie.palettes.size() && pal != movie.palettes[i - 1])) {
            std::vector<uint8_t> c = paletteChunk(pal);
            w.bytes(c.data(), c.size());
            kind |= 1;
        }
        if (sound) {
            size_t from = movie.sound.size() * i / count, to = movie.sound.size() * (i + 1) / count;
            if (to > from) {
                w.u32(uint32_t(to - from + 4));
                w.bytes(movie.sound.data() + from, to - from);
                h.soundSize[0] = std::max(h.soundSize[0], uint32_t(to - from + 4));
                kind |= 2;
            }
        }
        BitWriter v;
        const FrameCode& fc = codes[i];
        for (size_t r = 0; r < fc.types.size(); ++r) {
            v.path(typePaths.at(fc.types[r]));
            for (uint32_t p : fc.pairs[r]) v.path(pairPaths.at(p));
        }
        w.bytes(v.bytes().data(), v.bytes().size());
        w.zeros(4 - body.size() % 4);  // a little slack after the codes
        bodies.push_back(std::move(body));
        kinds.push_back(kind);
    }

    std::vector<uint8_t> out;
    tavr::ByteWriter w(out);
    w.record(h);
    for (const auto& b : bodies) w.u32(uint32_t(b.size()) | 1u);  // bit 0: a key frame
    w.bytes(kinds.data(), kinds.size());
    w.bytes(trees.bytes().data(), trees.bytes().size());
    for (const auto& b : bodies) w.bytes(b.data(), b.size());
    return out;
}

}  // namespace kitmedia
