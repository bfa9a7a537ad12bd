// The pixels a drawing service writes: a bitmap by id, loaded and locked, or
// the screen (id 0) under the screen-write protocol. Nothing is drawn when
// the rectangle does not lie wholly on the target: the primitives and remaps
// do not clip.
#pragma once
#include <cstdint>
#include <optional>

#include "engine/gfx/bmap.h"

class xcDrawTarget {
public:
    // (x, y) are local screen coordinates for id 0, bitmap coordinates otherwise.
    xcDrawTarget(int32_t bmapId, int32_t x, int32_t y, int32_t w, int32_t h);
    ~xcDrawTarget();
    xcDrawTarget(const xcDrawTarget&) = delete;
    xcDrawTarget& operator=(const xcDrawTarget&) = delete;

    // The pixel at the rectangle's top-left; null when nothing may be drawn.
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;

private:
    std::optional<xcScreenWrite> write_;
    xcBmap* bmap_ = nullptr;
};
