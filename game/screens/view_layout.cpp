#include "game/screens/view_layout.h"

#include "engine/core/debug_log.h"
#include "engine/gfx/graphics.h"
#include "game/map/strategic_map_view.h"
#include "game/state/pictures.h"
#include "game/screens/main_screen.h"

namespace {

constexpr GameViewLayout kLayouts[] = {
    {640, {0, 0, 528, 480}, {534, 4, 100, 125}, {530, 242, 107, 237}},
    {800, {0, 0, 576, 576}, {584, 20, 200, 250}, {583, 383, 209, 131}},
    {1024, {0, 0, 816, 768}, {816, 20, 200, 250}, {815, 384, 209, 131}},
};

ViewRect gStatusArea;

constexpr int kChangeMarkColour = 15;  // the overview's mark colour

// The main screen's decoration over a changed part of the overview (the
// squares a side has just explored): a one-pixel frame around it in the
// overview's mark colour, cut at the picture's edges, until the next whole
// redraw. A redraw of the whole picture is left undecorated.
void onStrategicChange(int bitmap, int, int, int rx, int ry, int rw, int rh) {
    if (rw <= 0 || rh <= 0) return;
    strategicSurface().rect(bitmap, rx - 1, ry - 1, rw + 2, rh + 2, kChangeMarkColour);
}

}  // namespace

const GameViewLayout* gameViewLayoutFor(int screenWidth) {
    const GameViewLayout* best = nullptr;
    for (const GameViewLayout& l : kLayouts)
        if (l.width <= screenWidth) best = &l;
    return best;
}

ViewRect statusPanelArea() { return gStatusArea; }

bool layoutGameViews() { return layoutGameViews(xScreenWidth()); }

bool layoutGameViews(int screenWidth) {
    const GameViewLayout* l = gameViewLayoutFor(screenWidth);
    if (!l) return false;
    if (!mainMapView().setup(l->map.x, l->map.y, l->map.w, l->map.h, paintMainFrame)) return false;
    // A loaded game's view may have been set up on this rectangle before
    // the screen's frame painter came, and set-up keeps the painter of a
    // rectangle it holds: the frame is painted all the same.
    mainMapView().changeCallback = paintMainFrame;
    mainMapView().setMargins(1, 2, 1, 1);
    mainMapView().coveredLeft = sheet::kFrameColumn;
    // A strategic map without pictures stays not set up and draws nothing;
    // the game goes on without it.
    mainStrategicMap().init(l->strategic.x, l->strategic.y, l->strategic.w, l->strategic.h, nullptr,
                            onStrategicChange);
    gStatusArea = l->status;
    return true;
}

void reloadScreenSizePictures(int screenWidth) {
    const GameViewLayout* l = gameViewLayoutFor(screenWidth);
    if (!l) return;
    static const int k640[] = {90, 91, 92, 93}, k800[] = {148, 150, 151, 149}, k1024[] = {152, 154, 155, 153};
    const int* ids = l->width == 640 ? k640 : l->width == 800 ? k800 : k1024;
    // The frame pieces are pictures of their own: read again from their
    // files (emptying them would paint the frame black).
    for (int i = 0; i < 4; ++i) {
        pictures().unload(ids[i]);
        if (!pictures().load(ids[i], nullptr, 0)) xLog(1, "screen picture %d missing\n", ids[i]);
    }
}
