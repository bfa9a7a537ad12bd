#include "game/map/move_animation.h"

#include "engine/core/timer.h"
#include "engine/platform/clock.h"
#include "engine/pump.h"
#include "game/map/map_view.h"
#include "game/rules/move.h"
#include "game/state/side_queries.h"

namespace {

constexpr uint32_t kFrameMs = 100;

// Pumps for one frame's time; false when a quit is pending.
bool waitFrame() {
    uint32_t start = xGetMs();
    while (int32_t(xGetMs() - start) < int32_t(kFrameMs)) {
        if (xQuitPending()) return false;
        xPumpMessage(0);
        plat::clock().waitStep();
    }
    return !xQuitPending();
}

}  // namespace

int moveDirection(int dx, int dy) {
    static const int8_t kDir[3][3] = {{7, 0, 1}, {6, 0, 2}, {5, 4, 3}};
    return kDir[(dy > 0) - (dy < 0) + 1][(dx > 0) - (dx < 0) + 1];
}

bool animateStackMove(int side, const int16_t (*squares)[2], int count, int frames) {
    MapView& view = mainMapView();
    if (!view.isSetUp() || side < 0 || side >= 8 || !squares || count < 2 || frames <= 0) return false;
    MoveAnimationState& a = gMoveAnimation[side];
    bool quit = false, shown = false;
    for (int k = 0; k + 1 < count && !quit; ++k) {
        int cx = squares[k][0], cy = squares[k][1], nx = squares[k + 1][0], ny = squares[k + 1][1];
        if (!showActionOnMap(side, nx, ny, true)) continue;
        shown = true;
        if (playedHere(side) && !view.isSquareInView(nx, ny, true)) view.centreOn(nx, ny, 0, 0);
        a = MoveAnimationState{true, int16_t(cx), int16_t(cy), int16_t(nx), int16_t(ny), 0,
                               int16_t(moveDirection(nx - cx, ny - cy)), 0, false};
        // Frames 1 .. n - 1 between the squares, a wait each; the stack
        // then stands on the new square (one frame: no frame between).
        for (int f = 1; f < frames && !quit; ++f) {
            a.stepCount = int16_t(f);
            view.render();
            quit = !waitFrame();
        }
    }
    a = MoveAnimationState{};
    view.invalidate();
    return shown;
}

bool animateAppliedMoveSteps(const MoveStep* steps, int count, int frames, int /*pixels*/) {
    if (!steps || count <= 0) return false;
    bool shown = false;
    // The steps of one message may belong to several sides: each side's
    // stack walks its own squares, from where it stood.
    for (int side = 0; side < 8; ++side) {
        int16_t squares[9][2];
        int n = 0;
        int x = -1, y = -1;
        if (!lastMoveStart(side, &x, &y)) continue;
        squares[n][0] = int16_t(x);
        squares[n][1] = int16_t(y);
        ++n;
        for (int i = 0; i < count && n < 9; ++i) {
            if (steps[i].side != side || steps[i].kind != kStepMove) continue;
            squares[n][0] = steps[i].x;
            squares[n][1] = steps[i].y;
            ++n;
        }
        if (n > 1 && animateStackMove(side, squares, n, frames)) shown = true;
    }
    return shown;
}

void registerMoveAnimation() { setMoveAnimationHook(animateAppliedMoveSteps); }
