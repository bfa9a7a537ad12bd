#include "game/map/strategic_map_view.h"

namespace {

struct ViewState {
    bool setUp = false;
    ViewRect rect;
    ViewChangeFn onChange = nullptr;
};
ViewState gStrategic;

}  // namespace

int StrategicMapView::init(int x, int y, int w, int h, bool, ViewChangeFn onChange) {
    if (w <= 0 || h <= 0) return 0;
    gStrategic.setUp = true;
    gStrategic.rect = ViewRect{x, y, w, h};
    gStrategic.onChange = onChange;
    return 1;
}
bool StrategicMapView::isSetUp() { return gStrategic.setUp; }
ViewRect StrategicMapView::rect() { return gStrategic.rect; }
void StrategicMapView::reset() { gStrategic = ViewState{}; }
void StrategicMapView::redrawMode(int) {}
void StrategicMapView::revealArea(int, int, int) {}
void StrategicMapView::loadPicture(bool) {}
