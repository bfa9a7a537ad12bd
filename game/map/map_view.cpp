#include "game/map/map_view.h"

namespace {

struct ViewState {
    bool setUp = false;
    ViewRect rect;
    MapView::Margins margins;
    ViewChangeFn onChange = nullptr;
};
ViewState gMain;
ViewState gStrategic;

}  // namespace

int MapView::setup(int x, int y, int w, int h, ViewChangeFn onChange) {
    if (w < kSquarePixels || h < kSquarePixels) return 0;
    gMain.setUp = true;
    gMain.rect = ViewRect{x, y, w, h};
    gMain.onChange = onChange;
    return 1;
}
void MapView::setMargins(const Margins& m) { gMain.margins = m; }
bool MapView::isSetUp() { return gMain.setUp; }
ViewRect MapView::rect() { return gMain.rect; }
MapView::Margins MapView::margins() { return gMain.margins; }
void MapView::reset() { gMain = ViewState{}; }
void MapView::invalidate() {}
void MapView::centreOn(int, int) {}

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
