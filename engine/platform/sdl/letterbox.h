// Where the logical screen lies in a window of another size: scaled as large
// as fits with its aspect kept, centred, black bars around it; and the way
// back from a window point to a logical pixel.
#pragma once
#include <cstdint>

namespace plat {

struct ViewRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The logical screen's place in an output of outW x outH.
ViewRect letterbox(int logicalW, int logicalH, int outW, int outH);

// The logical pixel under a window point; points on the bars or outside the
// window are held to the nearest edge pixel, as a full screen would.
void windowToLogical(const ViewRect& view, int logicalW, int logicalH, int wx, int wy, int32_t& lx, int32_t& ly);

}  // namespace plat
