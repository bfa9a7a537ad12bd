/*
 * Fits the logical screen into an output with whole-number arithmetic, and maps window points back
 * through the resulting rectangle, each axis by itself.
 */
#include "engine/platform/sdl/letterbox.h"

namespace plat {

ViewRect letterbox(int logicalW, int logicalH, int outW, int outH) {
    ViewRect r;
    if (logicalW <= 0 || logicalH <= 0 || outW <= 0 || outH <= 0) {
        r.w = logicalW > 0 ? logicalW : 0;
        r.h = logicalH > 0 ? logicalH : 0;
        return r;
    }
    int64_t lw = logicalW, lh = logicalH, ow = outW, oh = outH;
    // Compares outW/logicalW with outH/logicalH by cross products, with no division. For 640x480
    // in 1920x1080, 921600 exceeds 691200, so the height limits: h is 1080, w 1440 and x 240.
    if (ow * lh <= oh * lw) {
        // The width limits: bars above and below.
        r.w = outW;
        r.h = int((ow * lh * 2 + lw) / (lw * 2));
    } else {
        r.h = outH;
        r.w = int((oh * lw * 2 + lh) / (lh * 2));
    }
    if (r.w < 1) r.w = 1;
    if (r.h < 1) r.h = 1;
    r.x = (outW - r.w) / 2;
    r.y = (outH - r.h) / 2;
    return r;
}

namespace {

int32_t toLogical(int point, int origin, int extent, int logical) {
    if (extent <= 0 || logical <= 0) return 0;
    int64_t d = int64_t(point) - origin;
    if (d < 0) return 0;
    // The pixel's middle decides, as it does for the picture drawn there.
    int64_t v = (2 * d + 1) * logical / (2 * int64_t(extent));
    // With 640 logical pixels over 1440, offset 1439 gives 639; an offset of 1500 gives 666 and is
    // held to 639.
    return int32_t(v >= logical ? logical - 1 : v);
}

}  // namespace

void windowToLogical(const ViewRect& view, int logicalW, int logicalH, int wx, int wy, int32_t& lx, int32_t& ly) {
    lx = toLogical(wx, view.x, view.w, logicalW);
    ly = toLogical(wy, view.y, view.h, logicalH);
}

}  // namespace plat
