// A map canvas that draws nothing and records every call, for tests of the
// map view, its painter and the army figures. Bitmaps listed as missing
// neither load nor exist.
#pragma once
#include <map>
#include <set>
#include <vector>

#include "game/map/map_canvas.h"

namespace testenv {

class RecordingCanvas final : public MapCanvas {
public:
    enum Kind { kCopy, kKeyed, kShadowed, kDimmed, kCastShadow, kFill, kFrame };
    struct Call {
        Kind kind;
        int src, sx, sy, w, h, dst, dx, dy;
        bool operator==(const Call&) const = default;
    };

    RecordingCanvas() { setMapCanvas(this); }
    ~RecordingCanvas() override { setMapCanvas(nullptr); }

    bool load(int id) override { return !missing.count(id); }
    void unload(int id) override { unloaded.push_back(id); }
    bool exists(int id) override { return !missing.count(id); }
    void copy(int src, int sx, int sy, int w, int h, int dst, int dx, int dy) override {
        calls.push_back({kCopy, src, sx, sy, w, h, dst, dx, dy});
    }
    void copyKeyed(int src, int sx, int sy, int w, int h, int dst, int dx, int dy) override {
        calls.push_back({kKeyed, src, sx, sy, w, h, dst, dx, dy});
    }
    void copyShadowed(int src, int sx, int sy, int w, int h, int dst, int dx, int dy) override {
        calls.push_back({kShadowed, src, sx, sy, w, h, dst, dx, dy});
    }
    void copyDimmed(int src, int sx, int sy, int w, int h, int dst, int dx, int dy) override {
        calls.push_back({kDimmed, src, sx, sy, w, h, dst, dx, dy});
    }
    void castShadow(int src, int sx, int sy, int w, int h, int dst, int dx, int dy) override {
        calls.push_back({kCastShadow, src, sx, sy, w, h, dst, dx, dy});
    }
    void fill(int dst, int x, int y, int w, int h, int colour) override {
        calls.push_back({kFill, colour, 0, 0, w, h, dst, x, y});
    }
    void imageFrame(int frame, int x, int y) override { calls.push_back({kFrame, frame, 0, 0, 0, 0, 0, x, y}); }
    int height(int id) override { return heights.count(id) ? heights.at(id) : 0; }

    // The calls that draw into one bitmap (0 the screen), in order.
    std::vector<Call> into(int dst) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.dst == dst && c.kind != kFrame) out.push_back(c);
        return out;
    }
    // The calls that draw from one bitmap.
    std::vector<Call> from(int src) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.src == src && c.kind != kFill && c.kind != kFrame) out.push_back(c);
        return out;
    }

    std::set<int> missing;
    std::map<int, int> heights;  // bitmap heights the canvas reports (0 for others)
    std::vector<Call> calls;
    std::vector<int> unloaded;
};

}  // namespace testenv
