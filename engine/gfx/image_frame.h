// Image frames: a number names a rectangle of a bitmap, so screens and the
// game draw pictures by frame id. A callback frame is painted by the current
// screen's draw callback instead.
#pragma once
#include <cstdint>

#include "engine/core/list.h"

enum : uint16_t { xk_ERROR_NOFRAMETABLE = 34, xk_ERROR_FRAMERECORD = 35 };

class xcImageFrame {
public:
    void xGetRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) const;
    void xGetSize(int32_t* w, int32_t* h) const;
    // Top-left at the local point (x, y); drawId below 0 means the frame's id.
    void xDraw(int32_t x, int32_t y, int32_t drawId) const;

    int32_t id = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t keyed = 0;
    int32_t callback = 0;
    int32_t bitmapId = 0;
};
static_assert(sizeof(xcImageFrame) == 32, "a frame is eight 32-bit fields");

class xcFrameTable : public xcList {
public:
    xcFrameTable() : xcList(sizeof(xcImageFrame), 50) {}
    // 0, 34 no frame table, 35 a record cannot be read.
    uint16_t xInit();
    // The first frame with the id, or null.
    xcImageFrame* xFind(int32_t id);
};

extern xcFrameTable xFrameTable;

void xDrawImageFrame(int32_t id, int32_t x, int32_t y);
