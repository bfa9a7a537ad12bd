// A strategic-map surface that draws nothing and records every operation,
// for the tests of the views and of their overlay.
#pragma once
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/map/strategic_map_view.h"

namespace testenv {

// What w and h hold depends on the operation: a size for fills, copies and rectangles, the second
// end point for a line, zeros for loads, unloads and text. The defaulted comparison takes in every
// field, so an expected operation must match in the name, the bitmap and all four numbers.
struct SurfaceOp {
    std::string what;
    int bitmap, x, y, w, h;
    bool operator==(const SurfaceOp&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const SurfaceOp& op) {
    return o << op.what << " " << op.bitmap << " (" << op.x << "," << op.y << " " << op.w << "x" << op.h << ")";
}

class RecordingSurface final : public StrategicSurface {
public:
    // Constructing the recorder makes it the surface the views draw on, and destroying it leaves
    // none set rather than the one before, so keep one alive at a time.
    RecordingSurface() { setStrategicSurface(this); }
    ~RecordingSurface() override { setStrategicSurface(nullptr); }
    // The attempt is recorded even when it is reported as failed, so a test can see that a missing
    // bitmap was asked for.
    bool load(int bitmap, const char*, int) override {
        ops.push_back({"load", bitmap, 0, 0, 0, 0});
        return !missing.count(bitmap);
    }
    bool hasBitmap(int) override { return true; }
    void unload(int bitmap) override { ops.push_back({"unload", bitmap, 0, 0, 0, 0}); }
    // The bitmap field holds the destination and the name carries the source: a copy from 3 to 7
    // is "copy 3" on bitmap 7. The source position is dropped here, while a keyed copy keeps it in
    // its name.
    void copy(int from, int, int, int w, int h, int to, int dx, int dy) override {
        ops.push_back({"copy " + std::to_string(from), to, dx, dy, w, h});
    }
    void copyKeyed(int from, int sx, int sy, int w, int h, int to, int dx, int dy) override {
        ops.push_back({"keyed " + std::to_string(from) + " " + std::to_string(sx) + "," + std::to_string(sy), to, dx,
                       dy, w, h});
    }
    void fill(int bitmap, int x, int y, int w, int h, int) override { ops.push_back({"fill", bitmap, x, y, w, h}); }
    void toScreen(int bitmap, int, int, int w, int h, int dx, int dy) override {
        ops.push_back({"screen", bitmap, dx, dy, w, h});
    }
    void screenFrame(int x, int y, int w, int h, int) override { ops.push_back({"frame", 0, x, y, w, h}); }
    void pixel(int bitmap, int x, int y, int colour) override {
        ops.push_back({"pixel " + std::to_string(colour), bitmap, x, y, 1, 1});
    }
    void line(int bitmap, int x1, int y1, int x2, int y2, int colour) override {
        ops.push_back({"line " + std::to_string(colour), bitmap, x1, y1, x2, y2});
    }
    void rect(int bitmap, int x, int y, int w, int h, int colour) override {
        ops.push_back({"rect " + std::to_string(colour), bitmap, x, y, w, h});
    }
    void text(int bitmap, int x, int y, const char* s, int, int, int, int) override {
        ops.push_back({std::string("text ") + s, bitmap, x, y, 0, 0});
    }
    // The whole name must match, so "copy" does not count a "copy 3".
    int count(const std::string& what) const {
        int n = 0;
        for (const SurfaceOp& o : ops) n += o.what == what;
        return n;
    }
    // The operations from `from` on, one short line each: what, then where
    // (a line's two ends, a rectangle's size).
    std::vector<std::string> brief(size_t from = 0) const {
        std::vector<std::string> out;
        for (size_t i = from; i < ops.size(); ++i) {
            const SurfaceOp& o = ops[i];
            std::string where = std::to_string(o.x) + "," + std::to_string(o.y);
            if (o.what.rfind("line", 0) == 0 || o.what.rfind("rect", 0) == 0 || o.what.rfind("fill", 0) == 0)
                where += " " + std::to_string(o.w) + "," + std::to_string(o.h);
            out.push_back(o.what + " @" + where);
        }
        return out;
    }
    std::vector<SurfaceOp> ops;
    // Bitmaps whose load is to fail; a test fills this before the code under test loads them.
    std::set<int> missing;
};

}  // namespace testenv
